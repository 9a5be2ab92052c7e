// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.FloatBuffer;

/**
 * What every drawn thing of one model shares and no pose changes: per part
 * (an MS3D group, or the MD2 model) its triangle count, colour, texture
 * coordinates and texture, and the model's winding. Uploaded once in a
 * context and deleted when the last mesh that draws with it is closed. The
 * texture source and names are kept, so that a renderer rebuilt in a new
 * context decodes the textures again instead of holding their pixels.
 */
final class ModelParts {
    /** One draw call's shared data. */
    static final class Part {
        final int triangles;
        /** Diffuse colour, RGB. */
        final float[] color;
        final FloatBuffer texCoords;
        /** The names to take the texture from, the first that the source finds; empty for none. */
        final String[] textureNames;
        int texCoordVbo, texture;

        Part(int triangles, float[] color, FloatBuffer texCoords, String... textureNames) {
            this.triangles = triangles;
            this.color = color;
            this.texCoords = texCoords;
            this.textureNames = textureNames;
        }
    }

    /** The model these parts are of, which the meshes sharing them must draw. */
    final Object source;
    final Part[] parts;
    /** {@code GL_CCW} or {@code GL_CW}. */
    final int frontFace;
    private final TextureSource textures;
    /** The renderer's generation (its count of rebuilds) whose context holds the GL objects. */
    int generation = -1;
    private int users;

    ModelParts(Object source, Part[] parts, int frontFace, TextureSource textures) {
        this.source = source;
        this.parts = parts;
        this.frontFace = frontFace;
        this.textures = textures;
    }

    int[] triangles() {
        int[] out = new int[parts.length];
        for (int p = 0; p < parts.length; p++) out[p] = parts[p].triangles;
        return out;
    }

    /**
     * Makes the textures and the texture coordinates' buffers in the current
     * context, unless this generation of the renderer made them already.
     */
    void create(GlesRenderer renderer) {
        if (generation == renderer.generation()) return;
        generation = renderer.generation();
        for (Part p : parts) {
            p.texCoordVbo = p.texture = 0;
            if (textures == null || p.triangles == 0) continue;
            for (String name : p.textureNames)
                if (name != null && p.texture == 0) p.texture = renderer.texture(textures, name);
            // Without a texture the texture coordinates are not needed.
            if (p.texture != 0) p.texCoordVbo = renderer.upload(p.texCoords, 6 * p.triangles, Gles.GL_STATIC_DRAW);
        }
    }

    /** One more mesh draws with these parts. */
    void retain() {
        users++;
    }

    /**
     * One mesh fewer draws with these parts; the last one deletes the GL
     * objects when their context is current, or forgets them.
     */
    void release(Gles gl, boolean contextCurrent) {
        if (--users > 0) return;
        for (Part p : parts) {
            if (contextCurrent && p.texCoordVbo != 0) gl.glDeleteBuffers(1, new int[] {p.texCoordVbo}, 0);
            if (contextCurrent && p.texture != 0) gl.glDeleteTextures(1, new int[] {p.texture}, 0);
            p.texCoordVbo = p.texture = 0;
        }
        generation = -1;
    }
}
