// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * The native methods of the playback that games reach for: events, the
 * queue, clip time, layers and root motion of an instance of the library's C
 * interface ({@code include/model_runtime.h}); thin glue, one call each. The
 * library finds these methods by their JNI names. Results are the C
 * interface's: 0 or above for success, a negative code otherwise.
 */
final class PlaybackNatives {
    static {
        System.loadLibrary("model_jni");
    }

    private PlaybackNatives() {}

    /** Result of an allocation that failed. */
    static final int ERROR_OUT_OF_MEMORY = -3;

    /** Result of a null argument. */
    static final int ERROR_NULL = -5;

    /** Result of a call the instance cannot do now (a full queue, a clip time without a clip). */
    static final int ERROR_STATE = -10;

    /** The kinds of event an update meets, as the C interface numbers them. */
    static final int EVENT_LOOP = 1, EVENT_END = 2, EVENT_MARK = 3;

    /** Receives the events of an update as they come, on the updating thread. */
    interface Dispatch {
        /**
         * One event, with the pose set to its moment.
         *
         * @return true to go on, false to stop the update there
         */
        boolean event(int kind, int id, float first, float last, float frame);
    }

    /** Advances the instance as InstanceNatives.update does, handing each event to the dispatch as it comes. */
    static native int updateWithEvents(long instance, double seconds, Dispatch dispatch);

    static native int queue(long instance, float first, float last, boolean loop, double fadeSeconds);

    /** The current clip's range into {@code out[0..1]}: 1, or 0 when a still frame is shown. */
    static native int currentClip(long instance, float[] out);

    static native double clipTime(long instance);

    static native int setClipTime(long instance, double seconds);

    static native int setLoopBlend(long instance, boolean on);

    /**
     * Marks: per mark the clip's first and last frame and the mark's frame in
     * {@code frames}, its id in {@code ids}; empty arrays for none.
     */
    static native int setMarks(long instance, float[] frames, int[] ids);

    static native int layerCrossFade(long instance, int layer, float first, float last, boolean loop, double seconds);

    static native int layerStop(long instance, int layer, double fadeSeconds);

    static native int layerWeight(long instance, int layer, float weight);

    /** Per-joint weights, one per joint. */
    static native int layerMask(long instance, int layer, float[] weights);

    /** The joint and its descendants weight 1, the others 0; -1: every joint 1. */
    static native int layerMaskRoot(long instance, int layer, int rootJoint);

    static native int layerAdditive(long instance, int layer, boolean on);

    static native int setRootMotion(long instance, boolean on);

    /** The root's ground travel of the last update into {@code out[0..2]}. */
    static native int rootMotion(long instance, float[] out);

    static native int setRootMotionTurn(long instance, boolean on);

    /** The root's turn of the last update, radians, into {@code out[0]}. */
    static native int rootTurn(long instance, float[] out);
}
