// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.FloatBuffer;

/**
 * The native methods of the data for skinning on the GPU
 * ({@link SkinningData}), over an asset's record (the palette of a pose is
 * {@link InstanceNatives#skinPalette}'s). The library finds them by
 * their JNI names; {@code JNI_OnLoad} does not register them. Buffers are
 * direct, in native byte order; one that is not, or is too small, receives
 * nothing.
 */
final class SkinningNatives {
    static {
        System.loadLibrary("model_jni");
    }

    private SkinningNatives() {}

    /** Joints of the palette: those a vertex can name, at most 256. */
    static native int ms3dPaletteJoints(long handle);

    /**
     * A group's corners in the fill's order: bind positions and normals (9
     * floats per triangle), joint indices and weights (12); false, with
     * nothing written, when a buffer is too small.
     */
    static native boolean ms3dSkinCorners(long handle, int group, FloatBuffer positions, FloatBuffer normals,
            FloatBuffer joints, FloatBuffer weights);
}
