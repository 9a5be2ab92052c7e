// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.FloatBuffer;

/**
 * The pose as the library's fill writes it: per part a buffer object for
 * each stream that changes with the pose (positions, normals, shadow
 * positions and colours), uploaded from the model's direct buffers after a
 * fill that wrote them. Each upload first orphans the buffer's storage
 * ({@code glBufferData} without data), so that a GPU still drawing the
 * previous frame from it is not waited for.
 */
final class FilledStreams implements MeshGeometry {
    static final int POSITIONS = 0, NORMALS = 1, SHADOW_POSITIONS = 2, SHADOW_COLORS = 3, COUNT = 4;
    /** Floats per triangle of each stream. */
    static final int[] FLOATS = {9, 9, 9, 12};
    /** The fill's report of the streams that change with every pose. */
    static final int POSE = 1 << POSITIONS | 1 << NORMALS | 1 << SHADOW_POSITIONS;
    static final int ALL = POSE | 1 << SHADOW_COLORS;

    /** The model's fill: writes what changed and reports it, one bit per stream, 0 when nothing did. */
    interface Fill {
        int fill();
    }

    /** A part's buffer of one stream. */
    interface PartBuffer {
        FloatBuffer of(int part);
    }

    /**
     * The streams of a drawn thing, part by part, from its buffer getters:
     * normals and the shadow only when its options made them.
     */
    static FloatBuffer[][] streams(int parts, boolean normals, boolean shadows, PartBuffer positions,
            PartBuffer normalBuffers, PartBuffer shadowPositions, PartBuffer shadowColors) {
        FloatBuffer[][] out = new FloatBuffer[parts][COUNT];
        for (int p = 0; p < parts; p++) {
            out[p][POSITIONS] = positions.of(p);
            if (normals) out[p][NORMALS] = normalBuffers.of(p);
            if (shadows) {
                out[p][SHADOW_POSITIONS] = shadowPositions.of(p);
                out[p][SHADOW_COLORS] = shadowColors.of(p);
            }
        }
        return out;
    }

    private final int[] triangles;
    /** Per part and stream the model's buffer, or null when the model has no such stream. */
    private final FloatBuffer[][] streams;
    private final int[][] vbo;
    private final Fill fill;

    FilledStreams(int[] triangles, FloatBuffer[][] streams, Fill fill) {
        this.triangles = triangles;
        this.streams = streams;
        this.fill = fill;
        vbo = new int[triangles.length][COUNT];
    }

    @Override
    public void create(GlesRenderer renderer) {
        fill.fill();
        for (int p = 0; p < triangles.length; p++)
            for (int s = 0; s < COUNT; s++)
                vbo[p][s] = renderer.upload(streams[p][s], FLOATS[s] * triangles[p], Gles.GL_DYNAMIC_DRAW);
    }

    @Override
    public boolean update(GlesRenderer renderer) {
        int wrote = fill.fill();
        if (wrote == 0) return false;
        for (int p = 0; p < triangles.length; p++)
            for (int s = 0; s < COUNT; s++)
                if ((wrote & 1 << s) != 0) renderer.replace(vbo[p][s], streams[p][s], FLOATS[s] * triangles[p]);
        return true;
    }

    @Override
    public void bindSurface(GlesRenderer renderer, int part) {
        renderer.attribute(Shaders.POSITION, vbo[part][POSITIONS], 3);
        renderer.normals(vbo[part][NORMALS]);
    }

    @Override
    public boolean hasShadow() {
        for (int[] v : vbo)
            if (v[SHADOW_POSITIONS] != 0) return true;
        return false;
    }

    @Override
    public boolean bindShadow(GlesRenderer renderer, int part) {
        if (vbo[part][SHADOW_POSITIONS] == 0) return false;
        renderer.attribute(Shaders.POSITION, vbo[part][SHADOW_POSITIONS], 3);
        renderer.attribute(Shaders.COLOR, vbo[part][SHADOW_COLORS], 4);
        return true;
    }

    @Override
    public void delete(Gles gl) {
        for (int[] v : vbo)
            for (int s = 0; s < COUNT; s++)
                if (v[s] != 0) gl.glDeleteBuffers(1, v, s);
        forget();
    }

    @Override
    public void forget() {
        for (int[] v : vbo) java.util.Arrays.fill(v, 0);
    }
}
