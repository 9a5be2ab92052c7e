// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/**
 * How one drawn thing's pose reaches the GPU, part by part: the positions
 * and normals of its surfaces and its shadow. {@link FilledStreams} lets the
 * model's fill write the pose into its buffers and uploads them; a path that
 * poses on the GPU binds data of its own instead. What every drawn thing of
 * one model shares (texture coordinates, textures, colours) is in
 * {@link ModelParts}, not here.
 *
 * <p>Every method runs on the GL thread with the context current.
 */
interface MeshGeometry {
    /** Makes the GL objects in the current context and uploads the current pose. */
    void create(GlesRenderer renderer);

    /**
     * Brings the current pose to the GPU before a draw.
     *
     * @return true when anything was uploaded
     */
    boolean update(GlesRenderer renderer);

    /** Binds the position and normal attributes of a part for the surface program. */
    void bindSurface(GlesRenderer renderer, int part);

    /** Whether any part has a shadow to draw. */
    boolean hasShadow();

    /** Binds the shadow's position and colour attributes of a part; false when the part has none. */
    boolean bindShadow(GlesRenderer renderer, int part);

    /** Deletes the GL objects; they are in the current context. */
    void delete(Gles gl);

    /** Drops the GL objects' names without deleting them: their context is gone. */
    void forget();

    /** The program that draws the surfaces: the renderer's own, unless the pose is computed on the GPU. */
    default SurfaceProgram surfaceProgram(GlesRenderer renderer) {
        return renderer.surfaceProgram();
    }

    /** Sends the program what it needs of the pose; the program is in use. */
    default void beginSurface(GlesRenderer renderer) {}

    /** Disables the attributes that {@link #bindSurface} enabled beyond position, normal and texture coordinates. */
    default void endSurface(GlesRenderer renderer) {}

    /**
     * Whether the GPU computes the pose from data uploaded once.
     *
     * @return false for the model's fill
     */
    default boolean posedOnGpu() {
        return false;
    }
}
