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
 *
 * <p>A null object argument (Config, RenderBuffer array, array or buffer)
 * makes a method do nothing and give its failure value: -1 for the loader
 * (which then allocates nothing and writes no handle), 0 for the methods
 * that answer 1 or 0.
 *
 * <p>Coordinates: positions are those of the file, right-handed with Y up;
 * front faces wind counter-clockwise seen from outside, and the normals point
 * outwards. Texture coordinates (s, t) are as stored: (0, 0) is the top-left
 * corner of the texture image and t grows downwards.
 *
 * <p>Threads: calls on one model must not overlap, and none may run during or
 * after its release; different models may be used on different threads, and
 * loads on different threads are independent.
 *
 * <p>{@link com.tarn.model.Ms3dModel} wraps these calls in an object that
 * owns its handle and buffers, checks its arguments and plays the animation by
 * time.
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
     * @param floats the number of floats the buffer holds
     * @return a new buffer, position 0, limit and capacity {@code floats}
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
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param normals whether to make the normal buffers
     * @param shadows whether to make the shadow position and colour buffers
     * @return the buffers, index g for group g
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

    /**
     * Text of a NUL-terminated name the library wrote into {@code bytes}.
     *
     * @param bytes the bytes, read up to the first 0 or the end
     * @return the text, decoded as ISO-8859-1
     */
    public static String text(byte[] bytes) {
        int n = 0;
        while (n < bytes.length && bytes[n] != 0) n++;
        return new String(bytes, 0, n, java.nio.charset.StandardCharsets.ISO_8859_1);
    }

    /**
     * Parses an MS3D file. {@code length} is the number of valid bytes in
     * {@code data}; optional trailing sections are read only below it. The
     * handle goes into {@code handleOut[0]} before parsing, so release it even
     * when the result is -1. A null argument, or a {@code handleOut} without an
     * element, gives -1 with no handle written.
     *
     * @param length the number of valid bytes in {@code data}
     * @param data the file
     * @param config its {@code enableShadow} makes the shadow buffers
     * @param handleOut receives the model handle in element 0
     * @return 0 when loaded, -1 when the file is rejected
     */
    public static native int ms3dLoadModel(int length, byte[] data, Config config, long[] handleOut);

    /**
     * Resolves joint parents and builds bind matrices and keyframe tangents;
     * call once after loading.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     */
    public static native void ms3dSetupJoints(long handle);

    /**
     * Poses the skeleton at a frame position; a negative frame gives the bind pose.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param frame the frame position, from 0 to the total frames
     */
    public static native void ms3dSetFrame(long handle, float frame);

    /**
     * Skins the model and writes each group's positions (and normals) while
     * the model is dirty, then clears the dirt flag.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param config {@code enableNormal}, {@code enableShadow}, {@code scaleX} and {@code scaleY}
     * @param buffers one RenderBuffer per group, in group order
     */
    public static native void ms3dFillRenderBuffer(long handle, Config config, RenderBuffer[] buffers);

    /**
     * Sets the dirt flag; non-zero makes the next fill recompute the geometry.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param flag the new flag, stored unchanged
     */
    public static native void ms3dSetDirtFlag(long handle, int flag);

    /**
     * Animation frames per second.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the file's frames per second
     */
    public static native float ms3dGetAnimationFps(long handle);

    /**
     * Total frames of the animation.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the file's total frames
     */
    public static native int ms3dGetTotalFrames(long handle);

    /**
     * Whether the model has an animation.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return 1 when the model has frames and joints, else 0
     */
    public static native int ms3dContainsAnimation(long handle);

    /**
     * Copies a group's shadow positions (9 floats per triangle) into a direct buffer.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index, 0 to the number of groups - 1
     * @param buffer a direct buffer in native byte order
     */
    public static native void ms3dGetShadowVertexBuffer(long handle, int group, Buffer buffer);

    /**
     * Copies a group's shadow colours (12 floats per triangle) into a direct buffer.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index, 0 to the number of groups - 1
     * @param buffer a direct buffer in native byte order
     */
    public static native void ms3dGetShadowColorBuffer(long handle, int group, Buffer buffer);

    /**
     * Recomputes the shadow colours for a height.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param height the fraction of the model's height where the shadow ends
     */
    public static native void ms3dSetShadowHeight(long handle, float height);

    /**
     * Sets the shadow colour and alpha factors, used from the next
     * {@link #ms3dSetShadowHeight}.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param colorScale grey level at the floor
     * @param alphaScale alpha at the floor
     */
    public static native void ms3dSetShadowParameters(long handle, float colorScale, float alphaScale);

    /**
     * Copies a group's texture coordinates (6 floats per triangle) into a direct buffer.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index, 0 to the number of groups - 1
     * @param buffer a direct buffer in native byte order
     */
    public static native void ms3dGetTextureCoordsBuffer(long handle, int group, Buffer buffer);

    /**
     * Number of groups.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the group count
     */
    public static native int ms3dGetNumGroups(long handle);

    /**
     * Number of triangles of a group.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index
     * @return the group's triangle count; 0 for a group index outside the model
     */
    public static native int ms3dGetNumTriangles(long handle, int group);

    /**
     * Number of materials.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the material count
     */
    public static native int ms3dGetNumMaterials(long handle);

    /**
     * Material index of a group.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index, 0 to the number of groups - 1
     * @return the index as a byte (255, no material, arrives as -1)
     */
    public static native byte ms3dGetMaterialIndex(long handle, int group);

    /**
     * Copies one material: 4 floats each of ambient, diffuse, specular and
     * emissive (alpha is the transparency), 1 float each of shininess and
     * transparency, the mode into {@code mode[0]} and the 128 bytes of the
     * texture name field.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param material a material index, 0 to the number of materials - 1
     * @param ambient receives 4 floats
     * @param diffuse receives 4 floats
     * @param specular receives 4 floats
     * @param emissive receives 4 floats
     * @param shininess receives 1 float
     * @param transparency receives 1 float
     * @param mode receives the mode in element 0
     * @param texture receives the 128 bytes of the texture name
     */
    public static native void ms3dGetMaterial(long handle, int material, float[] ambient, float[] diffuse,
            float[] specular, float[] emissive, float[] shininess, float[] transparency, short[] mode,
            byte[] texture);

    /**
     * Transparency mode from the model extras.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the mode, 0 without extras
     */
    public static native int ms3dGetTransparencyMode(long handle);

    /**
     * Alpha reference from the model extras.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the reference, 0 without extras
     */
    public static native float ms3dGetAlphaRef(long handle);

    /**
     * Bounding-sphere centre.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param out receives x, y, z in elements 0 to 2
     */
    public static native void ms3dGetSphereCenter(long handle, float[] out);

    /**
     * Maximum corner of the bounds.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param out receives x, y, z in elements 0 to 2
     */
    public static native void ms3dGetSphereMax(long handle, float[] out);

    /**
     * Minimum corner of the bounds.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param out receives x, y, z in elements 0 to 2
     */
    public static native void ms3dGetSphereMin(long handle, float[] out);

    /**
     * Bounding-sphere radius.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @return the radius; 0 before the first fill
     */
    public static native float ms3dGetSphereRadius(long handle);

    /**
     * Always 0; neither array is touched.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param a not used
     * @param b not used
     * @return 0
     */
    public static native int ms3dIntersect(long handle, float[] a, float[] b);

    /**
     * Texture name of a group's material.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param group a group index
     * @param texture receives the 128 bytes of the name field
     * @return 1, or 0 when the group or its material does not exist
     */
    public static native int ms3dGetGroupTexture(long handle, int group, byte[] texture);

    /**
     * The index-th distinct texture name, terminated.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     * @param index 0 for the first name; below 0 counts as 0
     * @param texture receives the name and its terminating 0 (129 bytes suffice)
     * @return 1, or 0 when there is no such name
     */
    public static native int ms3dGetTextureInfo(long handle, int index, byte[] texture);

    /**
     * Frees the model; the handle is dead afterwards.
     *
     * @param handle a model handle from {@link #ms3dLoadModel}, not yet released
     */
    public static native void ms3dReleaseModel(long handle);
}
