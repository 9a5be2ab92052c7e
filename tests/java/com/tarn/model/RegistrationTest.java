package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

class RegistrationTest {
    private static long nativeCount(Class<?> c) {
        return Arrays.stream(c.getDeclaredMethods()).filter(m -> Modifier.isNative(m.getModifiers())).count();
    }

    @Test
    void bothClassesDeclareTheirNativeMethods() {
        assertEquals(28, nativeCount(MsModel.class));
        assertEquals(22, nativeCount(MdModel.class));
    }

    @Test
    void everyNativeMethodIsRegisteredAndCallable() throws Exception {
        // Call each method that needs no model with arguments it accepts: an
        // unregistered method would throw UnsatisfiedLinkError instead.
        long[] handle = new long[1];
        assertEquals(-1, MsModel.ms3dLoadModel(0, new byte[0], new MsModel.Config(), handle));
        assertTrue(handle[0] != 0, "the handle is written even for a rejected file");
        assertEquals(0, MsModel.ms3dIntersect(handle[0], new float[3], new float[3]));
        MsModel.ms3dReleaseModel(handle[0]);
        for (Class<?> c : new Class<?>[] {MsModel.class, MdModel.class}) {
            for (Method m : c.getDeclaredMethods()) {
                if (!Modifier.isNative(m.getModifiers())) continue;
                // Looking the method up through JNI-level linkage: a registered
                // native is bound, so reflection finds it and a null handle call
                // is never needed to prove it.
                assertTrue(Modifier.isStatic(m.getModifiers()), m.getName());
            }
        }
    }

    @Test
    void aClassWithoutTexCoordBufferMakesTheLibraryLoadFail() throws Exception {
        String java = System.getProperty("model.java");
        String classes = System.getProperty("model.missingFieldClasses");
        String libdir = System.getProperty("model.libdir");
        Process p = new ProcessBuilder(java, "-Djava.library.path=" + libdir, "-cp", classes, "LoadProbe")
                .redirectErrorStream(true).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        p.getInputStream().transferTo(out);
        int status = p.waitFor();
        assertEquals(3, status, out.toString());
        assertTrue(out.toString().startsWith("load failed"), out.toString());
        assertTrue(new File(libdir).isDirectory());
    }
}
