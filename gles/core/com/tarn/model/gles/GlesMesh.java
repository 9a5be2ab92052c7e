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
 *
 * <p>A part's texture can come from the app instead of the model's texture
 * names: {@link #setModelTexture} for every mesh drawing with the model's
 * parts (the model's mesh and the meshes of its instances), {@link #setTexture}
 * for this mesh alone (a skin per character). A part draws with this mesh's
 * texture, else the model's given one, else the one its names found, else in
 * its colour. A given image is uploaded at once and again after
 * {@link GlesRenderer#rebuild()}; a given GL texture stays the app's (never
 * deleted here) and is forgotten when the context is lost, since its name
 * belonged to that context: give it again in the new one.
 */
public final class GlesMesh implements AutoCloseable {
    final ModelParts model;
    final MeshGeometry geometry;
    private final GlesRenderer renderer;
    private boolean closed;
    private int uploads;
    /** What {@link #skinning()} says. */
    String skinning = "CPU fill";
    /** Per part, this mesh's own image and its texture, or the app's texture; null until one is given. */
    private TextureImage[] ownImages;
    private int[] ownTextures, appTextures;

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
        if (ownImages == null) return;
        for (int p = 0; p < ownImages.length; p++) {
            appTextures[p] = 0;
            ownTextures[p] = ownImages[p] != null ? renderer.texture(ownImages[p]) : 0;
            if (ownTextures[p] != 0) ModelParts.texCoords(renderer, model.parts[p]);
        }
    }

    /** The texture a part is drawn with (see the class comment), 0 for none. */
    int texture(int part) {
        if (appTextures != null && appTextures[part] != 0) return appTextures[part];
        if (ownTextures != null && ownTextures[part] != 0) return ownTextures[part];
        return model.parts[part].texture();
    }

    /**
     * Draws a part of this mesh alone with an image, whatever the model's
     * texture (see the class comment). Call it on the GL thread, with the
     * renderer's context current.
     *
     * @param part the group of an MS3D mesh; 0 for an MD2 mesh
     * @param image the texture, drawn with the part's texture coordinates; null
     *     to draw with the model's texture again
     * @throws IndexOutOfBoundsException when there is no such part
     * @throws IllegalStateException when the mesh is closed or the renderer's context is not current
     */
    public void setTexture(int part, TextureImage image) {
        own(part, image, 0);
    }

    /**
     * Draws a part of this mesh alone with a texture the app made and keeps
     * (see the class comment). Call it on the GL thread, with the renderer's
     * context current.
     *
     * @param part the group of an MS3D mesh; 0 for an MD2 mesh
     * @param glTexture a {@code GL_TEXTURE_2D} name of the renderer's context,
     *     sampled with the part's texture coordinates; 0 to draw with the
     *     model's texture again
     * @throws IndexOutOfBoundsException when there is no such part
     * @throws IllegalStateException when the mesh is closed or the renderer's context is not current
     */
    public void setTexture(int part, int glTexture) {
        own(part, null, glTexture);
    }

    /**
     * Draws a part of every mesh of this mesh's model with an image: the
     * model's mesh and the meshes of its instances that share its parts,
     * except where a mesh has its own ({@link #setTexture}). Call it on the
     * GL thread, with the renderer's context current.
     *
     * @param part the group of an MS3D mesh; 0 for an MD2 mesh
     * @param image the texture; null to draw with the texture the model names again
     * @throws IndexOutOfBoundsException when there is no such part
     * @throws IllegalStateException when the mesh is closed or the renderer's context is not current
     */
    public void setModelTexture(int part, TextureImage image) {
        check(part);
        model.give(renderer, part, image, 0);
    }

    /**
     * Draws a part of every mesh of this mesh's model with a texture the app
     * made and keeps, as {@link #setModelTexture(int, TextureImage)} does
     * with an image.
     *
     * @param part the group of an MS3D mesh; 0 for an MD2 mesh
     * @param glTexture a {@code GL_TEXTURE_2D} name of the renderer's context; 0
     *     to draw with the texture the model names again
     * @throws IndexOutOfBoundsException when there is no such part
     * @throws IllegalStateException when the mesh is closed or the renderer's context is not current
     */
    public void setModelTexture(int part, int glTexture) {
        check(part);
        model.give(renderer, part, null, glTexture);
    }

    private void check(int part) {
        if (closed) throw new IllegalStateException("mesh closed");
        if (!renderer.contextCurrent()) throw new IllegalStateException("the renderer's GL context is not current");
        if (part < 0 || part >= model.parts.length)
            throw new IndexOutOfBoundsException("part " + part + " of " + model.parts.length);
    }

    private void own(int part, TextureImage image, int glTexture) {
        check(part);
        if (ownImages == null) {
            ownImages = new TextureImage[model.parts.length];
            ownTextures = new int[model.parts.length];
            appTextures = new int[model.parts.length];
        }
        if (ownTextures[part] != 0) renderer.gl().glDeleteTextures(1, new int[] {ownTextures[part]}, 0);
        ownImages[part] = image;
        ownTextures[part] = image != null ? renderer.texture(image) : 0;
        appTextures[part] = glTexture;
        if (texture(part) != 0) ModelParts.texCoords(renderer, model.parts[part]);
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
     * @return true when its texture was found and uploaded, or given
     */
    public boolean textured(int part) {
        return texture(part) != 0;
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
        if (current && ownTextures != null)
            for (int t : ownTextures)
                if (t != 0) renderer.gl().glDeleteTextures(1, new int[] {t}, 0);
        ownImages = null;
        ownTextures = appTextures = null;
        model.release(renderer.gl(), current);
        renderer.closed(this);
    }
}
