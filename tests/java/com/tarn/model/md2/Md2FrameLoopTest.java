// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.md2;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/** A real MD2 file driven through the library as an app drives it. */
class Md2FrameLoopTest {
    /** Frames of a standard MD2 file decoded here, independently of the library. */
    static final class RawMd2 {
        final ByteBuffer b;
        final int skinWidth, skinHeight, numVertices, numTriangles, numFrames, offTex, offTris, offFrames;

        RawMd2(byte[] data) {
            b = ByteBuffer.wrap(data).order(ByteOrder.LITTLE_ENDIAN);
            skinWidth = b.getInt(8);
            skinHeight = b.getInt(12);
            numVertices = b.getInt(24);
            numTriangles = b.getInt(32);
            numFrames = b.getInt(40);
            offTex = b.getInt(48);
            offTris = b.getInt(52);
            offFrames = b.getInt(56);
        }

        int frameSize() {
            return 40 + 4 * numVertices;
        }

        /** Position of vertex v in frame f, library axes (X, Z, -Y). */
        float[] position(int f, int v) {
            int base = offFrames + f * frameSize();
            float[] file = new float[3];
            for (int k = 0; k < 3; k++) {
                float scale = b.getFloat(base + 4 * k);
                float translate = b.getFloat(base + 12 + 4 * k);
                file[k] = translate + scale * (float) (b.get(base + 40 + 4 * v + k) & 0xFF);
            }
            return new float[] {file[0], file[2], -file[1]};
        }

        int corner(int t, int k) {
            return b.getShort(offTris + 12 * t + 2 * k) & 0xFFFF;
        }

        int texCorner(int t, int k) {
            return b.getShort(offTris + 12 * t + 6 + 2 * k) & 0xFFFF;
        }
    }

    static byte[] realFile(String name) throws IOException {
        return Files.readAllBytes(Path.of(System.getProperty("model.system"), "MD2", name));
    }

    static long load(byte[] data, MdModel.Config config) {
        long[] handle = new long[1];
        assertEquals(0, MdModel.md2LoadModel(0, data, config, handle));
        assertNotEquals(0, handle[0]);
        return handle[0];
    }

    @Test
    void frameLoopWithShadowsOnARealFile() throws IOException {
        byte[] data = realFile("faerie.md2");
        RawMd2 raw = new RawMd2(data);
        MdModel.Config config = new MdModel.Config();
        config.enableShadow = true;
        config.enableNormal = true;
        long h = load(data, config);
        try {
            assertEquals(raw.numTriangles, MdModel.md2GetNumTriangles(h));
            assertEquals(raw.numFrames, MdModel.md2GetTotalFrames(h));
            assertEquals(0.0f, MdModel.md2GetSphereRadius(h));
            MdModel.RenderBuffer rb = MdModel.newRenderBuffer(h);

            // Texture coordinates: s / skin width, t / skin height per corner.
            for (int t = 0; t < raw.numTriangles; t += 97) {
                for (int k = 0; k < 3; k++) {
                    int tc = raw.texCorner(t, k);
                    float u = (float) raw.b.getShort(raw.offTex + 4 * tc) / (float) raw.skinWidth;
                    float v = (float) raw.b.getShort(raw.offTex + 4 * tc + 2) / (float) raw.skinHeight;
                    assertEquals(u, rb.texCoordBuffer.get(6 * t + 2 * k));
                    assertEquals(v, rb.texCoordBuffer.get(6 * t + 2 * k + 1));
                }
            }
            // Shadow colours: grey levels with alpha = grey / 0.8, at most the
            // bottom values, the lowest corner of frame 0 at full strength.
            float maxGrey = 0;
            for (int c = 0; c < 3 * raw.numTriangles; c++) {
                float r = rb.colorShadowBuffer.get(4 * c);
                assertEquals(r, rb.colorShadowBuffer.get(4 * c + 1));
                assertEquals(r, rb.colorShadowBuffer.get(4 * c + 2));
                assertEquals(r / 0.8f, rb.colorShadowBuffer.get(4 * c + 3), 1e-6f);
                assertTrue(r >= 0 && r <= 0.8f, "colour " + r);
                maxGrey = Math.max(maxGrey, r);
            }
            assertEquals(0.8f, maxGrey, 1e-6f);

            float[] previousCenter = null;
            for (float frame = 0; frame < raw.numFrames; frame += 2.5f) {
                MdModel.md2SetFrame(h, frame);
                assertEquals(frame, MdModel.md2GetCurrentFrames(h));
                MdModel.md2SetDirtFlag(h, true);
                MdModel.md2FillRenderBuffer(h, config, rb);
                int i = (int) frame;
                float t = (1.0f - frame) + (float) i;
                boolean blended = i + 1 < raw.numFrames;
                for (int tri = 0; tri < raw.numTriangles; tri++) {
                    for (int k = 0; k < 3; k++) {
                        int v = raw.corner(tri, k);
                        float[] a = raw.position(i, v);
                        float[] e = a;
                        if (blended) {
                            float[] b = raw.position(i + 1, v);
                            e = new float[3];
                            for (int c = 0; c < 3; c++) e[c] = b[c] + t * (a[c] - b[c]);
                        }
                        for (int c = 0; c < 3; c++) {
                            assertEquals(e[c], rb.vertexBuffer.get(9 * tri + 3 * k + c), "frame " + frame);
                        }
                        float nx = rb.normalBuffer.get(9 * tri + 3 * k);
                        float ny = rb.normalBuffer.get(9 * tri + 3 * k + 1);
                        float nz = rb.normalBuffer.get(9 * tri + 3 * k + 2);
                        float len = nx * nx + ny * ny + nz * nz;
                        if (frame == i) assertEquals(1.0f, len, 1e-5f, "normal length at a whole frame");
                    }
                }
                float[] center = new float[3];
                MdModel.md2GetSphereCenter(h, center);
                assertTrue(MdModel.md2GetSphereRadius(h) > 0);
                previousCenter = center;
            }
            assertTrue(previousCenter != null);

            // A clean model writes nothing, whatever the frame.
            float before = rb.vertexBuffer.get(0);
            MdModel.md2SetFrame(h, 1.5f);
            MdModel.md2FillRenderBuffer(h, config, rb);
            assertEquals(before, rb.vertexBuffer.get(0));

            // Changed shadow settings reach Java on the next fetch.
            MdModel.md2SetShadowParameters(h, 0.5f, 0.6f);
            MdModel.md2GetShadowColorBuffer(h, rb.colorShadowBuffer);
            float maxAlpha = 0;
            for (int c = 0; c < 3 * raw.numTriangles; c++) maxAlpha = Math.max(maxAlpha, rb.colorShadowBuffer.get(4 * c + 3));
            assertEquals(0.6f, maxAlpha, 1e-6f);
        } finally {
            MdModel.md2ReleaseModel(h);
        }
    }

    @Test
    void buffersThatAreNotDirectOrTooSmallReceiveNothing() throws IOException {
        MdModel.Config config = new MdModel.Config();
        long h = load(realFile("sydney.md2"), config);
        try {
            int n = MdModel.md2GetNumTriangles(h);
            FloatBuffer heap = FloatBuffer.allocate(6 * n);
            MdModel.md2GetTextureCoordsBuffer(h, heap);
            assertEquals(0.0f, sum(heap));
            FloatBuffer small = MdModel.newFloatBuffer(6 * n - 1);
            MdModel.md2GetTextureCoordsBuffer(h, small);
            assertEquals(0.0f, sum(small));
            // A direct byte buffer counts its room in bytes.
            ByteBuffer bytes = ByteBuffer.allocateDirect(6 * n).order(ByteOrder.nativeOrder());
            MdModel.md2GetTextureCoordsBuffer(h, bytes);
            assertEquals(0.0f, sum(bytes.asFloatBuffer()));
            ByteBuffer enough = ByteBuffer.allocateDirect(24 * n).order(ByteOrder.nativeOrder());
            MdModel.md2GetTextureCoordsBuffer(h, enough);
            FloatBuffer right = MdModel.newFloatBuffer(6 * n);
            MdModel.md2GetTextureCoordsBuffer(h, right);
            for (int i = 0; i < 6 * n; i++) assertEquals(right.get(i), enough.asFloatBuffer().get(i));
            assertTrue(sum(right) > 0);

            // Loaded without shadows: no colours to copy.
            FloatBuffer colours = MdModel.newFloatBuffer(12 * n);
            MdModel.md2GetShadowColorBuffer(h, colours);
            assertEquals(0.0f, sum(colours));

            // A fill into a too small vertex buffer writes nothing but still
            // blends and clears the dirt flag; a null field changes nothing.
            MdModel.RenderBuffer rb = new MdModel.RenderBuffer();
            MdModel.md2FillRenderBuffer(h, config, rb);  // null vertexBuffer: returns at once
            rb.vertexBuffer = MdModel.newFloatBuffer(9 * n - 1);
            MdModel.md2FillRenderBuffer(h, config, rb);
            assertEquals(0.0f, sum(rb.vertexBuffer));
            rb.vertexBuffer = MdModel.newFloatBuffer(9 * n);
            MdModel.md2FillRenderBuffer(h, config, rb);
            assertEquals(0.0f, sum(rb.vertexBuffer), "the dirt flag was cleared by the previous fill");
            MdModel.md2SetDirtFlag(h, true);
            MdModel.md2FillRenderBuffer(h, config, rb);
            assertNotEquals(0.0f, sum(rb.vertexBuffer));

            // A sphere array shorter than three elements is left alone.
            float[] two = {5, 5};
            MdModel.md2GetSphereCenter(h, two);
            assertArrayEquals(new float[] {5, 5}, two);
        } finally {
            MdModel.md2ReleaseModel(h);
        }
    }

    @Test
    void rejectedFilesStillHandBackAHandle() throws IOException {
        byte[] data = realFile("faerie.md2");
        RawMd2 raw = new RawMd2(data);
        int framesEnd = raw.offFrames + raw.numFrames * raw.frameSize();
        byte[][] bad = {new byte[0], Arrays.copyOf(data, 1000), Arrays.copyOf(data, framesEnd - 1)};
        MdModel.Config config = new MdModel.Config();
        config.enableShadow = true;
        for (byte[] b : bad) {
            long[] handle = new long[1];
            assertEquals(-1, MdModel.md2LoadModel(0, b, config, handle));
            assertNotEquals(0, handle[0]);
            MdModel.md2ReleaseModel(handle[0]);
        }
        // Up to the end of the last frame is enough (the GL commands are not read).
        MdModel.md2ReleaseModel(load(Arrays.copyOf(data, framesEnd), config));
        config.regionFrame = raw.numFrames;  // one past the last frame
        long[] handle = new long[1];
        assertEquals(-1, MdModel.md2LoadModel(0, data, config, handle));
        MdModel.md2ReleaseModel(handle[0]);
    }

    static float sum(FloatBuffer b) {
        float s = 0;
        for (int i = 0; i < b.capacity(); i++) s += Math.abs(b.get(i));
        return s;
    }
}
