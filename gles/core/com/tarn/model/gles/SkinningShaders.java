// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

/**
 * The GLSL ES 1.00 vertex programs of skinning on the GPU. Both feed the
 * lit surface's fragment program ({@link Shaders#SURFACE_FRAGMENT}) the same
 * varyings as the CPU path's vertex program, so a GPU-skinned mesh is shaded
 * exactly as a filled one.
 */
final class SkinningShaders {
    private SkinningShaders() {}

    /** Attribute locations beside {@link Shaders}'s: MS3D joints and weights, MD2 second frame. */
    static final int JOINTS = 4, WEIGHTS = 5, POSITION_B = 6, NORMAL_B = 7;

    /**
     * Vertex uniform vectors the MS3D program needs beside its palette: the
     * view-projection, model and normal matrices (12), the scales of
     * positions and of normals and the normal switch (3), and two more for
     * drivers that keep some for themselves.
     */
    static final int MS3D_RESERVED_VECTORS = 17;

    /**
     * Linear blend skinning with up to four influences: the sum of
     * weight × palette entry × (position, 1) (and × (normal, 0)); a corner
     * whose first weight is 0 is not skinned and keeps its bind position and
     * normal. Then x and y are scaled as the fill scales them (positions by
     * {@code uScale}; a palette with the scale in it has {@code uScale} 1 and
     * its normals multiplied by {@code uNormalScale}, the inverse scale, as
     * the fill leaves normals unscaled), and the model
     * and normal matrices place the result as the filled surface's program
     * places it. Without the
     * model's normals ({@code uNormals} 0) the normal attribute holds the
     * light's direction and passes through, as on the CPU path.
     *
     * @param joints entries of the palette array, at least 1
     */
    static String ms3dVertex(int joints) {
        StringBuilder s = new StringBuilder()
                .append("uniform mat4 uViewProjection;\n")
                .append("uniform mat4 uModel;\n")
                .append("uniform mat4 uNormalMatrix;\n")
                .append("uniform vec4 uPalette[").append(3 * joints).append("];\n")
                .append("uniform vec3 uScale;\n")
                .append("uniform vec3 uNormalScale;\n")
                .append("uniform float uNormals;\n")
                .append("attribute vec3 aPosition;\n")
                .append("attribute vec3 aNormal;\n")
                .append("attribute vec2 aTexCoord;\n")
                .append("attribute vec4 aJoints;\n")
                .append("attribute vec4 aWeights;\n")
                .append("varying vec3 vNormal;\n")
                .append("varying vec2 vTexCoord;\n")
                .append("void main() {\n")
                .append("  vec4 p = vec4(aPosition, 1.0);\n")
                .append("  vec4 n = vec4(aNormal, 0.0);\n")
                .append("  vec3 sp = vec3(0.0);\n")
                .append("  vec3 sn = vec3(0.0);\n");
        for (String c : new String[] {"x", "y", "z", "w"}) {
            s.append("  {\n")
                    .append("    int j = 3 * int(aJoints.").append(c).append(" + 0.5);\n")
                    .append("    vec4 r0 = uPalette[j], r1 = uPalette[j + 1], r2 = uPalette[j + 2];\n")
                    .append("    sp += aWeights.").append(c).append(" * vec3(dot(r0, p), dot(r1, p), dot(r2, p));\n")
                    .append("    sn += aWeights.").append(c).append(" * vec3(dot(r0, n), dot(r1, n), dot(r2, n));\n")
                    .append("  }\n");
        }
        return s.append("  if (aWeights.x == 0.0) {\n")
                .append("    sp = aPosition;\n")
                .append("    sn = aNormal;\n")
                .append("  }\n")
                .append("  vNormal = (uNormalMatrix * vec4(uNormals > 0.5 ? sn * uNormalScale : aNormal, 0.0)).xyz;\n")
                .append("  vTexCoord = aTexCoord;\n")
                .append("  gl_Position = uViewProjection * (uModel * vec4(sp * uScale, 1.0));\n")
                .append("}\n")
                .toString();
    }

    /**
     * The MD2 blend of two decoded frames as the fill computes it: B + t × (A − B)
     * per component, t the weight of frame A; normals alike, not renormalised.
     * Without the model's normals ({@code uNormals} 0) the normal attribute
     * holds the light's direction and passes through, as on the CPU path.
     */
    static final String MD2_VERTEX = ""
            + "uniform mat4 uViewProjection;\n"
            + "uniform mat4 uModel;\n"
            + "uniform mat4 uNormalMatrix;\n"
            + "uniform float uBlend;\n"
            + "uniform float uNormals;\n"
            + "attribute vec3 aPosition;\n"
            + "attribute vec3 aNormal;\n"
            + "attribute vec3 aPositionB;\n"
            + "attribute vec3 aNormalB;\n"
            + "attribute vec2 aTexCoord;\n"
            + "varying vec3 vNormal;\n"
            + "varying vec2 vTexCoord;\n"
            + "void main() {\n"
            + "  vec3 n = uNormals > 0.5 ? aNormalB + uBlend * (aNormal - aNormalB) : aNormal;\n"
            + "  vNormal = (uNormalMatrix * vec4(n, 0.0)).xyz;\n"
            + "  vTexCoord = aTexCoord;\n"
            + "  vec3 p = aPositionB + uBlend * (aPosition - aPositionB);\n"
            + "  gl_Position = uViewProjection * (uModel * vec4(p, 1.0));\n"
            + "}\n";

    /** Names and locations of the attributes above, bound before a program links. */
    static final String[] ATTRIBUTE_NAMES = {"aJoints", "aWeights", "aPositionB", "aNormalB"};
    static final int[] ATTRIBUTE_LOCATIONS = {JOINTS, WEIGHTS, POSITION_B, NORMAL_B};
}
