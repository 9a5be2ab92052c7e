// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.lang.module.ModuleFinder;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;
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

    private static byte[] read(String path) throws IOException {
        return Files.readAllBytes(Path.of(path));
    }

    /**
     * Calls every one of the 50 native methods on a real model handle with
     * arguments it accepts: a method that was not registered would throw
     * UnsatisfiedLinkError, and -Xcheck:jni reports any misuse of the JNI.
     */
    @Test
    void everyNativeMethodIsRegisteredAndCallable() throws Exception {
        Set<String> called = new HashSet<>();

        byte[] ms3d = read(System.getProperty("model.source") + "/samples/robot.ms3d");
        MsModel.Config msConfig = new MsModel.Config();
        msConfig.enableShadow = true;
        msConfig.enableNormal = true;
        long[] handle = new long[1];
        assertEquals(0, MsModel.ms3dLoadModel(ms3d.length, ms3d, msConfig, handle));
        called.add("ms3dLoadModel");
        long ms = handle[0];
        MsModel.ms3dSetupJoints(ms);
        called.add("ms3dSetupJoints");
        MsModel.ms3dSetFrame(ms, 12.5f);
        called.add("ms3dSetFrame");
        MsModel.ms3dSetDirtFlag(ms, 1);
        called.add("ms3dSetDirtFlag");
        assertEquals(3, MsModel.ms3dGetNumGroups(ms));
        called.add("ms3dGetNumGroups");
        MsModel.RenderBuffer[] buffers = MsModel.newRenderBuffers(ms, true, true);
        called.add("ms3dGetNumTriangles");
        called.add("ms3dGetTextureCoordsBuffer");
        MsModel.ms3dFillRenderBuffer(ms, msConfig, buffers);
        called.add("ms3dFillRenderBuffer");
        MsModel.ms3dSetShadowParameters(ms, 0.5f, 0.5f);
        called.add("ms3dSetShadowParameters");
        MsModel.ms3dSetShadowHeight(ms, 10f);
        called.add("ms3dSetShadowHeight");
        MsModel.ms3dGetShadowVertexBuffer(ms, 0, buffers[0].vertexShadowBuffer);
        called.add("ms3dGetShadowVertexBuffer");
        MsModel.ms3dGetShadowColorBuffer(ms, 0, buffers[0].colorShadowBuffer);
        called.add("ms3dGetShadowColorBuffer");
        assertEquals(24f, MsModel.ms3dGetAnimationFps(ms));
        called.add("ms3dGetAnimationFps");
        assertEquals(72, MsModel.ms3dGetTotalFrames(ms));
        called.add("ms3dGetTotalFrames");
        assertEquals(1, MsModel.ms3dContainsAnimation(ms));
        called.add("ms3dContainsAnimation");
        assertEquals(3, MsModel.ms3dGetNumMaterials(ms));
        called.add("ms3dGetNumMaterials");
        assertEquals(0, MsModel.ms3dGetMaterialIndex(ms, 0));
        called.add("ms3dGetMaterialIndex");
        byte[] texture = new byte[129];
        MsModel.ms3dGetMaterial(ms, 0, new float[4], new float[4], new float[4], new float[4], new float[1],
                new float[1], new short[1], texture);
        assertEquals("robot.bmp", MsModel.text(texture));
        called.add("ms3dGetMaterial");
        assertEquals(0, MsModel.ms3dGetTransparencyMode(ms));
        called.add("ms3dGetTransparencyMode");
        assertEquals(0.5f, MsModel.ms3dGetAlphaRef(ms));
        called.add("ms3dGetAlphaRef");
        float[] v = new float[3];
        MsModel.ms3dGetSphereCenter(ms, v);
        called.add("ms3dGetSphereCenter");
        MsModel.ms3dGetSphereMax(ms, v);
        called.add("ms3dGetSphereMax");
        MsModel.ms3dGetSphereMin(ms, v);
        called.add("ms3dGetSphereMin");
        MsModel.ms3dGetSphereRadius(ms);
        called.add("ms3dGetSphereRadius");
        assertEquals(0, MsModel.ms3dIntersect(ms, new float[3], new float[3]));
        called.add("ms3dIntersect");
        assertEquals(1, MsModel.ms3dGetGroupTexture(ms, 0, texture));
        called.add("ms3dGetGroupTexture");
        assertEquals(1, MsModel.ms3dGetTextureInfo(ms, 0, texture));
        called.add("ms3dGetTextureInfo");
        MsModel.ms3dReleaseModel(ms);
        called.add("ms3dReleaseModel");

        byte[] md2 = read(System.getProperty("model.system") + "/MD2/faerie.md2");
        MdModel.Config mdConfig = new MdModel.Config();
        mdConfig.enableShadow = true;
        mdConfig.enableNormal = true;
        mdConfig.enableBack = true;
        mdConfig.init = true;
        mdConfig.scale = 1f;
        mdConfig.width = 100f;
        mdConfig.height = 100f;
        handle[0] = 0;
        assertEquals(0, MdModel.md2LoadModel(0, md2, mdConfig, handle));
        called.add("md2LoadModel");
        long md = handle[0];
        MdModel.RenderBuffer rb = MdModel.newRenderBuffer(md);
        called.add("md2GetNumTriangles");
        called.add("md2GetTextureCoordsBuffer");
        called.add("md2GetShadowColorBuffer");
        int frames = MdModel.md2GetTotalFrames(md);
        assertTrue(frames > 1);
        called.add("md2GetTotalFrames");
        MdModel.md2SetFrame(md, 1.5f);
        called.add("md2SetFrame");
        assertEquals(1.5f, MdModel.md2GetCurrentFrames(md));
        called.add("md2GetCurrentFrames");
        MdModel.md2SetDirtFlag(md, true);
        called.add("md2SetDirtFlag");
        MdModel.md2FillRenderBuffer(md, mdConfig, rb);
        called.add("md2FillRenderBuffer");
        MdModel.md2SetDirtFlag(md, true);
        MdModel.md2FillRenderBufferII(md, mdConfig, rb);
        called.add("md2FillRenderBufferII");
        FloatBuffer quad = MdModel.newFloatBuffer(18);
        MdModel.md2GetRegionVertexBuffer(md, quad);
        called.add("md2GetRegionVertexBuffer");
        MdModel.md2GetRegionNormalBuffer(md, quad);
        called.add("md2GetRegionNormalBuffer");
        MdModel.md2SetShadowHeight(md, 5f);
        called.add("md2SetShadowHeight");
        MdModel.md2SetShadowParameters(md, 0.5f, 0.5f);
        called.add("md2SetShadowParameters");
        MdModel.md2GetSphereCenter(md, v);
        called.add("md2GetSphereCenter");
        MdModel.md2GetSphereRadius(md);
        called.add("md2GetSphereRadius");
        MdModel.md2SetKeyVertex(md, 0);
        called.add("md2SetKeyVertex");
        MdModel.md2SetKeyPosition(md, 0f, 100f);
        called.add("md2SetKeyPosition");
        int[] vertex = new int[1];
        MdModel.md2GetMinCoordinate(md, 0f, 1, vertex);
        called.add("md2GetMinCoordinate");
        MdModel.md2GetMaxCoordinate(md, 0f, 1, vertex);
        called.add("md2GetMaxCoordinate");
        MdModel.md2GetFrame(md, 0, 1, 0f);
        called.add("md2GetFrame");
        MdModel.md2ReleaseModel(md);
        called.add("md2ReleaseModel");

        Set<String> declared = new HashSet<>();
        for (Class<?> c : new Class<?>[] {MsModel.class, MdModel.class})
            for (Method m : c.getDeclaredMethods())
                if (Modifier.isNative(m.getModifiers())) declared.add(m.getName());
        assertEquals(50, declared.size());
        assertEquals(declared, called, "every declared native method was called");
    }

    /** JNI_OnLoad, called directly in a JVM of its own, gives JNI_VERSION_1_4. */
    @Test
    void jniOnLoadReturnsVersion14() throws Exception {
        // The probe calls native code through the foreign-function API of JDK 17.
        assumeTrue(ModuleFinder.ofSystem().find("jdk.incubator.foreign").isPresent(),
                "this JDK has no jdk.incubator.foreign");
        String java = System.getProperty("model.java");
        String libdir = System.getProperty("model.libdir");
        String probe = System.getProperty("model.source") + "/tests/java-onload/OnLoadProbe.java";
        String jar = Path.of(MsModel.class.getProtectionDomain().getCodeSource().getLocation().toURI()).toString();
        String javaHome = System.getProperty("java.home");
        Process p = new ProcessBuilder(java, "-Xcheck:jni", "--add-modules", "jdk.incubator.foreign",
                "--enable-native-access=ALL-UNNAMED", "-Xbootclasspath/a:" + jar,
                "-Dsun.boot.library.path=" + javaHome + "/lib:" + libdir, probe, libdir + "/libmodel_jni.so")
                .redirectErrorStream(true).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        p.getInputStream().transferTo(out);
        String text = out.toString();
        assertEquals(0, p.waitFor(), text);
        assertTrue(text.contains("JNI_OnLoad 0x10004"), text);
        assertFalse(text.contains("in native method"), text);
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
