// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.awt.image.BufferedImage;

/**
 * One draw call's worth of geometry as the library wrote it: independent
 * triangles, per corner 3 position floats, 3 normal floats, 2 texture
 * coordinates, and for the shadow 3 position and 4 colour (RGBA) floats.
 */
final class Batch {
    final int triangles;
    final float[] positions;
    final float[] normals;
    /** Back-face normals, or null when the library gives none for this format. */
    final float[] backNormals;
    final float[] texCoords;
    /** Shadow positions and colours, or null without a shadow. */
    final float[] shadowPositions;
    final float[] shadowColors;
    /** Diffuse colour (RGB, 0 to 1) used where there is no texture. */
    final float[] color;
    /** The texture image, or null. */
    final BufferedImage texture;

    Batch(int triangles, boolean back, boolean shadow, float[] color, BufferedImage texture) {
        this.triangles = triangles;
        positions = new float[9 * triangles];
        normals = new float[9 * triangles];
        backNormals = back ? new float[9 * triangles] : null;
        texCoords = new float[6 * triangles];
        shadowPositions = shadow ? new float[9 * triangles] : null;
        shadowColors = shadow ? new float[12 * triangles] : null;
        this.color = color;
        this.texture = texture;
    }
}
