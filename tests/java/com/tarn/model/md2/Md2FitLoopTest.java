// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.md2;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.Test;

/** The fit-to-size fill, the region quad, the key vertex and the frame search on a real file. */
class Md2FitLoopTest {
    static final float WIDTH = 2.0f, HEIGHT = 3.0f;

    static float[] frameMin(Md2FrameLoopTest.RawMd2 raw, int f) {
        float[] min = {65535, 65535, 65535};
        for (int v = 0; v < raw.numVertices; v++) {
            float[] p = raw.position(f, v);
            for (int c = 0; c < 3; c++) min[c] = Math.min(min[c], p[c]);
        }
        return min;
    }

    static float[] frameMax(Md2FrameLoopTest.RawMd2 raw, int f) {
        float[] max = {-65535, -65535, -65535};
        for (int v = 0; v < raw.numVertices; v++) {
            float[] p = raw.position(f, v);
            for (int c = 0; c < 3; c++) max[c] = Math.max(max[c], p[c]);
        }
        return max;
    }

    static MdModel.Config fitConfig() {
        MdModel.Config config = new MdModel.Config();
        config.enableShadow = true;
        config.enableNormal = true;
        config.enableBack = true;
        config.init = true;
        config.width = WIDTH;
        config.height = HEIGHT;
        config.scale = 1.0f;
        return config;
    }

    @Test
    void fitModeFrameLoopWithShadowsAndBackNormals() throws IOException {
        byte[] data = Md2FrameLoopTest.realFile("sydney.md2");
        Md2FrameLoopTest.RawMd2 raw = new Md2FrameLoopTest.RawMd2(data);
        MdModel.Config config = fitConfig();
        long h = Md2FrameLoopTest.load(data, config);
        try {
            MdModel.RenderBuffer rb = MdModel.newRenderBuffer(h);
            float[] min0 = frameMin(raw, 0), max0 = frameMax(raw, 0);
            float sx = WIDTH / (max0[0] - min0[0]);
            float sy = HEIGHT / (max0[1] - min0[1]);
            for (float frame = 0; frame < raw.numFrames; frame += 3.25f) {
                MdModel.md2SetFrame(h, frame);
                MdModel.md2SetDirtFlag(h, true);
                MdModel.md2FillRenderBufferII(h, config, rb);
                int i = (int) frame;
                float t = (1.0f - frame) + (float) i;
                boolean blended = i + 1 < raw.numFrames;
                float plane = frameMin(raw, i)[1];
                if (blended) plane = t * plane + (1.0f - t) * frameMin(raw, i + 1)[1];
                plane = plane * sy;
                for (int tri = 0; tri < raw.numTriangles; tri++) {
                    for (int k = 0; k < 3; k++) {
                        int v = raw.corner(tri, k);
                        float[] p = raw.position(i, v);
                        if (blended) {
                            float[] a = p, b = raw.position(i + 1, v);
                            p = new float[3];
                            for (int c = 0; c < 3; c++) p[c] = b[c] + t * (a[c] - b[c]);
                        }
                        float[] e = {sx * p[0], sy * p[1], sx * p[2]};
                        int at = 9 * tri + 3 * k;
                        for (int c = 0; c < 3; c++) assertEquals(e[c], rb.vertexBuffer.get(at + c), "frame " + frame);
                        assertEquals(e[0], rb.vertexShadowBuffer.get(at));
                        assertEquals((plane + plane) - e[1], rb.vertexShadowBuffer.get(at + 1));
                        assertEquals(e[2], rb.vertexShadowBuffer.get(at + 2));
                        for (int c = 0; c < 3; c++) {
                            assertEquals(-rb.normalBuffer.get(at + c), rb.normalBackBuffer.get(at + c));
                        }
                    }
                }
                // init: the sphere follows the fitted box of the current frame.
                float[] centre = new float[3];
                MdModel.md2GetSphereCenter(h, centre);
                assertTrue(MdModel.md2GetSphereRadius(h) > 0);
                assertTrue(Math.abs(centre[0]) < 4 * WIDTH && Math.abs(centre[1]) < 4 * HEIGHT);
            }

            // Clean: nothing at all is read from Java, not even the Config.
            MdModel.md2FillRenderBufferII(h, null, new MdModel.RenderBuffer());
            // Dirty with a missing stream: returns at once and stays dirty.
            MdModel.md2SetFrame(h, 0.0f);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.RenderBuffer partial = new MdModel.RenderBuffer();
            partial.vertexBuffer = MdModel.newFloatBuffer(9 * raw.numTriangles);
            MdModel.md2FillRenderBufferII(h, config, partial);
            assertEquals(0.0f, Md2FrameLoopTest.sum(partial.vertexBuffer));
            MdModel.md2FillRenderBufferII(h, config, rb);
            float a = raw.position(0, raw.corner(0, 0))[0], b = raw.position(1, raw.corner(0, 0))[0];
            assertEquals(sx * (b + 1.0f * (a - b)), rb.vertexBuffer.get(0));

            // A shadow buffer one float short receives nothing; the other
            // streams are still written.
            MdModel.md2SetFrame(h, 2.0f);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.RenderBuffer shortShadow = MdModel.newRenderBuffer(h);
            shortShadow.vertexShadowBuffer = MdModel.newFloatBuffer(9 * raw.numTriangles - 1);
            MdModel.md2FillRenderBufferII(h, config, shortShadow);
            assertEquals(0.0f, Md2FrameLoopTest.sum(shortShadow.vertexShadowBuffer));
            assertTrue(Md2FrameLoopTest.sum(shortShadow.vertexBuffer) > 0);
            assertTrue(Md2FrameLoopTest.sum(shortShadow.normalBackBuffer) > 0);
        } finally {
            MdModel.md2ReleaseModel(h);
        }
    }

    @Test
    void regionQuadAfterAFitFill() throws IOException {
        byte[] data = Md2FrameLoopTest.realFile("faerie.md2");
        Md2FrameLoopTest.RawMd2 raw = new Md2FrameLoopTest.RawMd2(data);
        MdModel.Config config = fitConfig();
        long h = Md2FrameLoopTest.load(data, config);
        try {
            // Buffers that cannot take 18 floats receive nothing.
            FloatBuffer heap = FloatBuffer.allocate(18);
            MdModel.md2GetRegionVertexBuffer(h, heap);
            assertEquals(0.0f, Md2FrameLoopTest.sum(heap));
            FloatBuffer small = MdModel.newFloatBuffer(17);
            MdModel.md2GetRegionVertexBuffer(h, small);
            MdModel.md2GetRegionNormalBuffer(h, small);
            assertEquals(0.0f, Md2FrameLoopTest.sum(small));

            MdModel.RenderBuffer rb = MdModel.newRenderBuffer(h);
            MdModel.md2SetFrame(h, 10.5f);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.md2FillRenderBufferII(h, config, rb);
            FloatBuffer quad = MdModel.newFloatBuffer(18);
            MdModel.md2GetRegionVertexBuffer(h, quad);
            float[] first = new float[18];
            quad.get(0, first);
            MdModel.md2GetRegionVertexBuffer(h, quad);
            float[] again = new float[18];
            quad.get(0, again);
            assertArrayEquals(first, again, "stable between fills");
            // Two triangles over four corners: entries 1 and 3 are corner 1,
            // entries 2 and 5 corner 3.
            for (int c = 0; c < 3; c++) {
                assertEquals(first[3 + c], first[9 + c]);
                assertEquals(first[6 + c], first[15 + c]);
            }
            // Each corner is a frame-0 vertex mapped into fit space and pushed
            // outward from the sphere centre.
            float[] min0 = frameMin(raw, 0), max0 = frameMax(raw, 0);
            float rx = max0[0] - min0[0], ry = max0[1] - min0[1];
            float[] centre = new float[3];
            MdModel.md2GetSphereCenter(h, centre);
            for (int e = 0; e < 6; e++) {
                boolean found = false;
                for (int v = 0; v < raw.numVertices && !found; v++) {
                    float[] p = raw.position(0, v);
                    float x = ((p[0] / rx) * WIDTH) * 1.1f - centre[0] * 0.1f;
                    float y = ((p[1] / ry) * HEIGHT) * 1.1f - centre[1] * 0.1f;
                    float z = (((p[2] / rx) * WIDTH) * 1.1f + centre[2] * 0.1f) + (HEIGHT * -1.2071067f) * 0.1f;
                    found = x == first[3 * e] && y == first[3 * e + 1] && z == first[3 * e + 2];
                }
                assertTrue(found, "entry " + e + " is a mapped frame-0 vertex");
            }
            FloatBuffer normals = MdModel.newFloatBuffer(18);
            MdModel.md2GetRegionNormalBuffer(h, normals);
            for (int e = 0; e < 6; e++) {
                float nx = normals.get(3 * e), ny = normals.get(3 * e + 1), nz = normals.get(3 * e + 2);
                assertEquals(1.0f, nx * nx + ny * ny + nz * nz, 1e-5f);
            }
        } finally {
            MdModel.md2ReleaseModel(h);
        }
    }

    @Test
    void keyPositionAndFrameSearch() throws IOException {
        byte[] data = Md2FrameLoopTest.realFile("faerie.md2");
        Md2FrameLoopTest.RawMd2 raw = new Md2FrameLoopTest.RawMd2(data);
        long h = Md2FrameLoopTest.load(data, new MdModel.Config());
        try {
            MdModel.md2SetKeyVertex(h, 0);
            MdModel.md2SetKeyPosition(h, 0.5f, 1.0f);
            float frame = MdModel.md2GetCurrentFrames(h);
            MdModel.md2SetKeyPosition(h, 0.5f, 123.0f);
            assertEquals(frame, MdModel.md2GetCurrentFrames(h), "the second float is ignored");
            assertTrue(frame >= 0 && frame <= raw.numFrames - 1, "frame " + frame);

            // Least y at frame 0, against the raw bytes; the later vertex wins ties.
            int[] out = {-1};
            float least = MdModel.md2GetMinCoordinate(h, 0.0f, 1, out);
            assertEquals(frameMin(raw, 0)[1], least);
            assertEquals(least, raw.position(0, out[0])[1]);
            for (int v = out[0] + 1; v < raw.numVertices; v++) assertTrue(raw.position(0, v)[1] > least);
            float greatest = MdModel.md2GetMaxCoordinate(h, raw.numFrames - 1 + 0.5f, 0, out);
            assertEquals(frameMax(raw, raw.numFrames - 1)[0], greatest);
            out[0] = 9;
            assertEquals(0.0f, MdModel.md2GetMaxCoordinate(h, 1.0f, 3, out));
            assertEquals(0, out[0]);

            // A vertex's x at frame 7 is reached at frame 7 or next to it.
            float x7 = raw.position(7, 0)[0];
            float found = MdModel.md2GetFrame(h, 0, 0, x7);
            assertTrue(Float.isFinite(found));
            assertEquals(0.0f, MdModel.md2GetFrame(h, 3, 0, x7));
            assertEquals(0.0f, MdModel.md2GetFrame(h, 0, raw.numVertices, x7));
            assertEquals(0.0f, MdModel.md2GetFrame(h, 0, -1, x7));
        } finally {
            MdModel.md2ReleaseModel(h);
        }
    }
}
