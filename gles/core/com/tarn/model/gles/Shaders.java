// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/** The GLSL ES 1.00 programs of {@link GlesRenderer}. */
final class Shaders {
    private Shaders() {}

    static final int POSITION = 0, NORMAL = 1, TEXCOORD = 2, COLOR = 3;

    /**
     * Lit surfaces: Lambert from the interpolated normal, over an ambient
     * floor. The model matrix places the mesh in the world, where the light
     * is; the normal matrix (its inverse transpose, up to a positive factor)
     * turns the normals with it.
     */
    static final String SURFACE_VERTEX = ""
            + "uniform mat4 uViewProjection;\n"
            + "uniform mat4 uModel;\n"
            + "uniform mat4 uNormalMatrix;\n"
            + "attribute vec3 aPosition;\n"
            + "attribute vec3 aNormal;\n"
            + "attribute vec2 aTexCoord;\n"
            + "varying vec3 vNormal;\n"
            + "varying vec2 vTexCoord;\n"
            + "void main() {\n"
            + "  vNormal = (uNormalMatrix * vec4(aNormal, 0.0)).xyz;\n"
            + "  vTexCoord = aTexCoord;\n"
            + "  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));\n"
            + "}\n";

    static final String SURFACE_FRAGMENT = ""
            + "precision mediump float;\n"
            + "uniform vec3 uLight;\n"
            + "uniform vec4 uColor;\n"
            + "uniform float uTextured;\n"
            + "uniform sampler2D uTexture;\n"
            + "varying vec3 vNormal;\n"
            + "varying vec2 vTexCoord;\n"
            + "void main() {\n"
            + "  float len = length(vNormal);\n"
            + "  float lambert = len > 0.0 ? max(0.0, dot(vNormal, uLight) / len) : 0.0;\n"
            + "  float shade = " + GlesRenderer.AMBIENT + " + " + (1 - GlesRenderer.AMBIENT) + " * lambert;\n"
            + "  vec4 base = uTextured > 0.5 ? texture2D(uTexture, vTexCoord) : uColor;\n"
            + "  gl_FragColor = vec4(base.rgb * shade, 1.0);\n"
            + "}\n";

    /** The planar shadow: its per-corner RGBA colours, blended over what lies below. */
    static final String SHADOW_VERTEX = ""
            + "uniform mat4 uViewProjection;\n"
            + "uniform mat4 uModel;\n"
            + "attribute vec3 aPosition;\n"
            + "attribute vec4 aColor;\n"
            + "varying vec4 vColor;\n"
            + "void main() {\n"
            + "  vColor = aColor;\n"
            + "  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));\n"
            + "}\n";

    static final String SHADOW_FRAGMENT = ""
            + "precision mediump float;\n"
            + "varying vec4 vColor;\n"
            + "void main() {\n"
            + "  gl_FragColor = clamp(vColor, 0.0, 1.0);\n"
            + "}\n";
}
