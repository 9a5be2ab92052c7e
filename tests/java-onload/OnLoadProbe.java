// SPDX-License-Identifier: Apache-2.0
// Calls the library's JNI_OnLoad directly in a running JVM and prints its
// result as "JNI_OnLoad 0x<hex>".
//
// Run in source-file mode with the model classes on the boot class path (a
// foreign call resolves FindClass through the boot loader) and the library
// directory on the boot library path:
//   java -Xcheck:jni --add-modules jdk.incubator.foreign --enable-native-access=ALL-UNNAMED
//        -Xbootclasspath/a:MODEL_JAR -Dsun.boot.library.path=JAVA_HOME/lib:LIBDIR
//        OnLoadProbe.java LIBDIR/libmodel_jni.so
// The library is loaded once normally (MsModel's static block) and once more
// from a copy, whose JNI_OnLoad the JVM runs and which this class then looks
// up and calls with the JavaVM pointer.
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodType;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import jdk.incubator.foreign.CLinker;
import jdk.incubator.foreign.FunctionDescriptor;
import jdk.incubator.foreign.MemoryAccess;
import jdk.incubator.foreign.MemoryAddress;
import jdk.incubator.foreign.MemorySegment;
import jdk.incubator.foreign.ResourceScope;
import jdk.incubator.foreign.SymbolLookup;

public final class OnLoadProbe {
    public static void main(String[] args) throws Throwable {
        System.load(System.getProperty("java.home") + "/lib/server/libjvm.so");
        Class.forName("com.tarn.model.ms3d.MsModel");
        Path copy = Files.createTempFile("model_jni_probe", ".so");
        try {
            Files.copy(Path.of(args[0]), copy, StandardCopyOption.REPLACE_EXISTING);
            System.load(copy.toString());
            CLinker linker = CLinker.getInstance();
            SymbolLookup lookup = SymbolLookup.loaderLookup();
            MethodHandle createdVms = linker.downcallHandle(lookup.lookup("JNI_GetCreatedJavaVMs").get(),
                    MethodType.methodType(int.class, MemoryAddress.class, int.class, MemoryAddress.class),
                    FunctionDescriptor.of(CLinker.C_INT, CLinker.C_POINTER, CLinker.C_INT, CLinker.C_POINTER));
            MethodHandle onLoad = linker.downcallHandle(lookup.lookup("JNI_OnLoad").get(),
                    MethodType.methodType(int.class, MemoryAddress.class, MemoryAddress.class),
                    FunctionDescriptor.of(CLinker.C_INT, CLinker.C_POINTER, CLinker.C_POINTER));
            try (ResourceScope scope = ResourceScope.newConfinedScope()) {
                MemorySegment vms = MemorySegment.allocateNative(8, scope);
                MemorySegment count = MemorySegment.allocateNative(4, scope);
                int status = (int) createdVms.invokeExact(vms.address(), 1, count.address());
                if (status != 0 || MemoryAccess.getInt(count) != 1) throw new IllegalStateException("no JavaVM");
                int version = (int) onLoad.invokeExact(MemoryAccess.getAddress(vms), MemoryAddress.NULL);
                System.out.printf("JNI_OnLoad 0x%x%n", version);
            }
        } finally {
            Files.deleteIfExists(copy);
        }
    }
}
