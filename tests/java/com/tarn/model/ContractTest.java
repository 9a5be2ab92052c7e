// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import org.junit.jupiter.api.Test;

/**
 * The Java classes against the library's contract tables, as the build's
 * contract_dump prints them: every native method of every class of the
 * library's jar has the name and signature of a table entry and every entry
 * has its method (the compiler holds the C functions to the same entries),
 * and the constants of {@link ModelFormatException.Reason} stand in the order
 * of the native load status numbers, with the native texts.
 */
class ContractTest {
    private static List<String[]> dump(String kind) throws Exception {
        Path p = Paths.get(System.getProperty("model.contract"));
        List<String[]> lines = new ArrayList<>();
        for (String line : Files.readAllLines(p)) {
            String[] f = line.split(" ", 4);
            if (f[0].equals(kind)) lines.add(f);
        }
        assertTrue(!lines.isEmpty(), "no " + kind + " lines in " + p);
        return lines;
    }

    private static String code(Class<?> c) {
        if (c.isArray()) return c.getName().replace('.', '/');
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == byte.class) return "B";
        if (c == char.class) return "C";
        if (c == short.class) return "S";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == float.class) return "F";
        if (c == double.class) return "D";
        return "L" + c.getName().replace('.', '/') + ";";
    }

    private static String signature(Method m) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) b.append(code(p));
        return b.append(')').append(code(m.getReturnType())).toString();
    }

    /** Every class of the library's jar that declares a native method (not initialised). */
    static List<Class<?>> nativeClasses() throws Exception {
        Path jar = Paths.get(Natives.class.getProtectionDomain().getCodeSource().getLocation().toURI());
        List<Class<?>> classes = new ArrayList<>();
        try (JarFile file = new JarFile(jar.toFile())) {
            for (Enumeration<JarEntry> e = file.entries(); e.hasMoreElements(); ) {
                String name = e.nextElement().getName();
                if (!name.endsWith(".class")) continue;
                String binary = name.substring(0, name.length() - ".class".length()).replace('/', '.');
                Class<?> c = Class.forName(binary, false, ContractTest.class.getClassLoader());
                for (Method m : c.getDeclaredMethods()) {
                    if (Modifier.isNative(m.getModifiers())) {
                        classes.add(c);
                        break;
                    }
                }
            }
        }
        return classes;
    }

    /** "class method" to signature, of every native method declared in the library's jar. */
    private static Map<String, String> javaNatives() throws Exception {
        Map<String, String> natives = new TreeMap<>();
        for (Class<?> c : nativeClasses()) {
            for (Method m : c.getDeclaredMethods()) {
                if (Modifier.isNative(m.getModifiers()))
                    natives.put(c.getName().replace('.', '/') + " " + m.getName(), signature(m));
            }
        }
        return natives;
    }

    @Test
    void everyNativeOfTheJarIsInTheTablesWithItsSignature() throws Exception {
        Map<String, String> tables = new TreeMap<>();
        for (String[] f : dump("method")) tables.put(f[1] + " " + f[2], f[3]);
        assertEquals(tables, javaNatives());
    }

    @Test
    void theReasonsOfARefusedLoadFollowTheNativeStatusNumbers() throws Exception {
        List<String[]> reasons = dump("reason");
        ModelFormatException.Reason[] java = ModelFormatException.Reason.values();
        assertEquals(reasons.size(), java.length);
        for (String[] f : reasons) {
            int status = Integer.parseInt(f[1]);
            ModelFormatException.Reason r = ModelFormatException.fromStatus("MD2", status).reason();
            assertEquals(java[status - 1], r, "status " + status);
            assertEquals(f[2], r.name(), "status " + status);
            assertEquals(f[3], r.text(), "status " + status);
        }
    }

    @Test
    void theLayersCopiesOfTheCInterfacesNumbersAreItsNumbers() throws Exception {
        Map<String, Integer> tables = new TreeMap<>();
        Map<String, Integer> java = new TreeMap<>();
        for (String[] f : dump("constant")) {
            tables.put(f[1] + " " + f[2], Integer.parseInt(f[3]));
            Class<?> c = Class.forName(f[1].replace('/', '.'), false, ContractTest.class.getClassLoader());
            for (java.lang.reflect.Field field : c.getDeclaredFields()) {
                int mod = field.getModifiers();
                if (Modifier.isStatic(mod) && Modifier.isFinal(mod) && field.getType() == int.class) {
                    field.setAccessible(true);
                    java.put(f[1] + " " + field.getName(), field.getInt(null));
                }
            }
        }
        assertEquals(tables, java);
    }
}
