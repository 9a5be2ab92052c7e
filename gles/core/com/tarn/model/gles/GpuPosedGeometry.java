// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/**
 * What the GPU-posed geometries share: buffer objects uploaded once and
 * never replaced (a draw sends only uniforms and attribute offsets), no
 * shadow (the planar shadow is made from filled positions), and their
 * deletion.
 */
abstract class GpuPosedGeometry implements MeshGeometry {
    /** The buffer objects, 0 where none is made. */
    final int[] vbo;

    GpuPosedGeometry(int buffers) {
        vbo = new int[buffers];
    }

    @Override
    public final boolean update(GlesRenderer renderer) {
        return false;
    }

    @Override
    public final boolean hasShadow() {
        return false;
    }

    @Override
    public final boolean bindShadow(GlesRenderer renderer, int part) {
        return false;
    }

    @Override
    public final boolean posedOnGpu() {
        return true;
    }

    @Override
    public final void delete(Gles gl) {
        for (int s = 0; s < vbo.length; s++)
            if (vbo[s] != 0) gl.glDeleteBuffers(1, vbo, s);
        forget();
    }

    @Override
    public final void forget() {
        java.util.Arrays.fill(vbo, 0);
    }
}
