// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;

/**
 * Ms3dModel and Md2Model on real files: the winding and normals they
 * announce are those of their buffers, their geometry is that of the static
 * natives, refusals carry the loader's reason, time turns into the right
 * frames, and misuse and use after close throw instead of reaching native
 * code.
 */
class ModelLayerTest {
    private static final String[] MD2_FILES = {"MD2/faerie.md2", "MD2/sydney.md2"};
    private static final String[] MS3D_FILES = {"MS3D/jeep1.ms3d", "MS3D/Wuson.ms3d", "MS3D/twospheres.ms3d"};

    @Test
    void frontFaceAndDefaultNormalsMatchTheBuffers() throws IOException {
        for (String f : MD2_FILES) {
            try (Md2Model m = Md2Model.load(ModelFiles.system(f))) {
                assertEquals(FrontFace.CLOCKWISE, m.frontFace());
                assertTrue(ModelFiles.signedVolume(m.positions(), m.triangleCount()) < 0, f);
                double agree = ModelFiles.normalsAgreeing(m.positions(), m.normals(), m.triangleCount(), m.frontFace());
                assertTrue(agree > 0.95, f + ": " + agree + " of the normals face out");
            }
            // Without reversed normals they are mirrored against the positions.
            try (Md2Model m = Md2Model.load(ModelFiles.system(f), new Md2Model.Options().reverseNormals(false))) {
                double agree = ModelFiles.normalsAgreeing(m.positions(), m.normals(), m.triangleCount(), m.frontFace());
                assertTrue(agree < 0.7, f + ": " + agree);
            }
        }
        for (String f : MS3D_FILES) {
            try (Ms3dModel m = Ms3dModel.load(ModelFiles.system(f))) {
                assertEquals(FrontFace.COUNTER_CLOCKWISE, m.frontFace());
                double volume = 0, agreeing = 0;
                for (int g = 0; g < m.groupCount(); g++) {
                    volume += ModelFiles.signedVolume(m.positions(g), m.triangleCount(g));
                    agreeing += ModelFiles.normalsAgreeing(m.positions(g), m.normals(g), m.triangleCount(g),
                            m.frontFace()) * m.triangleCount(g);
                }
                assertTrue(volume > 0, f);
                assertTrue(agreeing / m.triangleCount() > 0.95, f + ": " + agreeing / m.triangleCount());
            }
        }
    }

    /** The layer's buffers hold exactly what the static natives write for the same pose. */
    @Test
    void geometryIsThatOfTheStaticNatives() throws IOException {
        byte[] md2 = ModelFiles.system("MD2/faerie.md2");
        try (Md2Model m = Md2Model.load(md2, new Md2Model.Options().shadows(true).backNormals(true))) {
            MdModel.Config c = new MdModel.Config();
            c.reverseNormal = true;
            c.enableShadow = true;
            c.enableNormal = true;
            c.enableBack = true;
            c.init = true;
            long[] h = new long[1];
            assertEquals(0, MdModel.md2LoadModel(0, md2, c, h));
            try {
                MdModel.RenderBuffer rb = MdModel.newRenderBuffer(h[0]);
                for (float frame : new float[] {7.25f, 0, 197}) {
                    m.setFrame(frame);
                    assertTrue(m.fill());
                    MdModel.md2SetFrame(h[0], frame);
                    MdModel.md2SetDirtFlag(h[0], true);
                    MdModel.md2FillRenderBufferII(h[0], c, rb);
                    assertBuffersEqual(rb.vertexBuffer, m.positions());
                    assertBuffersEqual(rb.normalBuffer, m.normals());
                    assertBuffersEqual(rb.normalBackBuffer, m.backNormals());
                    assertBuffersEqual(rb.vertexShadowBuffer, m.shadowPositions());
                    float[] center = new float[3];
                    MdModel.md2GetSphereCenter(h[0], center);
                    assertArrayEquals(center, m.sphereCenter());
                    assertEquals(MdModel.md2GetSphereRadius(h[0]), m.sphereRadius());
                }
                assertBuffersEqual(rb.texCoordBuffer, m.texCoords());
                assertBuffersEqual(rb.colorShadowBuffer, m.shadowColors());
            } finally {
                MdModel.md2ReleaseModel(h[0]);
            }
        }
        byte[] ms3d = ModelFiles.shared("models/ms3d/ninja.ms3d");
        try (Ms3dModel m = Ms3dModel.load(ms3d, new Ms3dModel.Options().shadows(true))) {
            MsModel.Config c = new MsModel.Config();
            c.enableNormal = true;
            c.enableShadow = true;
            c.scaleX = 1;
            c.scaleY = 1;
            long[] h = new long[1];
            assertEquals(0, MsModel.ms3dLoadModel(ms3d.length, ms3d, c, h));
            try {
                MsModel.ms3dSetupJoints(h[0]);
                MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h[0], true, true);
                for (float frame : new float[] {3.5f, 0, 30}) {
                    m.setFrame(frame);
                    assertTrue(m.fill());
                    MsModel.ms3dSetFrame(h[0], frame);
                    MsModel.ms3dSetDirtFlag(h[0], 1);
                    MsModel.ms3dFillRenderBuffer(h[0], c, rb);
                    MsModel.ms3dSetShadowHeight(h[0], 0.5f);
                    for (int g = 0; g < rb.length; g++) {
                        MsModel.ms3dGetShadowVertexBuffer(h[0], g, rb[g].vertexShadowBuffer);
                        MsModel.ms3dGetShadowColorBuffer(h[0], g, rb[g].colorShadowBuffer);
                        assertBuffersEqual(rb[g].vertexBuffer, m.positions(g));
                        assertBuffersEqual(rb[g].normalBuffer, m.normals(g));
                        assertBuffersEqual(rb[g].texCoordBuffer, m.texCoords(g));
                        assertBuffersEqual(rb[g].vertexShadowBuffer, m.shadowPositions(g));
                        assertBuffersEqual(rb[g].colorShadowBuffer, m.shadowColors(g));
                    }
                    float[] max = new float[3];
                    MsModel.ms3dGetSphereMax(h[0], max);
                    assertArrayEquals(max, m.boundsMax());
                }
            } finally {
                MsModel.ms3dReleaseModel(h[0]);
            }
        }
    }

    private static void assertBuffersEqual(FloatBuffer expected, FloatBuffer actual) {
        assertTrue(actual.isDirect());
        assertEquals(ByteOrder.nativeOrder(), actual.order());
        assertEquals(expected.capacity(), actual.capacity());
        for (int i = 0; i < expected.capacity(); i++) {
            if (Float.floatToRawIntBits(expected.get(i)) != Float.floatToRawIntBits(actual.get(i)))
                fail("float " + i + ": " + expected.get(i) + " != " + actual.get(i));
        }
    }

    @Test
    void buffersExistForExactlyTheEnabledStreams() throws IOException {
        byte[] md2 = ModelFiles.system("MD2/faerie.md2");
        try (Md2Model m = Md2Model.load(md2, new Md2Model.Options().normals(false).backNormals(true))) {
            assertThrows(IllegalStateException.class, m::normals);
            assertThrows(IllegalStateException.class, m::backNormals);
            assertThrows(IllegalStateException.class, m::shadowPositions);
            assertThrows(IllegalStateException.class, m::shadowColors);
            assertThrows(IllegalStateException.class, () -> m.setShadowHeight(0.3f));
            assertEquals(9 * m.triangleCount(), m.positions().capacity());
            assertEquals(6 * m.triangleCount(), m.texCoords().capacity());
        }
        try (Md2Model m = Md2Model.load(md2, new Md2Model.Options().shadows(true))) {
            assertEquals(9 * m.triangleCount(), m.shadowPositions().capacity());
            assertEquals(12 * m.triangleCount(), m.shadowColors().capacity());
            assertThrows(IllegalStateException.class, m::backNormals);
            // New shadow settings reach the colour buffer at the next fill.
            assertEquals(1f, maxOf(m.shadowColors()), "alpha at the floor");
            m.setShadowParameters(0.25f, 0.5f);
            assertEquals(1f, maxOf(m.shadowColors()), "not before the fill");
            assertTrue(m.fill());
            assertEquals(0.5f, maxOf(m.shadowColors()));
            assertFalse(m.fill());
        }
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/jeep1.ms3d"), new Ms3dModel.Options().normals(false))) {
            assertThrows(IllegalStateException.class, () -> m.normals(0));
            assertThrows(IllegalStateException.class, () -> m.shadowColors(0));
            assertEquals(9 * m.triangleCount(0), m.positions(0).capacity());
        }
    }

    private static float maxOf(FloatBuffer b) {
        float max = Float.NEGATIVE_INFINITY;
        for (int i = 0; i < b.capacity(); i++) max = Math.max(max, b.get(i));
        return max;
    }

    @Test
    void fillWritesOnlyWhenThePoseChanged() throws IOException {
        try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"))) {
            assertFalse(m.fill(), "the load filled frame 0 already");
            m.setFrame(0);
            assertFalse(m.fill());
            float first = m.positions().get(0);
            m.setFrame(20.5f);
            assertTrue(m.fill());
            assertNotEquals(first, m.positions().get(0));
            assertFalse(m.fill());
        }
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.shared("models/ms3d/ninja.ms3d"))) {
            assertTrue(m.hasAnimation());
            assertFalse(m.fill());
            float[] max = m.boundsMax();
            m.setTime(0.5);
            assertTrue(m.fill());
            assertFalse(m.fill());
            assertFalse(Arrays.equals(max, m.boundsMax()), "the bounds follow the pose");
        }
    }

    /** Times whose product with the frame rate is huge or overflows still give a frame of the animation. */
    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    @Test
    void everyFiniteTimeGivesAFrameOfTheAnimation() throws IOException {
        double[] times = {Double.MAX_VALUE, -Double.MAX_VALUE, 1e308, -1e308, 1e300, -1e300, 1e20, -7.3e17,
            4503599627370497.0, Double.MIN_VALUE, -Double.MIN_VALUE};
        for (boolean clamp : new boolean[] {false, true}) {
            try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"), new Md2Model.Options().clamp(clamp))) {
                for (String clip : new String[] {null, "pain2"}) {
                    float first = clip == null ? 0 : m.play(clip).firstFrame();
                    float last = clip == null ? m.frameCount() - 1 : first + m.playing().frameCount() - 1;
                    for (double t : times) {
                        m.setTime(t);
                        float f = m.frame();
                        assertTrue(f >= first && f <= last, clip + ", clamp " + clamp + ", at " + t + " s: frame " + f);
                        m.fill();
                        assertFalse(Float.isNaN(m.positions().get(0)), "at " + t + " s");
                    }
                }
            }
            try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/Wuson.ms3d"), new Ms3dModel.Options().clamp(clamp))) {
                for (double t : times) {
                    m.setTime(t);
                    float f = m.frame();
                    assertTrue(f >= 0 && f <= m.lastFrame(), "clamp " + clamp + ", at " + t + " s: frame " + f);
                    m.fill();
                    assertFalse(Float.isNaN(m.positions(0).get(0)), "at " + t + " s");
                }
            }
        }
    }

    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    @Test
    void timeBecomesFrames() throws IOException {
        try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"))) {
            assertEquals(198, m.frameCount());
            Object[][] cases = {
                // seconds, expected frame: 10 frames per second over all 198 frames, looping
                {0.25, 2.5f}, {19.8, 0f}, {20.05, 2.5f}, {19.75, 197f}, {-0.5, 193f},
            };
            for (Object[] c : cases) {
                m.setTime((Double) c[0]);
                assertEquals((Float) c[1], m.frame(), 1e-4f, "at " + c[0] + " s");
            }
            Md2Model.Animation pain2 = m.play("pain2");
            assertEquals(58, pain2.firstFrame());
            assertEquals(4, pain2.frameCount());
            assertEquals(pain2, m.playing());
            Object[][] inPain2 = {{0.0, 58f}, {0.15, 59.5f}, {0.35, 61f}, {0.4, 58f}, {0.45, 58.5f}};
            for (Object[] c : inPain2) {
                m.setTime((Double) c[0]);
                assertEquals((Float) c[1], m.frame(), 1e-4f, "pain2 at " + c[0] + " s");
            }
            m.playAll();
            assertNull(m.playing());
            assertThrows(IllegalArgumentException.class, () -> m.play("fly"));
        }
        Md2Model.Options slowClamped = new Md2Model.Options().framesPerSecond(2).clamp(true);
        try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"), slowClamped)) {
            m.play("death3");
            m.setTime(1.25);
            assertEquals(192.5f, m.frame());
            m.setTime(100);
            assertEquals(197f, m.frame());
            m.setTime(-3);
            assertEquals(190f, m.frame());
        }
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/Wuson.ms3d"))) {
            assertEquals(30, m.lastFrame());
            assertEquals(24f, m.framesPerSecond());
            assertEquals(24f, m.fileFramesPerSecond());
            m.setTime(0.5);
            assertEquals(12f, m.frame());
            m.setTime(1.25 + 0.5);
            assertEquals(12f, m.frame(), 1e-4f);
            m.setFrame(30);
            assertEquals(30f, m.frame());
        }
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/Wuson.ms3d"), new Ms3dModel.Options().clamp(true))) {
            m.setTime(10);
            assertEquals(30f, m.frame());
        }
    }

    @Test
    void animationsFollowTheFrameNames() throws IOException {
        try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"))) {
            assertEquals("stand01", m.frameNames().get(0));
            StringBuilder names = new StringBuilder();
            int next = 0;
            for (Md2Model.Animation a : m.animations()) {
                assertEquals(next, a.firstFrame(), "animations cover the frames in order");
                next += a.frameCount();
                names.append(a.name()).append(' ');
            }
            assertEquals(m.frameCount(), next);
            assertEquals("stand run attack pain1 pain2 pain3 jump flip salute taunt wave point crstnd crwalk crattak "
                    + "crpain crdeath death1 death2 death3 ", names.toString());
            Md2Model.Animation death3 = m.animation("death3");
            assertEquals(190, death3.firstFrame());
            assertEquals(8, death3.frameCount());
            assertEquals(40, m.animation("stand").frameCount());
        }
    }

    @Test
    void materialsAndTextureNames() throws IOException {
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/jeep1.ms3d"))) {
            assertEquals(List.of(".\\jeep1.jpg"), m.textureNames());
            assertEquals(1, m.materials().size());
            assertEquals(0, m.materialIndex(0));
            assertEquals(".\\jeep1.jpg", m.textureName(0));
            assertEquals(4, m.materials().get(0).diffuse().length);
        }
        // An MD2 file with two skins, one of them empty.
        byte[] md2 = ModelFiles.system("MD2/faerie.md2");
        byte[] skinned = new byte[md2.length + 128];
        System.arraycopy(md2, 0, skinned, 0, 68);
        putInt(skinned, 20, 2);
        byte[] name = "models/faerie/skin.pcx".getBytes(java.nio.charset.StandardCharsets.ISO_8859_1);
        System.arraycopy(name, 0, skinned, 68, name.length);
        System.arraycopy(md2, 68, skinned, 68 + 128, md2.length - 68);
        try (Md2Model m = Md2Model.load(skinned)) {
            assertEquals(List.of("models/faerie/skin.pcx"), m.textureNames());
        }
        try (Md2Model m = Md2Model.load(md2)) {
            assertEquals(List.of(), m.textureNames());
        }
        try (Ms3dModel m = Ms3dModel.load(ModelFiles.system("MS3D/twospheres.ms3d"))) {
            assertEquals(List.of(), m.textureNames());
            for (int g = 0; g < m.groupCount(); g++) {
                if (m.materialIndex(g) < 0) assertNull(m.textureName(g));
            }
        }
    }

    @Test
    void refusedFilesCarryTheLoadersReason() throws IOException {
        byte[] md2 = ModelFiles.system("MD2/faerie.md2");
        byte[] ms3d = ModelFiles.system("MS3D/jeep1.ms3d");
        byte[] noFrames = md2.clone();
        putInt(noFrames, 40, 0);
        byte[] badCount = md2.clone();
        putInt(badCount, 24, -1);  // vertices
        putInt(badCount, 32, 0);   // triangles, which would be checked against the vertices first
        byte[] badNormal = md2.clone();
        badNormal[68 + 64 * getInt(md2, 20) + 4 * getInt(md2, 28) + 12 * getInt(md2, 32) + 40 + 3] = (byte) 200;
        byte[] badIndex = ms3d.clone();
        int vertices = (ms3d[14] & 0xff) | (ms3d[15] & 0xff) << 8;
        int triangle = 14 + 2 + 15 * vertices + 2;
        badIndex[triangle + 2] = (byte) 0xff;
        badIndex[triangle + 3] = (byte) 0xff;
        byte[] version5 = Arrays.copyOf(ms3d, 14);
        version5[10] = 5;

        Object[][] cases = {
            {"MD2", Arrays.copyOf(md2, 40), ModelFormatException.Reason.TOO_SHORT, "header"},
            {"MD2", Arrays.copyOf(md2, getInt(md2, 60) - 1), ModelFormatException.Reason.TOO_SHORT, "frames"},
            {"MD2", magic(md2, 'X'), ModelFormatException.Reason.BAD_MAGIC, "header"},
            {"MD2", withInt(md2, 4, 7), ModelFormatException.Reason.BAD_VERSION, "header"},
            {"MD2", badCount, ModelFormatException.Reason.BAD_COUNT, "header"},
            {"MD2", badNormal, ModelFormatException.Reason.BAD_INDEX, "frames"},
            {"MD2", noFrames, ModelFormatException.Reason.NO_FRAMES, "frames"},
            {"MS3D", new byte[0], ModelFormatException.Reason.TOO_SHORT, "header"},
            {"MS3D", Arrays.copyOf(ms3d, ms3d.length / 2), ModelFormatException.Reason.TOO_SHORT, "triangles"},
            {"MS3D", version5, ModelFormatException.Reason.BAD_VERSION, "header"},
            {"MS3D", badIndex, ModelFormatException.Reason.BAD_INDEX, "triangles"},
        };
        for (Object[] c : cases) {
            byte[] file = (byte[]) c[1];
            ModelFormatException e = assertThrows(ModelFormatException.class,
                    () -> (c[0].equals("MD2") ? (AutoCloseable) Md2Model.load(file) : Ms3dModel.load(file)).close());
            assertEquals(c[2], e.reason(), c[0] + " " + c[2]);
            assertEquals(c[3], e.section(), c[0] + " " + c[2]);
            assertEquals(c[0] + " file refused: " + e.reason().text() + " (section: " + c[3] + ")", e.getMessage());
        }
        ModelFormatException e = assertThrows(ModelFormatException.class,
                () -> Md2Model.load(md2, new Md2Model.Options().regionFrame(198)));
        assertEquals(ModelFormatException.Reason.BAD_REGION_FRAME, e.reason());
        assertEquals("region frame", e.section());
        // Through a stream, the refusal is still an IOException of the same kind.
        IOException io = assertThrows(IOException.class, () -> Md2Model.load(new ByteArrayInputStream(ms3d)));
        assertEquals(ModelFormatException.Reason.BAD_MAGIC, ((ModelFormatException) io).reason());
    }

    private static byte[] magic(byte[] file, char first) {
        byte[] b = file.clone();
        b[0] = (byte) first;
        return b;
    }

    private static byte[] withInt(byte[] file, int at, int value) {
        byte[] b = file.clone();
        putInt(b, at, value);
        return b;
    }

    private static void putInt(byte[] b, int at, int value) {
        ByteBuffer.wrap(b).order(ByteOrder.LITTLE_ENDIAN).putInt(at, value);
    }

    private static int getInt(byte[] b, int at) {
        return ByteBuffer.wrap(b).order(ByteOrder.LITTLE_ENDIAN).getInt(at);
    }

    @Test
    void streamsLoadLikeArrays() throws IOException {
        byte[] md2 = ModelFiles.system("MD2/faerie.md2");
        try (InputStream in = new ByteArrayInputStream(md2); Md2Model m = Md2Model.load(in);
                Md2Model n = Md2Model.load(md2)) {
            assertBuffersEqual(n.positions(), m.positions());
        }
        byte[] ms3d = ModelFiles.system("MS3D/jeep1.ms3d");
        try (Ms3dModel m = Ms3dModel.load(new ByteArrayInputStream(ms3d), new Ms3dModel.Options())) {
            assertEquals(7, m.groupCount());
        }
        InputStream broken = new InputStream() {
            @Override
            public int read() throws IOException {
                throw new IOException("disk gone");
            }
        };
        assertEquals("disk gone", assertThrows(IOException.class, () -> Ms3dModel.load(broken)).getMessage());
    }

    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    @Test
    void misuseThrowsWithAMessage() throws IOException {
        try (Md2Model m = Md2Model.load(ModelFiles.system("MD2/faerie.md2"));
                Ms3dModel s = Ms3dModel.load(ModelFiles.system("MS3D/Wuson.ms3d"), new Ms3dModel.Options().shadows(true))) {
            Executable[] misuse = {
                () -> m.setFrame(-0.5f), () -> m.setFrame(197.5f), () -> m.setFrame(Float.NaN),
                () -> m.setTime(Double.POSITIVE_INFINITY), () -> m.setTime(Double.NaN), () -> m.play(null),
                () -> s.positions(-1), () -> s.normals(s.groupCount()), () -> s.triangleCount(99),
                () -> s.textureName(-1), () -> s.materialIndex(s.groupCount()), () -> s.setFrame(31),
                () -> s.setFrame(-1), () -> s.setShadowHeight(0), () -> s.setShadowHeight(Float.NaN),
                () -> s.setShadowParameters(Float.POSITIVE_INFINITY, 1),
                () -> new Md2Model.Options().framesPerSecond(0), () -> new Md2Model.Options().fitSize(-1, 2),
                () -> new Md2Model.Options().fitSize(2, 0), () -> Md2Model.load((byte[]) null),
                () -> Ms3dModel.load(new byte[0], null), () -> Ms3dModel.load((InputStream) null),
            };
            for (int i = 0; i < misuse.length; i++) {
                IllegalArgumentException e = assertThrows(IllegalArgumentException.class, misuse[i], "case " + i);
                assertFalse(e.getMessage() == null || e.getMessage().isEmpty(), "case " + i);
            }
            // The model is unharmed by the refused calls.
            m.setFrame(3);
            assertTrue(m.fill());
        }
    }

    /** Every public instance method but close() throws after close(), which may be repeated. */
    @Test
    void everyMethodThrowsAfterClose() throws Exception {
        Md2Model md2 = Md2Model.load(ModelFiles.system("MD2/faerie.md2"), new Md2Model.Options().shadows(true));
        Ms3dModel ms3d = Ms3dModel.load(ModelFiles.system("MS3D/Wuson.ms3d"), new Ms3dModel.Options().shadows(true));
        for (AutoCloseable model : new AutoCloseable[] {md2, ms3d}) {
            model.close();
            model.close();
            int checked = 0;
            for (Method method : model.getClass().getMethods()) {
                if (Modifier.isStatic(method.getModifiers()) || method.getDeclaringClass() == Object.class
                        || method.getName().equals("close"))
                    continue;
                Object[] args = new Object[method.getParameterCount()];
                Class<?>[] types = method.getParameterTypes();
                for (int i = 0; i < args.length; i++) {
                    args[i] = types[i] == int.class ? (Object) 0
                            : types[i] == float.class ? (Object) 1f
                            : types[i] == double.class ? (Object) 0.0
                            : types[i] == boolean.class ? (Object) true
                            : types[i] == String.class ? (Object) "stand" : null;
                }
                try {
                    method.invoke(model, args);
                    fail(method + " did not throw after close()");
                } catch (InvocationTargetException e) {
                    assertEquals(IllegalStateException.class, e.getCause().getClass(), method.toString());
                }
                checked++;
            }
            assertTrue(checked > 20, model.getClass() + ": " + checked);
        }
    }
}
