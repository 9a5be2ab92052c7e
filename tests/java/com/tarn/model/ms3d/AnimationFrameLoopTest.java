// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.tarn.model.ModelFiles;
import java.io.File;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The per-frame loop of an animated MS3D model through the real JNI: set the
 * frame, mark dirty, fill, set the shadow height, fetch the shadow and the
 * bounds, each checked against {@link AnimationReference}.
 */
class AnimationFrameLoopTest {
    static final float UNTOUCHED = -777f;

    static MsModel.Config config(boolean normals, boolean shadow, float scaleX, float scaleY) {
        MsModel.Config c = new MsModel.Config();
        c.enableNormal = normals;
        c.enableShadow = shadow;
        c.scaleX = scaleX;
        c.scaleY = scaleY;
        return c;
    }

    static long load(byte[] bytes, boolean shadows) {
        long[] handle = new long[1];
        int result = MsModel.ms3dLoadModel(bytes.length, bytes, config(false, shadows, 0, 0), handle);
        if (result != 0) {
            MsModel.ms3dReleaseModel(handle[0]);
            fail("load failed");
        }
        MsModel.ms3dSetupJoints(handle[0]);
        return handle[0];
    }

    static void fill(FloatBuffer b, float value) {
        for (int i = 0; i < b.capacity(); i++) b.put(i, value);
    }

    static boolean untouched(FloatBuffer b) {
        for (int i = 0; i < b.capacity(); i++)
            if (b.get(i) != UNTOUCHED) return false;
        return true;
    }

    static Stream<Arguments> models() throws IOException {
        List<Arguments> list = new ArrayList<>();
        list.add(Arguments.of("fixture", AnimationModel.fixture().write(), new float[] {0, 3.5f, 10, 14.25f, 20, 27, 45}));
        // The shared folder's skeletal models, read by the test (null bytes),
        // which is skipped when the file is absent.
        list.add(Arguments.of("ninja", null, new float[] {1, 37.5f, 150, 299.9f}));
        list.add(Arguments.of("TBone", null, new float[] {0, 2.5f, 7, 30}));
        list.add(Arguments.of("Woman4", null, new float[] {1, 83.5f, 1500, 2133}));
        // The assimp-testmodels files have no joints: the unskinned path, bounds and shadow.
        File[] system = new File(System.getProperty("model.system"), "MS3D").listFiles((d, n) -> n.endsWith(".ms3d"));
        assertTrue(system != null && system.length > 0, "assimp-testmodels MS3D files");
        for (File f : system) list.add(Arguments.of(f.getName(), Files.readAllBytes(f.toPath()), new float[] {0, 4.5f, 20}));
        return list.stream();
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("models")
    void frameLoopMatchesTheReference(String name, byte[] bytes, float[] frames) throws IOException {
        if (bytes == null) bytes = ModelFiles.shared("models/ms3d/" + name + ".ms3d");
        AnimationModel parsed = AnimationModel.parse(bytes);
        long h = load(bytes, true);
        try {
            int groups = MsModel.ms3dGetNumGroups(h);
            assertEquals(parsed.groups.size(), groups);
            MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h, true, true);
            MsModel.Config cfg = config(true, true, 1, 1);
            double extent = 1;
            for (AnimationModel.Vertex v : parsed.vertices)
                for (float c : v.position) extent = Math.max(extent, Math.abs(c));
            double tol = 2e-5 * extent;
            float height = 0.5f;
            for (float frame : frames) {
                MsModel.ms3dSetFrame(h, frame);
                MsModel.ms3dSetDirtFlag(h, 1);
                MsModel.ms3dFillRenderBuffer(h, cfg, rb);
                MsModel.ms3dSetShadowHeight(h, height);
                AnimationReference ref = new AnimationReference(parsed, frame);

                // The box and sphere hold every vertex, used or not.
                double[] lo = {Double.MAX_VALUE, Double.MAX_VALUE, Double.MAX_VALUE};
                double[] hi = {-Double.MAX_VALUE, -Double.MAX_VALUE, -Double.MAX_VALUE};
                for (int v = 0; v < parsed.vertices.size(); v++) {
                    double[] p = ref.position(v);
                    for (int c = 0; c < 3; c++) {
                        lo[c] = Math.min(lo[c], p[c]);
                        hi[c] = Math.max(hi[c], p[c]);
                    }
                }
                float[] min = new float[3], max = new float[3], center = new float[3];
                MsModel.ms3dGetSphereMin(h, min);
                MsModel.ms3dGetSphereMax(h, max);
                MsModel.ms3dGetSphereCenter(h, center);
                double diagonal = 0;
                for (int c = 0; c < 3; c++) {
                    assertEquals(lo[c], min[c], tol, name + " min");
                    assertEquals(hi[c], max[c], tol, name + " max");
                    assertEquals((lo[c] + hi[c]) / 2, center[c], tol, name + " centre");
                    diagonal += (hi[c] - lo[c]) * (hi[c] - lo[c]);
                }
                assertEquals(Math.sqrt(diagonal) / 2, MsModel.ms3dGetSphereRadius(h), tol, name + " radius");

                for (int g = 0; g < groups; g++) {
                    AnimationModel.Group group = parsed.groups.get(g);
                    int triangles = group.triangles.size();
                    FloatBuffer shadow = MsModel.newFloatBuffer(9 * triangles);
                    FloatBuffer colors = MsModel.newFloatBuffer(12 * triangles);
                    MsModel.ms3dGetShadowVertexBuffer(h, g, shadow);
                    MsModel.ms3dGetShadowColorBuffer(h, g, colors);
                    for (int t = 0; t < triangles; t++) {
                        AnimationModel.Triangle tri = parsed.triangles.get(group.triangles.get(t));
                        for (int c = 0; c < 3; c++) {
                            int v = tri.vertices[c];
                            double[] p = ref.position(v);
                            float[] nf = tri.normals[c];
                            double[] n = ref.skin(v, new double[] {nf[0], nf[1], nf[2]}, true);
                            int at = 9 * t + 3 * c;
                            for (int k = 0; k < 3; k++) {
                                String where = name + " frame " + frame + " group " + g + " triangle " + t + " corner " + c;
                                assertEquals(p[k], rb[g].vertexBuffer.get(at + k), tol, where + " position");
                                assertEquals(n[k], rb[g].normalBuffer.get(at + k), 1e-4, where + " normal");
                                // Mirrored in the plane through the lowest point.
                                double expect = k == 1 ? 2 * lo[1] - p[1] : p[k];
                                assertEquals(expect, shadow.get(at + k), 3 * tol, where + " shadow");
                            }
                            double r = (p[1] - lo[1]) / (hi[1] - lo[1]);
                            double grey = r < height ? 0.8 * (height - r) / height : 0;
                            double alpha = r < height ? 1.0 * (height - r) / height : 0;
                            for (int k = 0; k < 3; k++) assertEquals(grey, colors.get(12 * t + 4 * c + k), 1e-3, name + " grey");
                            assertEquals(alpha, colors.get(12 * t + 4 * c + 3), 1e-3, name + " alpha");
                        }
                    }
                }
            }
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }

    @Test
    void bindPoseLeavesTheLoadedPositionsAndNormals() {
        AnimationModel m = AnimationModel.fixture();
        long h = load(m.write(), false);
        try {
            MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h, true, false);
            MsModel.ms3dSetFrame(h, -1);
            MsModel.ms3dFillRenderBuffer(h, config(true, false, 0, 0), rb);
            for (int g = 0; g < m.groups.size(); g++)
                for (int t = 0; t < m.groups.get(g).triangles.size(); t++) {
                    AnimationModel.Triangle tri = m.triangles.get(m.groups.get(g).triangles.get(t));
                    for (int c = 0; c < 3; c++)
                        for (int k = 0; k < 3; k++) {
                            assertEquals(m.vertices.get(tri.vertices[c]).position[k], rb[g].vertexBuffer.get(9 * t + 3 * c + k));
                            assertEquals(tri.normals[c][k], rb[g].normalBuffer.get(9 * t + 3 * c + k));
                        }
                }
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }

    @Test
    void aCleanModelWritesNothingAndAWrongBufferCountChangesNothing() {
        long h = load(AnimationModel.fixture().write(), false);
        try {
            MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h, true, false);
            MsModel.ms3dSetFrame(h, 12);
            MsModel.ms3dFillRenderBuffer(h, config(true, false, 1, 1), new MsModel.RenderBuffer[] {rb[0]});
            assertEquals(0f, MsModel.ms3dGetSphereRadius(h), "a wrong count fills nothing");
            MsModel.ms3dFillRenderBuffer(h, config(true, false, 1, 1), rb);
            float radius = MsModel.ms3dGetSphereRadius(h);
            assertTrue(radius > 0);
            for (MsModel.RenderBuffer b : rb) {
                fill(b.vertexBuffer, UNTOUCHED);
                fill(b.normalBuffer, UNTOUCHED);
            }
            MsModel.ms3dSetFrame(h, 25);
            MsModel.ms3dFillRenderBuffer(h, config(true, true, 2, 2), rb);  // not dirty
            for (MsModel.RenderBuffer b : rb) {
                assertTrue(untouched(b.vertexBuffer));
                assertTrue(untouched(b.normalBuffer));
            }
            assertEquals(radius, MsModel.ms3dGetSphereRadius(h));
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }

    /** What a broken buffer in group 1 of 2 does: group 0 is written, the model stays dirty. */
    @Test
    void aMissingOrUnusableBufferStopsTheFillAtItsGroup() {
        String[] cases = {"null element", "null vertexBuffer", "heap vertexBuffer", "short vertexBuffer",
                          "null normalBuffer", "heap normalBuffer", "short normalBuffer"};
        for (String c : cases) {
            long h = load(AnimationModel.fixture().write(), false);
            try {
                MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h, true, false);
                for (MsModel.RenderBuffer b : rb) {
                    fill(b.vertexBuffer, UNTOUCHED);
                    fill(b.normalBuffer, UNTOUCHED);
                }
                MsModel.RenderBuffer broken = rb[1];
                int floats = broken.vertexBuffer.capacity();
                switch (c) {
                    case "null element": rb[1] = null; break;
                    case "null vertexBuffer": broken.vertexBuffer = null; break;
                    case "heap vertexBuffer": broken.vertexBuffer = FloatBuffer.allocate(floats); break;
                    case "short vertexBuffer": broken.vertexBuffer = MsModel.newFloatBuffer(floats - 1); break;
                    case "null normalBuffer": broken.normalBuffer = null; break;
                    case "heap normalBuffer": broken.normalBuffer = FloatBuffer.allocate(floats); break;
                    default: broken.normalBuffer = MsModel.newFloatBuffer(floats - 1); break;
                }
                if (broken.vertexBuffer != null) fill(broken.vertexBuffer, UNTOUCHED);
                if (broken.normalBuffer != null) fill(broken.normalBuffer, UNTOUCHED);
                MsModel.ms3dSetFrame(h, 7);
                MsModel.ms3dFillRenderBuffer(h, config(true, false, 1, 1), rb);
                assertTrue(!untouched(rb[0].vertexBuffer) && !untouched(rb[0].normalBuffer), c + ": group 0 written");
                if (rb[1] != null) {
                    if (broken.vertexBuffer != null) assertTrue(untouched(broken.vertexBuffer), c);
                    if (broken.normalBuffer != null) assertTrue(untouched(broken.normalBuffer), c);
                }
                assertEquals(0f, MsModel.ms3dGetSphereRadius(h), c + ": the sphere waits for a complete fill");
                // Still dirty: the next fill, with usable buffers, completes without a new dirt flag.
                MsModel.ms3dFillRenderBuffer(h, config(true, false, 1, 1), MsModel.newRenderBuffers(h, true, false));
                assertTrue(MsModel.ms3dGetSphereRadius(h) > 0, c);
            } finally {
                MsModel.ms3dReleaseModel(h);
            }
        }
    }

    @Test
    void shadowCallsOnAModelWithoutShadowsOrOutsideItsGroupsWriteNothing() {
        long plain = load(AnimationModel.fixture().write(), false);
        long shadowed = load(AnimationModel.fixture().write(), true);
        try {
            for (long h : new long[] {plain, shadowed}) {
                MsModel.ms3dSetFrame(h, 4);
                MsModel.ms3dFillRenderBuffer(h, config(false, true, 1, 1), MsModel.newRenderBuffers(h, false, false));
                MsModel.ms3dSetShadowParameters(h, 0.5f, 0.25f);
                MsModel.ms3dSetShadowHeight(h, 1f);
            }
            int floats = 12 * MsModel.ms3dGetNumTriangles(shadowed, 0);
            FloatBuffer b = MsModel.newFloatBuffer(floats);
            for (long[] call : new long[][] {{plain, 0}, {shadowed, -1}, {shadowed, 2}, {shadowed, 1000}}) {
                fill(b, UNTOUCHED);
                MsModel.ms3dGetShadowVertexBuffer(call[0], (int) call[1], b);
                MsModel.ms3dGetShadowColorBuffer(call[0], (int) call[1], b);
                assertTrue(untouched(b), "group " + call[1]);
            }
            // Too small, not direct, null: nothing. A ByteBuffer counts bytes.
            FloatBuffer small = MsModel.newFloatBuffer(floats - 1);
            fill(small, UNTOUCHED);
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, small);
            assertTrue(untouched(small));
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, FloatBuffer.allocate(floats));
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, null);
            ByteBuffer tooFewBytes = ByteBuffer.allocateDirect(floats).order(ByteOrder.nativeOrder());
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, tooFewBytes);
            for (int i = 0; i < floats; i++) assertEquals(0, tooFewBytes.get(i));
            ByteBuffer bytes = ByteBuffer.allocateDirect(4 * floats).order(ByteOrder.nativeOrder());
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, bytes);
            MsModel.ms3dGetShadowColorBuffer(shadowed, 0, b);
            for (int i = 0; i < floats; i++) assertEquals(b.get(i), bytes.getFloat(4 * i));
            // New parameters took effect at the height call: a bottom corner is (0.5, 0.5, 0.5, 0.25).
            float maxGrey = 0, maxAlpha = 0;
            for (int i = 0; i < floats; i += 4) {
                maxGrey = Math.max(maxGrey, b.get(i));
                maxAlpha = Math.max(maxAlpha, b.get(i + 3));
            }
            assertTrue(maxGrey <= 0.5f && maxAlpha <= 0.25f && maxGrey > 0);
        } finally {
            MsModel.ms3dReleaseModel(plain);
            MsModel.ms3dReleaseModel(shadowed);
        }
    }

    @Test
    void aModelWithManyGroupsFillsWithinTheLocalReferenceTable() {
        // 600 groups, one triangle each: every group's local references must
        // be released as the fill goes, or -Xcheck:jni reports the overflow.
        AnimationModel m = AnimationModel.fixture();
        m.groups.clear();
        for (int g = 0; g < 600; g++) {
            AnimationModel.Group group = new AnimationModel.Group();
            group.name = "g" + g;
            group.triangles.add(g % 3);
            m.groups.add(group);
        }
        AnimationModel parsed = m.reparsed();
        long h = load(m.write(), true);
        try {
            MsModel.RenderBuffer[] rb = MsModel.newRenderBuffers(h, true, true);
            MsModel.ms3dSetFrame(h, 9);
            MsModel.ms3dSetDirtFlag(h, 1);
            MsModel.ms3dFillRenderBuffer(h, config(true, true, 1, 1), rb);
            AnimationReference ref = new AnimationReference(parsed, 9);
            for (int g = 0; g < 600; g += 97) {
                AnimationModel.Triangle tri = parsed.triangles.get(g % 3);
                double[] p = ref.position(tri.vertices[2]);
                for (int k = 0; k < 3; k++) assertEquals(p[k], rb[g].vertexBuffer.get(6 + k), 1e-4);
            }
            assertTrue(MsModel.ms3dGetSphereRadius(h) > 0, "the fill completed");
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }
}
