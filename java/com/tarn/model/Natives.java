// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * What {@link Ms3dModel} and {@link Md2Model} read of their asset's loaded
 * record ({@link InstanceNatives#record}) beyond the queries of
 * {@code MsModel} and {@code MdModel}, and the names of load sections. The library finds them by
 * their JNI names; {@code JNI_OnLoad} does not register them.
 */
final class Natives {
    static {
        System.loadLibrary("model_jni");
    }

    private Natives() {}

    /**
     * The name of a load section, e.g. "frames", from bits 8-15 of a load
     * status; null for 0 (no section known).
     */
    static native String loadSectionName(boolean md2, int section);

    /** Frame names, 16 NUL-padded bytes each, into {@code out}; the frame count, or -1 when out is null or short. */
    static native int md2FrameNames(long handle, byte[] out);

    /** Skin names, 64 NUL-padded bytes each, into {@code out}; the skin count, or -1 when out is null or short. */
    static native int md2SkinNames(long handle, byte[] out);

    /** Number of skins. */
    static native int md2SkinCount(long handle);

    /** Number of joints of an MS3D model. */
    static native int ms3dJointCount(long handle);

    /**
     * Every joint of a set-up MS3D model: its name (33 NUL-padded bytes each),
     * parent index (-1 for a root) and model-space bind matrix (16 floats
     * each, column-major). Returns the joint count, or -1 (and writes
     * nothing) when an array is null or too short.
     */
    static native int ms3dJoints(long handle, byte[] names, int[] parents, float[] bindTransforms);

    /** The frame position of the earliest key of any joint of an MS3D model; 0 when it has none. */
    static native float ms3dFirstKey(long handle);
}
