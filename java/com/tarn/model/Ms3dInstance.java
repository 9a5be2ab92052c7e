// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.FloatBuffer;

/**
 * One animated character of an {@link Ms3dModel}: its own pose, clip
 * playback, scale and direct buffers, over the model's shared data. Made by
 * {@link Ms3dModel#newInstance()}; twenty soldiers from one file are one
 * model and twenty instances.
 *
 * <pre>{@code
 * model.defineClips(ClipList.read(rangesFile, 1));
 * try (Ms3dInstance soldier = model.newInstance()) {
 *     soldier.play("Walk (normal)");
 *     // per displayed frame:
 *     soldier.update(deltaSeconds);
 *     soldier.fill();
 *     // draw soldier.positions(g), soldier.normals(g), soldier.texCoords(g)
 * }
 * }</pre>
 *
 * <p>The buffers are laid out as the model's ({@link Ms3dModel}), for the
 * streams its options made; an instance at a frame fills exactly what the
 * model, or another model loaded from the same file, fills at that frame.
 * The texture coordinates are the model's, shared (each instance has its own
 * view of them).
 *
 * <p>Posing: {@link #setFrame(float)} and {@link #setTime(double)} as on the
 * model; or clips the model defines, played with {@link #play(String)} and
 * {@link #crossFade(String, double)} and advanced by {@link #update(double)}.
 * In a cross-fade each joint blends the two clips' rotations (slerp, shorter
 * arc) and translations (linearly) before the skeleton is chained.
 *
 * <p><b>Threads.</b> An instance is used by one thread at a time; different
 * instances of one model may be used on different threads at once, and the
 * model on yet another. {@link #close()} may come from any thread: a call
 * running meanwhile completes, later ones throw
 * {@link IllegalStateException}.
 *
 * <p><b>Lifetime.</b> Close every instance (try-with-resources); the model's
 * native data live until the model and all its instances are closed, in any
 * order.
 */
public final class Ms3dInstance extends NativeInstance {
    private final Ms3dModel model;
    private final FloatBuffer[] positions, normals, texCoords, shadowPositions, shadowColors;
    private final int joints;
    private final int[] triangles;
    private final Layout layout;
    private final boolean shadows;
    private float scaleX = 1, scaleY = 1;
    /** Where {@link #rootTurn()} reads the turn, so that the per-frame call allocates nothing. */
    private final float[] turnOut = new float[1];

    /**
     * Binds the instance's buffers and fills them. Reads only what the model
     * fixed at load (no call on the model), so a close of the model on another
     * thread meanwhile does not stop it.
     */
    Ms3dInstance(Ms3dModel model, long instance, Layout layout) {
        super(model, instance, "Ms3dInstance", model.frames);
        this.layout = layout;
        this.model = model;
        this.joints = model.jointNames.length;
        Ms3dModel.Options options = model.options;
        shadows = options.shadows();
        int groups = model.triangles.length;
        positions = new FloatBuffer[groups];
        normals = new FloatBuffer[groups];
        texCoords = new FloatBuffer[groups];
        triangles = model.triangles.clone();
        shadowPositions = new FloatBuffer[groups];
        shadowColors = new FloatBuffer[groups];
        for (int g = 0; g < groups; g++) {
            positions[g] = pose.bindNew(g, InstanceNatives.POSITIONS);
            if (options.normals()) normals[g] = pose.bindNew(g, InstanceNatives.NORMALS);
            if (options.shadows()) {
                shadowPositions[g] = pose.bindNew(g, InstanceNatives.SHADOW_POSITIONS);
                shadowColors[g] = pose.bindNew(g, InstanceNatives.SHADOW_COLORS);
            }
            // Corners share the model's texture coordinates; an indexed
            // instance has its distinct vertices' own.
            texCoords[g] = layout == Layout.INDEXED ? pose.bindNew(g, InstanceNatives.TEXCOORDS).asReadOnlyBuffer()
                                                    : model.texCoords[g].asReadOnlyBuffer();
        }
        fill();
    }

    /**
     * How this instance writes its streams.
     *
     * @return the layout it was made with
     */
    public Layout layout() {
        return layout;
    }

    /**
     * Number of vertices a group's streams hold: 3 per triangle for
     * {@link Layout#CORNERS}, the group's distinct vertices for
     * {@link Layout#INDEXED} (which {@link Ms3dModel#indices(int)} numbers).
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the vertex count
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed
     */
    public int vertexCount(int group) {
        return positions[checkGroup(group)].capacity() / 3;
    }


    /**
     * A layer of clips over the instance's own playback: layers apply in
     * index order over the clip that {@link #play(String)},
     * {@link #crossFade(String, double, boolean)} and {@link #update(double)}
     * drive, each joint blended toward (or, additive, moved by) the layer's
     * clip by the layer's weight times its mask; {@link #update(double)}
     * advances every layer. The first use of any layer allocates the
     * layers' native memory.
     *
     * @param index 1 to {@link AnimationLayer#COUNT}
     * @return the layer, the same object for the same index
     * @throws IllegalArgumentException when the index is outside 1 to {@link AnimationLayer#COUNT}
     * @throws IllegalStateException when the instance is closed
     */
    public AnimationLayer layer(int index) {
        return player.layer(index, model);
    }

    /**
     * Root motion: true takes the root joint's travel in the ground plane (x
     * and z; y is up) out of the pose, so that the character walks in place,
     * and reports it per {@link #update(double)} in {@link #rootMotion(float[])}
     * for the game to move the character by. A loop boundary inside an
     * update gives the rest of one cycle plus the start of the next. The
     * travel is the base clip's (during a cross-fade, the clip faded to).
     *
     * @param on true to take the travel out, false (the default) to leave it in the pose
     * @throws IllegalStateException when the instance is closed
     */
    public void setRootMotion(boolean on) {
        player.setRootMotion(on);
    }

    /**
     * Root motion as {@link #setRootMotion(boolean)}, and with {@code turn}
     * also the root joint's turn about the up axis (y): the root keeps the
     * heading of its clip's first frame, and each {@link #update(double)}
     * reports the change of heading in {@link #rootTurn()} by the travel's
     * rule, for the game to turn the character by.
     *
     * @param on true to take the travel out, false (the default) to leave it in the pose
     * @param turn true to take the turn out as well (only while {@code on}), false (the default) to leave it in
     * @throws IllegalStateException when the instance is closed
     */
    public void setRootMotion(boolean on, boolean turn) {
        guard.check();
        long h = guard.enter();
        try {
            Pose.check(PlaybackNatives.setRootMotionTurn(h, turn), "setRootMotion");
            Pose.check(PlaybackNatives.setRootMotion(h, on), "setRootMotion");
        } finally {
            guard.exit();
        }
    }

    /**
     * The root joint's turn of the last {@link #update(double)} with root
     * motion and its turn on ({@link #setRootMotion(boolean, boolean)}).
     *
     * @return radians, counter-clockwise about +y seen from above (from +z toward +x is positive); 0 while the
     *     turn stays in the pose
     * @throws IllegalStateException when the instance is closed
     */
    public float rootTurn() {
        guard.check();
        long h = guard.enter();
        try {
            Pose.check(PlaybackNatives.rootTurn(h, turnOut), "rootTurn");
            return turnOut[0];
        } finally {
            guard.exit();
        }
    }

    /**
     * The root joint's travel of the last {@link #update(double)} with root
     * motion on, in model units, scaled as the instance is.
     *
     * @param out receives x, y (always 0) and z; at least 3 floats
     * @throws IllegalArgumentException when out is null or shorter than 3
     * @throws IllegalStateException when the instance is closed
     */
    public void rootMotion(float[] out) {
        player.rootMotion(out);
    }

    private int checkGroup(int group) {
        guard.check();
        if (group < 0 || group >= positions.length)
            throw new IllegalArgumentException("group " + group + " outside 0.." + (positions.length - 1));
        return group;
    }

    /**
     * The model this is an instance of (which may be closed).
     *
     * @return the model
     */
    public Ms3dModel model() {
        return model;
    }

    /**
     * Number of groups, one draw call each: the model's.
     *
     * @return the group count
     * @throws IllegalStateException when the instance is closed
     */
    public int groupCount() {
        guard.check();
        return triangles.length;
    }

    /**
     * Number of triangles of a group: the model's.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the group's triangle count
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed
     */
    public int triangleCount(int group) {
        return triangles[checkGroup(group)];
    }

    /**
     * A group's positions: x, y, z per corner, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the instance's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed
     */
    public FloatBuffer positions(int group) {
        return positions[checkGroup(group)];
    }

    /**
     * A group's normals: x, y, z per corner, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the instance's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed or the model was loaded without normals
     */
    public FloatBuffer normals(int group) {
        return NativeModel.stream(normals[checkGroup(group)], "normals", "normals(true)");
    }

    /**
     * A group's texture coordinates: s, t per corner, 6 floats per triangle;
     * the model's, which never change, seen through a buffer of this instance.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return a direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed
     */
    public FloatBuffer texCoords(int group) {
        return texCoords[checkGroup(group)];
    }

    /**
     * A group's shadow: the posed corners mirrored in the horizontal plane
     * through the lowest point of the pose, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the instance's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public FloatBuffer shadowPositions(int group) {
        return NativeModel.stream(shadowPositions[checkGroup(group)], "shadows", "shadows(true)");
    }

    /**
     * A group's shadow colours: red, green, blue, alpha per corner, 12 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the instance's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public FloatBuffer shadowColors(int group) {
        return NativeModel.stream(shadowColors[checkGroup(group)], "shadows", "shadows(true)");
    }

    /**
     * Stretches the instance along x and y from the next {@link #fill()} on,
     * as {@link Ms3dModel#setScale(float, float)} does the model; the joint
     * transforms follow. Default 1, 1.
     *
     * @param x factor for x, a finite number above 0
     * @param y factor for y, a finite number above 0
     * @throws IllegalArgumentException when a factor is not a finite number above 0
     * @throws IllegalStateException when the instance is closed
     */
    public void setScale(float x, float y) {
        guard.check();
        pose.setScale(x, y);
        scaleX = x;
        scaleY = y;
    }

    /**
     * The factor on x of {@link #setScale(float, float)}.
     *
     * @return the factor, 1 by default
     * @throws IllegalStateException when the instance is closed
     */
    public float scaleX() {
        guard.check();
        return scaleX;
    }

    /**
     * The factor on y of {@link #setScale(float, float)}.
     *
     * @return the factor, 1 by default
     * @throws IllegalStateException when the instance is closed
     */
    public float scaleY() {
        guard.check();
        return scaleY;
    }

    /**
     * Writes the joint palette of the instance's current pose, for skinning
     * on the GPU with the model's {@link Ms3dModel#skinningData()}: per joint
     * its posed matrix times the inverse of its bind matrix, each row then
     * multiplied by the scale ({@link #scaleX()}, {@link #scaleY()}, 1), as
     * three rows of a 4×4 matrix, 12 floats, joint by joint from index 0 of
     * {@code out}. Unlike {@link Ms3dModel#skinPalette(FloatBuffer)} the scale
     * is in it: a shader that skins normals with it undoes the scale for them
     * (the fill does not scale normals). Allocates nothing.
     *
     * @param out a direct buffer in native byte order with room for 12 floats
     *     per joint of the model ({@link Ms3dModel#jointCount()}); its position and limit are not used or changed
     * @return the number of joints written
     * @throws IllegalArgumentException when {@code out} is null, not direct, not in native order or too small
     * @throws IllegalStateException when the instance is closed
     */
    public int skinPalette(FloatBuffer out) {
        guard.check();
        return pose.skinPalette(out, false, 12 * joints);
    }

    /**
     * Sets how high the shadow reaches, as {@link Ms3dModel#setShadowHeight(float)}.
     *
     * @param height the fraction of the posed height, a finite number above 0
     * @throws IllegalArgumentException when height is not a finite number above 0
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public void setShadowHeight(float height) {
        setShadow(shadows, true, height, 0);
    }

    /**
     * Sets the shadow's grey level and alpha at the floor, as
     * {@link Ms3dModel#setShadowParameters(float, float)}.
     *
     * @param colorScale grey level of a corner at the floor
     * @param alphaScale alpha of a corner at the floor
     * @throws IllegalArgumentException when either is not finite
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public void setShadowParameters(float colorScale, float alphaScale) {
        setShadow(shadows, false, colorScale, alphaScale);
    }

    /**
     * A joint's posed matrix in model space (what skinning applies before it
     * undoes the bind pose), times the instance's scale, as a column-major
     * 4×4 matrix ready for {@code glUniformMatrix4fv}: an item drawn with it
     * (a sword in the hand) follows the joint exactly. It reflects the last
     * pose set ({@link #setFrame(float)}, {@link #setTime(double)},
     * {@link #play(String)}, {@link #crossFade(String, double)},
     * {@link #update(double)}).
     *
     * @param joint 0 to the model's {@link Ms3dModel#jointCount()} - 1
     * @param out receives the 16 floats
     * @throws IllegalArgumentException when the joint is outside the model or out is null or shorter than 16
     * @throws IllegalStateException when the instance is closed
     */
    public void jointTransform(int joint, float[] out) {
        guard.check();
        if (out == null) throw new IllegalArgumentException("the matrix array is null");
        Ms3dModel.checkJoint(joint, joints, out);
        pose.jointTransform(joint, out);
    }
}
