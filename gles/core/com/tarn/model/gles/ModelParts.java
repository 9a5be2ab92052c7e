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
        /**
         * What an app gave for every mesh of the model
         * ({@link GlesMesh#setModelTexture}): an image, kept to be uploaded
         * again in a new context, and its texture; or the app's own texture.
         */
        TextureImage givenImage;
        int givenTexture, appTexture;

        /** The texture the part is drawn with: the app's, else the given image's, else the model's; 0 for none. */
        int texture() {
            return appTexture != 0 ? appTexture : givenTexture != 0 ? givenTexture : texture;
        }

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
            // An app's texture belonged to the context before this one.
            p.texCoordVbo = p.texture = p.givenTexture = p.appTexture = 0;
            if (p.triangles == 0) continue;
            for (int i = 0; textures != null && i < p.textureNames.length; i++)
                if (p.textureNames[i] != null && p.texture == 0) p.texture = renderer.texture(textures, p.textureNames[i]);
            if (p.givenImage != null) p.givenTexture = renderer.texture(p.givenImage);
            // Without a texture the texture coordinates are not needed.
            if (p.texture() != 0) texCoords(renderer, p);
        }
    }

    /** Uploads a part's texture coordinates unless they are on the GPU already. */
    static void texCoords(GlesRenderer renderer, Part p) {
        if (p.texCoordVbo == 0 && p.triangles != 0)
            p.texCoordVbo = renderer.upload(p.texCoords, 6 * p.triangles, Gles.GL_STATIC_DRAW);
    }

    /**
     * Gives a part an image or the app's texture for every mesh of the model;
     * null and 0 give the part back the model's texture.
     */
    void give(GlesRenderer renderer, int part, TextureImage image, int appTexture) {
        Part p = parts[part];
        if (p.givenTexture != 0) renderer.gl().glDeleteTextures(1, new int[] {p.givenTexture}, 0);
        p.givenImage = image;
        p.givenTexture = image != null ? renderer.texture(image) : 0;
        p.appTexture = appTexture;
        if (p.texture() != 0) texCoords(renderer, p);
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
            if (contextCurrent && p.givenTexture != 0) gl.glDeleteTextures(1, new int[] {p.givenTexture}, 0);
            p.texCoordVbo = p.texture = p.givenTexture = p.appTexture = 0;
        }
        generation = -1;
    }
}
