// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * The native methods that {@link Ms3dModel} and {@link Md2Model} need beyond
 * those of {@code MsModel} and {@code MdModel}. The library finds them by
 * their JNI names; {@code JNI_OnLoad} does not register them.
 */
final class Natives {
    static {
        System.loadLibrary("model_jni");
    }

    private Natives() {}

    /**
     * Loads an MS3D file. On success the handle goes into {@code handleOut[0]}
     * and the result is 0; otherwise {@code handleOut[0]} is 0, nothing needs
     * releasing, and the result holds the reason in bits 0-7 and the section
     * in bits 8-15 ({@link ModelFormatException#fromStatus}).
     */
    static native int ms3dLoad(byte[] data, boolean shadows, long[] handleOut);

    /** Loads an MD2 file; results as {@link #ms3dLoad}. */
    static native int md2Load(byte[] data, boolean packed, boolean reverseNormals, boolean shadows,
            int regionFrame, long[] handleOut);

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

    /** The current bounding box: minimum x, y, z, then maximum x, y, z into {@code out[0..5]}. */
    static native void md2Bounds(long handle, float[] out);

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
