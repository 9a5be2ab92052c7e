// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import com.tarn.model.ms3d.MsModel;
import java.nio.FloatBuffer;

/**
 * An {@link Ms3dModel} in the form a vertex shader skins it: per group and
 * triangle corner, in the order of the model's other streams, the bind-pose
 * position and normal as the file stores them and up to four joints with
 * their weights. Made once per model ({@link Ms3dModel#skinningData()}) and
 * never changed; upload it once, then per frame only the joint palette
 * ({@link Ms3dModel#skinPalette(FloatBuffer)}).
 *
 * <p>A corner's skinned position is the sum over its four influences of
 * {@code weight[i] * palette[joint[i]] * (position, 1)}, and its normal the
 * same sum with {@code (normal, 0)}, the palette entry being three rows of a
 * 4×4 matrix; then x and y are multiplied by the model's
 * {@link Ms3dModel#scaleX()} and {@link Ms3dModel#scaleY()} (positions only).
 * Weights are the file's percentages over 100, not renormalised, and unused
 * influences have weight 0 (with joint 0). A corner whose four weights are all
 * 0 is not skinned: it keeps its stored position and normal. This is what
 * {@link Ms3dModel#fill()} computes, up to the rounding of the shader's
 * arithmetic.
 *
 * <p>The buffers are direct, in native byte order, and should not be written.
 */
public final class SkinningData {
    private final int joints;
    private final FloatBuffer[] positions, normals, jointIndices, weights;

    SkinningData(long handle, int[] triangles) {
        joints = SkinningNatives.ms3dPaletteJoints(handle);
        int groups = triangles.length;
        positions = new FloatBuffer[groups];
        normals = new FloatBuffer[groups];
        jointIndices = new FloatBuffer[groups];
        weights = new FloatBuffer[groups];
        for (int g = 0; g < groups; g++) {
            positions[g] = MsModel.newFloatBuffer(9 * triangles[g]);
            normals[g] = MsModel.newFloatBuffer(9 * triangles[g]);
            jointIndices[g] = MsModel.newFloatBuffer(12 * triangles[g]);
            weights[g] = MsModel.newFloatBuffer(12 * triangles[g]);
            if (!SkinningNatives.ms3dSkinCorners(handle, g, positions[g], normals[g], jointIndices[g], weights[g]))
                throw new IllegalStateException("the skinning data of group " + g + " were not written");
        }
    }

    /**
     * Number of joints in the palette: the model's joints, at most 256 (a
     * vertex names its joints with bytes).
     *
     * @return 0 or more; a model without joints has 0, and every weight is 0
     */
    public int paletteJoints() {
        return joints;
    }

    /**
     * Floats the palette takes: 12 per joint.
     *
     * @return {@code 12 * paletteJoints()}
     */
    public int paletteFloats() {
        return 12 * joints;
    }

    /**
     * Number of groups, as {@link Ms3dModel#groupCount()}.
     *
     * @return the group count
     */
    public int groupCount() {
        return positions.length;
    }

    private int check(int group) {
        if (group < 0 || group >= positions.length)
            throw new IllegalArgumentException("group " + group + " outside 0.." + (positions.length - 1));
        return group;
    }

    /**
     * A group's bind-pose positions: x, y, z per corner, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer bindPositions(int group) {
        return positions[check(group)];
    }

    /**
     * A group's bind-pose normals: x, y, z per corner, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer bindNormals(int group) {
        return normals[check(group)];
    }

    /**
     * A group's joint indices: four per corner, 12 floats per triangle, each a
     * whole number from 0 to {@link #paletteJoints()} - 1.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer joints(int group) {
        return jointIndices[check(group)];
    }

    /**
     * A group's joint weights: four per corner, 12 floats per triangle, in the
     * order of {@link #joints(int)}.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer weights(int group) {
        return weights[check(group)];
    }
}
