// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.Buffer;
import java.nio.FloatBuffer;

/**
 * The native methods of the Java layer's one runtime: thin glue over the
 * library's C interface for assets and instances
 * ({@code include/model_runtime.h}). An asset is the shared, never written
 * data of one file; an instance its own pose, playback and output. An
 * {@link Ms3dModel} or {@link Md2Model} is an asset and its own instance;
 * {@link Ms3dInstance} and {@link Md2Instance} are more instances of it. The
 * library finds these methods by their JNI names; {@code JNI_OnLoad} does not
 * register them. Results are the C interface's: 0 or above for success, a
 * negative code otherwise.
 */
final class InstanceNatives {
    static {
        System.loadLibrary("model_jni");
    }

    private InstanceNatives() {}

    /** Result of a refused argument (a null, an index or a value out of range). */
    static final int ERROR_ARGUMENT = -1;

    /** Result of a call the asset has no data for, or this build of the library does not do. */
    static final int ERROR_UNSUPPORTED = -4;

    /** The output streams, as the C interface numbers them. */
    static final int POSITIONS = 0, NORMALS = 1, TEXCOORDS = 2, SHADOW_POSITIONS = 3, SHADOW_COLORS = 4,
            BACK_NORMALS = 5;

    /**
     * Loads a model with the C interface's {@code modelLoad}. On success the
     * asset goes into {@code handleOut[0]} and the result is 0; otherwise
     * {@code handleOut[0]} is 0, nothing needs releasing, and the result holds
     * the reason in bits 0-7 and the section in bits 8-15
     * ({@link ModelFormatException#fromStatus}).
     */
    static native int load(byte[] data, boolean md2, boolean normals, boolean shadows, float framesPerSecond,
            boolean md2Packed, boolean md2ReverseNormals, boolean md2BackNormals, int md2RegionFrame,
            float md2FitWidth, float md2FitHeight, long[] handleOut);

    /**
     * The loaded record of an asset, never written after the load: a handle for
     * the read-only queries of {@code MsModel}, {@code MdModel}, {@link Natives}
     * and {@link SkinningNatives}. It lives as long as the asset.
     */
    static native long record(long asset);

    /** Drops a hold on an asset (the model's); the last hold frees it. */
    static native void releaseAsset(long asset);

    /** Copies a group's texture coordinates into a direct buffer that holds them. */
    static native int texCoords(long asset, int group, Buffer out);

    /** Number of clips the file names (MD2: the animations its frame names make). */
    static native int clipCount(long asset);

    /** A clip's name as bytes and its first and last frame into {@code range[0..1]}; null outside the asset. */
    static native byte[] clip(long asset, int index, float[] range);

    /**
     * The frame position at a finite time in {@code span} frame steps from
     * {@code first}: looping or clamped; {@code holdLast}, whole frames with
     * the last held for its step (MD2).
     */
    static native float frameAt(double seconds, double framesPerSecond, float first, float span, boolean clamp,
            boolean holdLast);

    /** A new instance of an asset at frame 0; 0 without memory. */
    static native long create(long asset);

    /** The same, filling each group's distinct vertices (modelInstanceCreateIndexed). */
    static native long createIndexed(long asset);

    /** Floats a stream of a group holds in the instance's layout, or a negative result. */
    static native int streamFloats(long instance, int group, int stream);

    /**
     * Copies a group's 16-bit indices (3 per triangle) into a direct buffer
     * whose capacity holds them; {@link #ERROR_UNSUPPORTED} for a group of
     * more than 65,535 distinct vertices.
     */
    static native int indices(long asset, int group, Buffer out);

    static native void release(long instance);

    /** Binds a direct float buffer as the output of a group's stream; its capacity must hold the stream. */
    static native int bind(long instance, int group, int stream, Buffer buffer);

    static native int setFrame(long instance, float frame);

    static native int play(long instance, float firstFrame, float lastFrame, boolean loop);

    static native int crossFade(long instance, float firstFrame, float lastFrame, boolean loop, double seconds);

    static native int setSpeed(long instance, float speed);

    static native int update(long instance, double deltaSeconds);

    /** 1 while a clip plays, 0 otherwise. */
    static native int playing(long instance);

    /** 1 once a clip played once reached its end, 0 otherwise. */
    static native int finished(long instance);

    /** The frame position of the current pose. */
    static native float frame(long instance);

    static native int setScale(long instance, float x, float y);

    static native int setShadowHeight(long instance, float height);

    static native int setShadowParameters(long instance, float colorScale, float alphaScale);

    /** 1 when the fill wrote, 0 when nothing changed since the last one. */
    static native int fill(long instance);

    /** The box of the last fill into {@code out[0..5]}: minimum x, y, z, then maximum. */
    static native int bounds(long instance, float[] out);

    /** The sphere of the last fill into {@code out[0..3]}: centre x, y, z, then the radius. */
    static native int sphere(long instance, float[] out);

    /**
     * The joint palette of the pose into a direct buffer: the instance's
     * (times its scale), or with {@code model} the model's (no scale, at most
     * 256 joints). The joints written, or -1 when the buffer is not direct,
     * not aligned to floats or too small.
     */
    static native int skinPalette(long instance, FloatBuffer out, boolean model);

    /** A joint's posed model-space matrix times the scale, column-major, into {@code out[0..15]}. */
    static native int jointTransform(long instance, int joint, float[] out);
}
