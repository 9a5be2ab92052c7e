// SPDX-License-Identifier: Apache-2.0
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Enumeration;
import java.util.TreeMap;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;

/**
 * Writes a jar of the Java 11 API of java.base, for a class-file tool that
 * cannot read the running JDK's own classes (ProGuard 6 reads class files up
 * to Java 13). The classes come from the JDK's lib/ct.sym, the signature
 * files that javac --release 11 compiles against: the entries of release 11
 * (folders whose name contains 'B') under java.base, renamed to .class and
 * marked as Java 11 class files (major version 55). They carry no code, which
 * a library jar does not need.
 *
 * <p>usage: java Java11Api.java OUTPUT.jar
 */
public final class Java11Api {
    public static void main(String[] args) throws IOException {
        Path ctSym = Paths.get(System.getProperty("java.home"), "lib", "ct.sym");
        TreeMap<String, byte[]> classes = new TreeMap<>();
        try (ZipFile zip = new ZipFile(ctSym.toFile())) {
            for (Enumeration<? extends ZipEntry> e = zip.entries(); e.hasMoreElements(); ) {
                ZipEntry entry = e.nextElement();
                String name = entry.getName();
                int slash = name.indexOf('/');
                if (slash < 0 || name.substring(0, slash).indexOf('B') < 0) continue;
                String rest = name.substring(slash + 1);
                if (!rest.startsWith("java.base/") || !rest.endsWith(".sig")) continue;
                String className = rest.substring("java.base/".length(), rest.length() - ".sig".length());
                if (className.equals("module-info")) continue;
                try (InputStream in = zip.getInputStream(entry)) {
                    byte[] bytes = in.readAllBytes();
                    bytes[6] = 0;
                    bytes[7] = 55;
                    classes.put(className + ".class", bytes);
                }
            }
        }
        if (classes.isEmpty()) throw new IOException("no release 11 classes in " + ctSym);
        try (OutputStream file = Files.newOutputStream(Paths.get(args[0]));
                ZipOutputStream jar = new ZipOutputStream(file)) {
            for (var c : classes.entrySet()) {
                jar.putNextEntry(new ZipEntry(c.getKey()));
                jar.write(c.getValue());
                jar.closeEntry();
            }
        }
        System.out.println(classes.size() + " classes of the Java 11 API in " + args[0]);
    }
}
