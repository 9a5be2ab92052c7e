// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/**
 * A model's geometry on the GPU: per part (an MS3D group, or the MD2 model)
 * buffer objects for the streams its pose changes, with the texture
 * coordinates and texture that every mesh of the model shares. Made by
 * {@link GlesRenderer#add}, or by {@link GlesRenderer#addGpuSkinned} with the
 * model's bind pose or decoded frames, which the GPU skins or blends
 * ({@link #skinning()}); the model stays the app's, and must stay open
 * while the mesh is drawn. Close the mesh, on the GL thread, to delete its
 * buffers (and the textures, with the last mesh of the model). A mesh whose
 * context was lost deletes nothing when closed: its objects went with the
 * context, and their names may already belong to objects of another.
 */
public final class GlesMesh implements AutoCloseable {
    final ModelParts model;
    final MeshGeometry geometry;
    private final GlesRenderer renderer;
    private boolean closed;
    private int uploads;
    /** What {@link #skinning()} says. */
    String skinning = "CPU fill";

    GlesMesh(GlesRenderer renderer, ModelParts model, MeshGeometry geometry) {
        this.renderer = renderer;
        this.model = model;
        this.geometry = geometry;
        model.retain();
        create();
    }

    /** Makes the GL objects in the renderer's context: the shared parts once, this mesh's streams. */
    void create() {
        model.create(renderer);
        geometry.create(renderer);
    }

    /** Fills the model and, when the fill wrote, replaces the streams it wrote on the GPU. */
    void update() {
        if (closed) throw new IllegalStateException("mesh closed");
        if (geometry.update(renderer)) uploads++;
    }

    GlesRenderer renderer() {
        return renderer;
    }

    boolean closed() {
        return closed;
    }

    /**
     * How many times a draw found new geometry and uploaded it.
     *
     * @return the count, not counting the upload when the mesh was made
     */
    public int uploads() {
        return uploads;
    }

    /**
     * Whether a part is drawn with a texture.
     *
     * @param part the group of an MS3D mesh; 0 for an MD2 mesh
     * @return true when its texture was found and uploaded
     */
    public boolean textured(int part) {
        return model.parts[part].texture != 0;
    }

    /**
     * Whether the GPU skins (MS3D) or blends (MD2) this mesh: then a draw
     * sends only the pose and never fills the model.
     *
     * @return true for a mesh of {@link GlesRenderer#addGpuSkinned} that fits the GPU
     */
    public boolean gpuSkinned() {
        return geometry.posedOnGpu();
    }

    /**
     * How the mesh gets its pose, in words: "GPU skinning" or "GPU frame
     * blend" with the palette or frame figures, or "CPU fill" and, when the
     * GPU path was asked for and could not be taken, why not.
     *
     * @return the note, for a log
     */
    public String skinning() {
        return skinning;
    }

    /**
     * Deletes the buffers, and the textures when no other mesh of the model
     * draws with them; a second call does nothing. Objects of a context that
     * is no longer current are forgotten, not deleted.
     */
    @Override
    public void close() {
        if (closed) return;
        closed = true;
        boolean current = renderer.contextCurrent();
        if (current) geometry.delete(renderer.gl());
        else geometry.forget();
        model.release(renderer.gl(), current);
        renderer.closed(this);
    }
}
