// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.md2;

import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

/**
 * MD2 models (standard "IDP2" version 8, and a float-coordinate variant) in
 * native memory.
 *
 * <p>The first argument of every method but the loader is the model handle
 * that {@link #md2LoadModel} wrote into its {@code long[]}; release it exactly
 * once with {@link #md2ReleaseModel}, also when the load returned -1.
 *
 * <p>A frame: {@code md2SetFrame}, {@code md2SetDirtFlag(h, true)}, then
 * {@code md2FillRenderBuffer} or {@code md2FillRenderBufferII}, and draw
 * independent triangles (9 position floats, 9 normal floats, 6 texture
 * coordinate floats per triangle).
 *
 * <p>Buffers must be direct and in native byte order ({@link #newFloatBuffer});
 * a buffer that is not direct, or is too small, receives nothing.
 *
 * <p>A null object argument (Config, RenderBuffer, array or buffer) makes a
 * method do nothing and give its failure value: -1 for the loader (which then
 * allocates nothing and writes no handle), 0.0 for the coordinate searches.
 *
 * <p>Coordinates: the file's Z-up positions are turned to Y up at load, a file
 * position (X, Y, Z) becoming (X, Z, -Y). Front faces wind clockwise seen from
 * outside. The normals match the positions (point outwards) only when the
 * model is loaded with {@link Config#reverseNormal}; without it they are
 * mirrored. Texture coordinates (u, v) are the file's divided by the skin
 * size: (0, 0) is the top-left corner of the skin image and v grows
 * downwards.
 *
 * <p>Threads: calls on one model must not overlap, and none may run during or
 * after its release; different models may be used on different threads, and
 * loads on different threads are independent.
 *
 * <p>{@link com.tarn.model.Md2Model} wraps these calls in an object that
 * owns its handle and buffers, checks its arguments, draws correctly with its
 * defaults and plays the named animations by time.
 */
public final class MdModel {
    static {
        System.loadLibrary("model_jni");
    }

    private MdModel() {}

    /** Per-call options of loading and filling. */
    public static final class Config {
        /** Load: standard packed coordinates; false selects the float variant. */
        public boolean compressed = true;
        /** Load: negate one component of every normal. */
        public boolean reverseNormal;
        /** Load: create the shadow colours; second fill: also write shadow positions. */
        public boolean enableShadow;
        /** Second fill: also write negated normals for back faces. */
        public boolean enableBack;
        /** Load: frame whose bounding box gives the initial bounds and region size. */
        public int regionFrame;
        /** Fills: also write normals. */
        public boolean enableNormal;
        /** Second fill: also recompute bounds and sphere for the current frame. */
        public boolean init;
        /** Second fill: fit mode requires it to be greater than 0. */
        public float scale;
        /** First fill: when greater than 0, factor applied to x. */
        public float scaleX;
        /** First fill: when greater than 0, factor applied to y. */
        public float scaleY;
        /** Second fill: fit-mode target width. */
        public float width;
        /** Second fill: fit-mode target height. */
        public float height;
    }

    /** The output buffers of a model. */
    public static final class RenderBuffer {
        /** Positions, 9 floats per triangle. */
        public FloatBuffer vertexBuffer;
        /** Texture coordinates, 6 floats per triangle; filled by {@link #md2GetTextureCoordsBuffer}. */
        public FloatBuffer texCoordBuffer;
        /** Normals, 9 floats per triangle. */
        public FloatBuffer normalBuffer;
        /** Shadow positions, 9 floats per triangle (second fill). */
        public FloatBuffer vertexShadowBuffer;
        /** Back-face normals, 9 floats per triangle (second fill). */
        public FloatBuffer normalBackBuffer;
        /** Shadow colours RGBA, 12 floats per triangle; filled by {@link #md2GetShadowColorBuffer}. */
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
     * A {@link RenderBuffer} sized from the model's triangle count, with every
     * stream allocated and the texture coordinates (and, when the model has
     * them, the shadow colours) already fetched.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @return the buffers
     */
    public static RenderBuffer newRenderBuffer(long handle) {
        int triangles = md2GetNumTriangles(handle);
        RenderBuffer b = new RenderBuffer();
        b.vertexBuffer = newFloatBuffer(9 * triangles);
        b.texCoordBuffer = newFloatBuffer(6 * triangles);
        b.normalBuffer = newFloatBuffer(9 * triangles);
        b.vertexShadowBuffer = newFloatBuffer(9 * triangles);
        b.normalBackBuffer = newFloatBuffer(9 * triangles);
        b.colorShadowBuffer = newFloatBuffer(12 * triangles);
        md2GetTextureCoordsBuffer(handle, b.texCoordBuffer);
        md2GetShadowColorBuffer(handle, b.colorShadowBuffer);
        return b;
    }

    /**
     * Parses an MD2 file. The int is ignored. The handle goes into
     * {@code handleOut[0]} before parsing, so release it even when the result
     * is -1. A null argument, or a {@code handleOut} without an element, gives
     * -1 with no handle written.
     *
     * @param ignored not used
     * @param data the file
     * @param config its {@code compressed}, {@code reverseNormal}, {@code enableShadow} and {@code regionFrame}
     * @param handleOut receives the model handle in element 0
     * @return 0 when loaded, -1 when the file is rejected
     */
    public static native int md2LoadModel(int ignored, byte[] data, Config config, long[] handleOut);

    /**
     * Number of triangles.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @return the triangle count
     */
    public static native int md2GetNumTriangles(long handle);

    /**
     * Sets the frame position; the fills need it from 0 to the number of frames - 1.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param frame the frame position; the fraction blends towards the next frame
     */
    public static native void md2SetFrame(long handle, float frame);

    /**
     * Current frame position.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @return the position last set, fraction included
     */
    public static native float md2GetCurrentFrames(long handle);

    /**
     * Number of frames.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @return the frame count
     */
    public static native int md2GetTotalFrames(long handle);

    /**
     * Blends the frames around the current position and writes positions (and
     * normals) while the model is dirty, then clears the dirt flag.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param config {@code enableNormal}, {@code scaleX} and {@code scaleY}
     * @param buffer its {@code vertexBuffer} and, with normals, {@code normalBuffer}
     */
    public static native void md2FillRenderBuffer(long handle, Config config, RenderBuffer buffer);

    /**
     * The fit-to-size fill, with shadow positions and back normals.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param config {@code enableNormal}, {@code enableShadow}, {@code enableBack}, {@code init}, {@code width}, {@code height} and {@code scale}
     * @param buffer the streams the config asks for
     */
    public static native void md2FillRenderBufferII(long handle, Config config, RenderBuffer buffer);

    /**
     * Sets the dirt flag; true makes the next fill recompute the geometry.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param flag the new flag
     */
    public static native void md2SetDirtFlag(long handle, boolean flag);

    /**
     * Copies the texture coordinates (6 floats per triangle) into a direct buffer.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param buffer a direct buffer in native byte order
     */
    public static native void md2GetTextureCoordsBuffer(long handle, Buffer buffer);

    /**
     * Writes the region quad's six positions (18 floats).
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param buffer a direct buffer in native byte order
     */
    public static native void md2GetRegionVertexBuffer(long handle, Buffer buffer);

    /**
     * Writes the region quad's six normals (18 floats).
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param buffer a direct buffer in native byte order
     */
    public static native void md2GetRegionNormalBuffer(long handle, Buffer buffer);

    /**
     * Copies the shadow colours (12 floats per triangle) into a direct buffer.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param buffer a direct buffer in native byte order
     */
    public static native void md2GetShadowColorBuffer(long handle, Buffer buffer);

    /**
     * Sets the shadow height and rebuilds the shadow colours.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param height the fraction of the region frame's height where the shadow ends
     */
    public static native void md2SetShadowHeight(long handle, float height);

    /**
     * Sets the shadow colour and alpha factors and rebuilds the shadow colours.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param colorScale grey level at the floor
     * @param alphaScale alpha at the floor
     */
    public static native void md2SetShadowParameters(long handle, float colorScale, float alphaScale);

    /**
     * Bounding-sphere centre.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param out receives x, y, z in elements 0 to 2
     */
    public static native void md2GetSphereCenter(long handle, float[] out);

    /**
     * Bounding-sphere radius.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @return the radius; 0 before the first fill
     */
    public static native float md2GetSphereRadius(long handle);

    /**
     * Chooses the key vertex: mode 0 the lower-right vertex of frame 0, any other mode vertex 0.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param mode 0, or any other value
     */
    public static native void md2SetKeyVertex(long handle, int mode);

    /**
     * Sets the frame position at which the key vertex reaches {@code fraction} of the model's
     * width; the second float is ignored.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param fraction the place across the model, as a fraction of its width
     * @param ignored not used
     */
    public static native void md2SetKeyPosition(long handle, float fraction, float ignored);

    /**
     * Smallest coordinate on an axis at a frame position.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param frame the frame position
     * @param axis 0 x, 1 y, 2 z
     * @param vertexOut receives the index of the vertex that has it in element 0
     * @return the coordinate
     */
    public static native float md2GetMinCoordinate(long handle, float frame, int axis, int[] vertexOut);

    /**
     * Largest coordinate on an axis at a frame position.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param frame the frame position
     * @param axis 0 x, 1 y, 2 z
     * @param vertexOut receives the index of the vertex that has it in element 0
     * @return the coordinate
     */
    public static native float md2GetMaxCoordinate(long handle, float frame, int axis, int[] vertexOut);

    /**
     * Frame position at which a coordinate of a vertex reaches a value.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     * @param axis 0 x, 1 y, 2 z
     * @param vertex a vertex index
     * @param target the coordinate to reach
     * @return the frame position
     */
    public static native float md2GetFrame(long handle, int axis, int vertex, float target);

    /**
     * Frees the model; the handle is dead afterwards.
     *
     * @param handle a model handle from {@link #md2LoadModel}, not yet released
     */
    public static native void md2ReleaseModel(long handle);
}
