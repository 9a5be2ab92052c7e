// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.FloatBuffer;

/**
 * A model's geometry on the GPU: per part a buffer object for each stream the
 * model fills (positions, normals, texture coordinates, shadow positions and
 * colours) and its texture. Made by {@link GlesRenderer#add}; the model stays
 * the app's, and must stay open while the mesh is drawn. Close the mesh, on
 * the GL thread, to delete its buffers and textures.
 */
public final class GlesMesh implements AutoCloseable {
    static final int POSITIONS = 0, NORMALS = 1, TEXCOORDS = 2, SHADOW_POSITIONS = 3, SHADOW_COLORS = 4;
    /** Floats per triangle of each stream. */
    static final int[] FLOATS = {9, 9, 6, 9, 12};

    /** One draw call: an MS3D group, or the whole MD2 model. */
    static final class Part {
        final int triangles;
        final FloatBuffer[] streams = new FloatBuffer[5];
        final int[] vbo = new int[5];
        /** Diffuse colour, RGB. */
        final float[] color;
        /** The decoded texture until it is uploaded, or null. */
        TextureImage image;
        int texture;

        Part(int triangles, float[] color, TextureImage image) {
            this.triangles = triangles;
            this.color = color;
            this.image = image;
        }
    }

    /** The model's fill: writes the current pose, true when it wrote anything. */
    interface Fill {
        boolean fill();
    }

    final Part[] parts;
    /** {@code GL_CCW} or {@code GL_CW}. */
    final int frontFace;
    private final GlesRenderer renderer;
    private final Fill fill;
    private boolean closed;
    private int uploads;

    GlesMesh(GlesRenderer renderer, Part[] parts, int frontFace, Fill fill) {
        this.renderer = renderer;
        this.parts = parts;
        this.frontFace = frontFace;
        this.fill = fill;
        fill.fill();
        for (Part p : parts) {
            for (int s = 0; s < 5; s++) {
                // Without an image the texture coordinates are not needed.
                if (s == TEXCOORDS && p.image == null) continue;
                int usage = s == TEXCOORDS ? Gles.GL_STATIC_DRAW : Gles.GL_DYNAMIC_DRAW;
                p.vbo[s] = renderer.upload(p.streams[s], FLOATS[s] * p.triangles, usage);
            }
            if (p.image != null) p.texture = renderer.texture(p.image);
            p.image = null;
        }
    }

    /** Whether any part has a shadow to draw. */
    boolean hasShadow() {
        for (Part p : parts)
            if (p.vbo[SHADOW_POSITIONS] != 0) return true;
        return false;
    }

    /** Fills the model and, when the fill wrote, replaces the changing streams on the GPU. */
    void update() {
        if (closed) throw new IllegalStateException("mesh closed");
        if (!fill.fill()) return;
        uploads++;
        for (Part p : parts)
            for (int s = 0; s < 5; s++)
                if (s != TEXCOORDS) renderer.update(p.vbo[s], p.streams[s], FLOATS[s] * p.triangles);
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
        return parts[part].texture != 0;
    }

    /** Deletes the buffers and textures; a second call does nothing. */
    @Override
    public void close() {
        if (closed) return;
        closed = true;
        Gles gl = renderer.gl();
        for (Part p : parts) {
            for (int s = 0; s < 5; s++)
                if (p.vbo[s] != 0) gl.glDeleteBuffers(1, p.vbo, s);
            if (p.texture != 0) gl.glDeleteTextures(1, new int[] {p.texture}, 0);
        }
    }
}
