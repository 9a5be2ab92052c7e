// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

/**
 * MS3D (MilkShape 3D, versions 3 and 4) models in native memory.
 *
 * <p>Every method is a thin native call: the first argument is the model handle
 * that {@link #ms3dLoadModel} wrote into its {@code long[]}. A handle must be
 * released exactly once with {@link #ms3dReleaseModel}, also when the load
 * returned -1. Calls on one model must not overlap.
 *
 * <p>A frame: {@code ms3dSetFrame}, {@code ms3dSetDirtFlag(h, 1)},
 * {@code ms3dFillRenderBuffer} with one {@link RenderBuffer} per group, then
 * draw each group as independent triangles (9 position floats, 9 normal floats
 * and 6 texture-coordinate floats per triangle).
 *
 * <p>Buffers handed to the library must be direct and in native byte order;
 * {@link #newFloatBuffer} makes one. A buffer that is not direct, or is too
 * small, receives nothing.
 */
public final class MsModel {
    static {
        System.loadLibrary("model_jni");
    }

    private MsModel() {}

    /** Per-call options of loading and filling. */
    public static final class Config {
        /** Fill: also write normals. */
        public boolean enableNormal;
        /** Load: create the shadow buffers; fill: copy the skinned positions into them. */
        public boolean enableShadow;
        /** Fill: when greater than 0, factor applied to x of the skinned positions. */
        public float scaleX;
        /** Fill: when greater than 0, factor applied to y of the skinned positions. */
        public float scaleY;
    }

    /** The output buffers of one group. */
    public static final class RenderBuffer {
        /** Positions, 9 floats per triangle of the group, written by the fill. */
        public FloatBuffer vertexBuffer;
        /** Texture coordinates, 6 floats per triangle; filled by {@link #ms3dGetTextureCoordsBuffer}. */
        public FloatBuffer texCoordBuffer;
        /** Normals, 9 floats per triangle, written by the fill when {@code enableNormal}. */
        public FloatBuffer normalBuffer;
        /** Shadow positions, 9 floats per triangle; filled by {@link #ms3dGetShadowVertexBuffer}. */
        public FloatBuffer vertexShadowBuffer;
        /** Shadow colours RGBA, 12 floats per triangle; filled by {@link #ms3dGetShadowColorBuffer}. */
        public FloatBuffer colorShadowBuffer;
    }

    /**
     * A direct float buffer of {@code floats} elements in native byte order.
     *
     * @throws ArithmeticException when the size in bytes does not fit in an int
     */
    public static FloatBuffer newFloatBuffer(int floats) {
        return ByteBuffer.allocateDirect(Math.multiplyExact(floats, 4)).order(ByteOrder.nativeOrder())
                .asFloatBuffer();
    }

    /**
     * One {@link RenderBuffer} per group, sized from the model's triangle counts,
     * with texture coordinates already fetched. Normal buffers are made when
     * {@code normals}, shadow buffers when {@code shadows}.
     */
    public static RenderBuffer[] newRenderBuffers(long handle, boolean normals, boolean shadows) {
        int groups = ms3dGetNumGroups(handle);
        RenderBuffer[] buffers = new RenderBuffer[groups];
        for (int g = 0; g < groups; g++) {
            int triangles = ms3dGetNumTriangles(handle, g);
            RenderBuffer b = new RenderBuffer();
            b.vertexBuffer = newFloatBuffer(9 * triangles);
            b.texCoordBuffer = newFloatBuffer(6 * triangles);
            ms3dGetTextureCoordsBuffer(handle, g, b.texCoordBuffer);
            if (normals) b.normalBuffer = newFloatBuffer(9 * triangles);
            if (shadows) {
                b.vertexShadowBuffer = newFloatBuffer(9 * triangles);
                b.colorShadowBuffer = newFloatBuffer(12 * triangles);
            }
            buffers[g] = b;
        }
        return buffers;
    }

    /** Text of a NUL-terminated name the library wrote into {@code bytes}. */
    public static String text(byte[] bytes) {
        int n = 0;
        while (n < bytes.length && bytes[n] != 0) n++;
        return new String(bytes, 0, n, java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    /**
     * Parses an MS3D file. {@code length} is the number of valid bytes in
     * {@code data}; optional trailing sections are read only below it. The
     * handle goes into {@code handleOut[0]} before parsing, so release it even
     * when the result is -1.
     *
     * @return 0 when loaded, -1 when the file is rejected
     */
    public static native int ms3dLoadModel(int length, byte[] data, Config config, long[] handleOut);

    /** Resolves joint parents and builds bind matrices and keyframe tangents; call once after loading. */
    public static native void ms3dSetupJoints(long handle);

    /** Poses the skeleton at a frame position; a negative frame gives the bind pose. */
    public static native void ms3dSetFrame(long handle, float frame);

    /** Skins the model and writes each group's positions (and normals) while the model is dirty. */
    public static native void ms3dFillRenderBuffer(long handle, Config config, RenderBuffer[] buffers);

    /** Non-zero makes the next fill recompute the geometry. */
    public static native void ms3dSetDirtFlag(long handle, int flag);

    /** Animation frames per second. */
    public static native float ms3dGetAnimationFps(long handle);

    /** Total frames of the animation. */
    public static native int ms3dGetTotalFrames(long handle);

    /** 1 when the model has frames and joints, else 0. */
    public static native int ms3dContainsAnimation(long handle);

    /** Copies a group's shadow positions (9 floats per triangle) into a direct buffer. */
    public static native void ms3dGetShadowVertexBuffer(long handle, int group, Buffer buffer);

    /** Copies a group's shadow colours (12 floats per triangle) into a direct buffer. */
    public static native void ms3dGetShadowColorBuffer(long handle, int group, Buffer buffer);

    /** Recomputes the shadow colours for a height. */
    public static native void ms3dSetShadowHeight(long handle, float height);

    /** Sets the shadow colour and alpha factors. */
    public static native void ms3dSetShadowParameters(long handle, float colorScale, float alphaScale);

    /** Copies a group's texture coordinates (6 floats per triangle) into a direct buffer. */
    public static native void ms3dGetTextureCoordsBuffer(long handle, int group, Buffer buffer);

    /** Number of groups. */
    public static native int ms3dGetNumGroups(long handle);

    /** Number of triangles of a group; 0 for a group index outside the model. */
    public static native int ms3dGetNumTriangles(long handle, int group);

    /** Number of materials. */
    public static native int ms3dGetNumMaterials(long handle);

    /** Material index of a group as a byte (255, no material, arrives as -1). */
    public static native byte ms3dGetMaterialIndex(long handle, int group);

    /**
     * Copies one material: 4 floats each of ambient, diffuse, specular and
     * emissive (alpha is the transparency), 1 float each of shininess and
     * transparency, the mode into {@code mode[0]} and the 128 bytes of the
     * texture name field.
     */
    public static native void ms3dGetMaterial(long handle, int material, float[] ambient, float[] diffuse,
            float[] specular, float[] emissive, float[] shininess, float[] transparency, short[] mode,
            byte[] texture);

    /** Transparency mode from the model extras (0 without them). */
    public static native int ms3dGetTransparencyMode(long handle);

    /** Alpha reference from the model extras (0 without them). */
    public static native float ms3dGetAlphaRef(long handle);

    /** Bounding-sphere centre into {@code out[0..2]}. */
    public static native void ms3dGetSphereCenter(long handle, float[] out);

    /** Maximum corner of the bounds into {@code out[0..2]}. */
    public static native void ms3dGetSphereMax(long handle, float[] out);

    /** Minimum corner of the bounds into {@code out[0..2]}. */
    public static native void ms3dGetSphereMin(long handle, float[] out);

    /** Bounding-sphere radius; 0 before the first fill. */
    public static native float ms3dGetSphereRadius(long handle);

    /** Always 0; neither array is touched. */
    public static native int ms3dIntersect(long handle, float[] a, float[] b);

    /** Texture name of a group's material into {@code texture} (128 bytes); 1, or 0 when none. */
    public static native int ms3dGetGroupTexture(long handle, int group, byte[] texture);

    /** The index-th distinct texture name, terminated, into {@code texture} (129 bytes); 1, or 0 when none. */
    public static native int ms3dGetTextureInfo(long handle, int index, byte[] texture);

    /** Frees the model; the handle is dead afterwards. */
    public static native void ms3dReleaseModel(long handle);
}
