// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.Buffer;

/**
 * The native methods of {@link Ms3dInstance} and {@link Md2Instance}: thin
 * glue over the library's C interface for assets and instances
 * ({@code include/model_runtime.h}). An asset is the shared, never written
 * data of one file; an instance its own pose, playback and output. The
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
     * Makes an asset over the record of a Java model (a handle of
     * {@code Natives.ms3dLoad} or {@code Natives.md2Load}, set up), with the
     * model's options. The asset takes the record over: from then on it is
     * freed with the asset's last hold, {@link #releaseAsset} being the
     * model's; the model goes on posing it.
     *
     * @return the asset, 0 without memory (the record is then still the model's)
     */
    static native long adopt(long record, boolean md2, boolean normals, boolean shadows, float framesPerSecond,
            boolean md2Packed, boolean md2ReverseNormals, boolean md2BackNormals, int md2RegionFrame,
            float md2FitWidth, float md2FitHeight);

    /** Drops the Java model's hold on an asset. */
    static native void releaseAsset(long asset);

    /** A new instance of an asset at frame 0; 0 without memory. */
    static native long create(long asset);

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

    /** A joint's posed model-space matrix times the scale, column-major, into {@code out[0..15]}. */
    static native int jointTransform(long instance, int joint, float[] out);
}
