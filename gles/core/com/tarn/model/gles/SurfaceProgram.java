// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/**
 * A linked program that draws lit surfaces, with the uniforms every such
 * program has: the view-projection matrix, the light, the part's colour and
 * texture. The renderer's own takes filled positions; the GPU skinning
 * programs ({@link GpuSkinning}) compute them.
 */
final class SurfaceProgram {
    final int id, viewProjection, model, normalMatrix, light, color, textured, texture;

    SurfaceProgram(Gles gl, int id) {
        this.id = id;
        viewProjection = gl.glGetUniformLocation(id, "uViewProjection");
        model = gl.glGetUniformLocation(id, "uModel");
        normalMatrix = gl.glGetUniformLocation(id, "uNormalMatrix");
        light = gl.glGetUniformLocation(id, "uLight");
        color = gl.glGetUniformLocation(id, "uColor");
        textured = gl.glGetUniformLocation(id, "uTextured");
        texture = gl.glGetUniformLocation(id, "uTexture");
    }
}
