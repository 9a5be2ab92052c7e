// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.Arrays;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;

class MsModelQueryTest {
    private long handle;

    /** Ten triangles: group "body" holds triangles 0..9 with material 0, group "none" 0..1 without. */
    private long sample() {
        Ms3dTestBytes f = new Ms3dTestBytes();
        f.triangles = 10;
        f.groups.add(new Ms3dTestBytes.Group("body", 0, 10, 0));
        f.groups.add(new Ms3dTestBytes.Group("none", 0, 2, 255));
        Ms3dTestBytes.Material skin = new Ms3dTestBytes.Material().texture("skin.png");
        skin.name = "skin";
        skin.transparency = 0.25f;
        skin.shininess = 42.5f;
        skin.mode = 200;
        f.materials.add(skin);
        f.materials.add(new Ms3dTestBytes.Material().texture("hair.png"));
        f.materials.add(new Ms3dTestBytes.Material().texture("skin.png"));
        f.totalFrames = 30;
        f.joint = true;
        handle = Ms3dTestBytes.load(f.build());
        return handle;
    }

    @AfterEach
    void release() {
        if (handle != 0) MsModel.ms3dReleaseModel(handle);
        handle = 0;
    }

    private static float[] expectedTexCoords(int triangles) {
        float[] out = new float[6 * triangles];
        for (int k = 0; k < triangles; k++)
            for (int c = 0; c < 3; c++) {
                out[6 * k + 2 * c] = k + 0.25f * c;
                out[6 * k + 2 * c + 1] = -k - 0.25f * c;
            }
        return out;
    }

    private static float[] floats(FloatBuffer b, int n) {
        float[] out = new float[n];
        for (int i = 0; i < n; i++) out[i] = b.get(i);
        return out;
    }

    @Test
    void countsAndAnimationFacts() {
        long h = sample();
        assertEquals(2, MsModel.ms3dGetNumGroups(h));
        assertEquals(10, MsModel.ms3dGetNumTriangles(h, 0));
        assertEquals(2, MsModel.ms3dGetNumTriangles(h, 1));
        assertEquals(3, MsModel.ms3dGetNumMaterials(h));
        assertEquals(0, MsModel.ms3dGetMaterialIndex(h, 0));
        assertEquals(-1, MsModel.ms3dGetMaterialIndex(h, 1));
        assertEquals(24f, MsModel.ms3dGetAnimationFps(h));
        assertEquals(30, MsModel.ms3dGetTotalFrames(h));
        assertEquals(1, MsModel.ms3dContainsAnimation(h));
        assertEquals(0, MsModel.ms3dGetTransparencyMode(h));
        assertEquals(0f, MsModel.ms3dGetAlphaRef(h));
        assertEquals(0, MsModel.ms3dIntersect(h, null, null));
        MsModel.ms3dSetDirtFlag(h, 7);
    }

    private static void clear(MsModel.RenderBuffer[] buffers) {
        for (MsModel.RenderBuffer b : buffers)
            for (int i = 0; i < b.vertexBuffer.capacity(); i++) b.vertexBuffer.put(i, -7f);
    }

    /** Any non-zero dirt flag, 7 included, makes the next fill write; 0 makes it write nothing. */
    @Test
    void theDirtFlagValueDecidesWhetherTheNextFillWrites() {
        long h = sample();
        MsModel.ms3dSetFrame(h, -1f);  // bind pose: the positions as loaded
        MsModel.Config config = new MsModel.Config();
        MsModel.RenderBuffer[] buffers = MsModel.newRenderBuffers(h, false, false);
        float[] corners = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        float[] expected = new float[9 * 10];
        for (int k = 0; k < 10; k++) System.arraycopy(corners, 0, expected, 9 * k, 9);
        float[] untouched = new float[9 * 10];
        Arrays.fill(untouched, -7f);

        MsModel.ms3dFillRenderBuffer(h, config, buffers);  // clears the flag set by the load
        for (int flag : new int[] {0, 7, 0, 1}) {
            clear(buffers);
            MsModel.ms3dSetDirtFlag(h, flag);
            MsModel.ms3dFillRenderBuffer(h, config, buffers);
            assertArrayEquals(flag != 0 ? expected : untouched, floats(buffers[0].vertexBuffer, 90), "flag " + flag);
            // Whichever way, the flag is 0 now: another fill writes nothing.
            clear(buffers);
            MsModel.ms3dFillRenderBuffer(h, config, buffers);
            assertArrayEquals(untouched, floats(buffers[0].vertexBuffer, 90), "after flag " + flag);
        }
    }

    @Test
    void groupIndicesOutsideTheModelGiveZeroAndWriteNothing() {
        long h = sample();
        FloatBuffer buffer = Ms3dTestBytes.direct(60, -1f);
        byte[] texture = new byte[128];
        Arrays.fill(texture, (byte) 9);
        for (int group : new int[] {-1, 2, 1000, Integer.MIN_VALUE}) {
            assertEquals(0, MsModel.ms3dGetNumTriangles(h, group));
            assertEquals(0, MsModel.ms3dGetMaterialIndex(h, group));
            assertEquals(0, MsModel.ms3dGetGroupTexture(h, group, texture));
            MsModel.ms3dGetTextureCoordsBuffer(h, group, buffer);
        }
        for (int i = 0; i < 60; i++) assertEquals(-1f, buffer.get(i));
        for (byte b : texture) assertEquals(9, b);
    }

    @Test
    void textureCoordinatesFillExactlySixFloatsPerTriangle() {
        long h = sample();
        FloatBuffer buffer = Ms3dTestBytes.direct(61, -1f);
        MsModel.ms3dGetTextureCoordsBuffer(h, 0, buffer);
        assertArrayEquals(expectedTexCoords(10), floats(buffer, 60));
        assertEquals(-1f, buffer.get(60), "nothing past the group's 60 floats");
        assertEquals(0, buffer.position());
        assertEquals(61, buffer.limit());
        // A direct ByteBuffer is measured in bytes.
        ByteBuffer bytes = ByteBuffer.allocateDirect(48).order(ByteOrder.nativeOrder());
        MsModel.ms3dGetTextureCoordsBuffer(h, 1, bytes);
        assertArrayEquals(expectedTexCoords(2), floats(bytes.asFloatBuffer(), 12));
    }

    @Test
    void aBufferOfAnotherElementTypeIsMeasuredInBytes() {
        long h = sample();
        // Group 1 has 2 triangles: 12 floats, 48 bytes. Views of 48 bytes of
        // every element size receive them; views of 44 bytes receive nothing.
        for (int bytes : new int[] {48, 44}) {
            ByteBuffer[] storage = new ByteBuffer[6];
            Buffer[] views = new Buffer[6];
            for (int i = 0; i < 6; i++)
                storage[i] = ByteBuffer.allocateDirect(bytes).order(ByteOrder.nativeOrder());
            views[0] = storage[0].asShortBuffer();
            views[1] = storage[1].asCharBuffer();
            views[2] = storage[2].asIntBuffer();
            views[3] = storage[3].asLongBuffer();
            views[4] = storage[4].asDoubleBuffer();
            views[5] = storage[5];
            for (int i = 0; i < 6; i++) {
                MsModel.ms3dGetTextureCoordsBuffer(h, 1, views[i]);
                String kind = views[i].getClass().getSimpleName() + " of " + bytes + " bytes";
                if (bytes == 48) {
                    assertArrayEquals(expectedTexCoords(2), floats(storage[i].asFloatBuffer(), 12), kind);
                } else {
                    for (int b = 0; b < bytes; b++) assertEquals(0, storage[i].get(b), kind);
                }
            }
        }
    }

    @Test
    void aBufferThatIsNotDirectOrTooSmallReceivesNothing() {
        long h = sample();
        FloatBuffer heap = FloatBuffer.allocate(60);
        MsModel.ms3dGetTextureCoordsBuffer(h, 0, heap);
        for (int i = 0; i < 60; i++) assertEquals(0f, heap.get(i));
        FloatBuffer small = Ms3dTestBytes.direct(59, -1f);
        MsModel.ms3dGetTextureCoordsBuffer(h, 0, small);
        for (int i = 0; i < 59; i++) assertEquals(-1f, small.get(i));
        ByteBuffer smallBytes = ByteBuffer.allocateDirect(60).order(ByteOrder.nativeOrder());
        MsModel.ms3dGetTextureCoordsBuffer(h, 0, smallBytes); // 60 bytes hold 15 floats, not 60
        for (int i = 0; i < 60; i++) assertEquals(0, smallBytes.get(i));
        MsModel.ms3dGetTextureCoordsBuffer(h, 0, null);
    }

    @Test
    void materialMatchesTheFile() {
        long h = sample();
        float[] a = new float[4], d = new float[4], s = new float[4], e = new float[4];
        float[] shininess = new float[1], transparency = new float[1];
        short[] mode = new short[1];
        byte[] texture = new byte[128];
        Arrays.fill(texture, (byte) 7);
        MsModel.ms3dGetMaterial(h, 0, a, d, s, e, shininess, transparency, mode, texture);
        // Alpha is the transparency.
        assertArrayEquals(new float[] {0.1f, 0.2f, 0.3f, 0.25f}, a);
        assertArrayEquals(new float[] {0.4f, 0.5f, 0.6f, 0.25f}, d);
        assertArrayEquals(new float[] {0.7f, 0.8f, 0.9f, 0.25f}, s);
        assertArrayEquals(new float[] {0f, 0.05f, 0.1f, 0.25f}, e);
        assertEquals(42.5f, shininess[0]);
        assertEquals(0.25f, transparency[0]);
        assertEquals(200, mode[0], "the mode byte arrives unsigned");
        assertEquals("skin.png", MsModel.text(texture));
        for (int i = "skin.png".length(); i < 128; i++) assertEquals(0, texture[i], "field padding at " + i);
    }

    @Test
    void materialOutsideTheModelOrShortArraysWriteNothing() {
        long h = sample();
        float[] a = {-1, -1, -1, -1};
        float[] one = {-1};
        short[] mode = {-1};
        byte[] texture = new byte[128];
        for (int material : new int[] {-1, 3, 255}) {
            MsModel.ms3dGetMaterial(h, material, a, a.clone(), a.clone(), a.clone(), one, one.clone(), mode, texture);
        }
        float[] shortColour = {-1, -1, -1};
        MsModel.ms3dGetMaterial(h, 0, a, shortColour, a.clone(), a.clone(), one, one.clone(), mode, texture);
        MsModel.ms3dGetMaterial(h, 0, a, a.clone(), a.clone(), a.clone(), one, one.clone(), mode, new byte[127]);
        MsModel.ms3dGetMaterial(h, 0, a, a.clone(), a.clone(), a.clone(), one, new float[0], mode, texture);
        assertArrayEquals(new float[] {-1, -1, -1, -1}, a);
        assertArrayEquals(new float[] {-1, -1, -1}, shortColour);
        assertEquals(-1f, one[0]);
        assertEquals(-1, mode[0]);
        assertEquals(0, texture[0]);
    }

    @Test
    void groupTexture() {
        long h = sample();
        byte[] texture = new byte[128];
        assertEquals(1, MsModel.ms3dGetGroupTexture(h, 0, texture));
        assertEquals("skin.png", MsModel.text(texture));
        byte[] other = new byte[128];
        assertEquals(0, MsModel.ms3dGetGroupTexture(h, 1, other), "material index 255 names no material");
        byte[] small = new byte[127];
        assertEquals(0, MsModel.ms3dGetGroupTexture(h, 0, small));
        assertEquals(0, small[0]);
    }

    @Test
    void distinctTexturesInOrderOfFirstUse() {
        long h = sample();
        byte[] texture = new byte[129];
        assertEquals(1, MsModel.ms3dGetTextureInfo(h, 0, texture));
        assertEquals("skin.png", MsModel.text(texture));
        assertEquals(1, MsModel.ms3dGetTextureInfo(h, 1, texture));
        assertEquals("hair.png", MsModel.text(texture));
        Arrays.fill(texture, (byte) 5);
        assertEquals(0, MsModel.ms3dGetTextureInfo(h, 2, texture));
        assertEquals(5, texture[0], "an index past the list leaves the array as it was");
        assertEquals(1, MsModel.ms3dGetTextureInfo(h, -1, texture));
        assertEquals("skin.png", MsModel.text(texture));
        // The name and its terminator must fit.
        byte[] exact = new byte[9];
        Arrays.fill(exact, (byte) 5);
        assertEquals(1, MsModel.ms3dGetTextureInfo(h, 1, exact));
        assertEquals("hair.png", MsModel.text(exact));
        assertEquals(0, exact[8]);
        byte[] tooSmall = new byte[8];
        assertEquals(0, MsModel.ms3dGetTextureInfo(h, 1, tooSmall));
        assertEquals(0, tooSmall[0]);
    }

    @Test
    void boundsBeforeTheFirstFill() {
        long h = sample();
        float[] v = new float[3];
        MsModel.ms3dGetSphereMin(h, v);
        assertArrayEquals(new float[] {65535f, 65535f, 65535f}, v);
        MsModel.ms3dGetSphereMax(h, v);
        assertArrayEquals(new float[] {-65535f, -65535f, -65535f}, v);
        MsModel.ms3dGetSphereCenter(h, v);
        assertArrayEquals(new float[] {0f, 0f, 0f}, v);
        assertEquals(0f, MsModel.ms3dGetSphereRadius(h));
        float[] small = {-1f, -1f};
        MsModel.ms3dGetSphereMin(h, small);
        assertArrayEquals(new float[] {-1f, -1f}, small, "an array below 3 floats receives nothing");
    }

    @Test
    void aModelWithJointsButNoFramesHasNoAnimation() {
        Ms3dTestBytes f = new Ms3dTestBytes();
        f.joint = true;
        f.totalFrames = 0;
        handle = Ms3dTestBytes.load(f.build());
        assertEquals(0, MsModel.ms3dContainsAnimation(handle));
        MsModel.ms3dReleaseModel(handle);
        f.joint = false;
        f.totalFrames = 30;
        handle = Ms3dTestBytes.load(f.build());
        assertEquals(0, MsModel.ms3dContainsAnimation(handle));
    }
}
