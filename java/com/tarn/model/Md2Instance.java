// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.FloatBuffer;

/**
 * One animated character of an {@link Md2Model}: its own pose, playback and
 * direct buffers, over the model's shared decoded frames. Made by
 * {@link Md2Model#newInstance()}.
 *
 * <pre>{@code
 * try (Md2Instance soldier = model.newInstance()) {
 *     soldier.play("run");
 *     // per displayed frame:
 *     soldier.update(deltaSeconds);
 *     soldier.fill();
 *     // glDrawArrays(GL_TRIANGLES, 0, 3 * model.triangleCount()) with
 *     // soldier.positions(), soldier.normals(), soldier.texCoords()
 * }
 * }</pre>
 *
 * <p>The buffers are laid out as the model's ({@link Md2Model}), for the
 * streams its options made; an instance at a frame fills exactly what the
 * model, or another model loaded from the same file with the same options,
 * fills at that frame. The texture coordinates are the model's, shared.
 *
 * <p>Posing: {@link #setFrame(float)} and {@link #setTime(double)} over all
 * frames, as the model does when no animation plays; or the model's
 * {@link Md2Model#animations()} by name, played with {@link #play(String)}
 * and {@link #crossFade(String, double)} at the model's
 * {@link Md2Model.Options#framesPerSecond(float)} and advanced by
 * {@link #update(double)}. A looping animation shows its last frame whole for
 * one frame step before it starts again, as the model's
 * {@link Md2Model#setTime(double)} does. A cross-fade blends the two poses'
 * positions and normals linearly.
 *
 * <p><b>Threads and lifetime</b> as for {@link Ms3dInstance}: one thread at a
 * time per instance, any number of instances on other threads, and the
 * model's data live until the model and every instance are closed.
 */
public final class Md2Instance extends NativeInstance {
    private final Md2Model model;
    private final FloatBuffer positions, normals, backNormals, texCoords, shadowPositions, shadowColors;
    private final boolean shadows;
    private final int triangles;
    private final Layout layout;

    /**
     * Binds the instance's buffers and fills them. Reads only what the model
     * fixed at load (no call on the model), so a close of the model on another
     * thread meanwhile does not stop it.
     */
    Md2Instance(Md2Model model, long instance, Layout layout) {
        super(model, instance, "Md2Instance", model.frames - 1);
        this.layout = layout;
        this.model = model;
        Md2Model.Options options = model.options;
        shadows = options.shadows();
        int t = model.triangles;
        triangles = t;
        positions = pose.bindNew(0, InstanceNatives.POSITIONS);
        normals = options.normals() ? pose.bindNew(0, InstanceNatives.NORMALS) : null;
        backNormals = options.normals() && options.backNormals() ? pose.bindNew(0, InstanceNatives.BACK_NORMALS) : null;
        shadowPositions = shadows ? pose.bindNew(0, InstanceNatives.SHADOW_POSITIONS) : null;
        shadowColors = shadows ? pose.bindNew(0, InstanceNatives.SHADOW_COLORS) : null;
        // Corners share the model's texture coordinates; an indexed instance
        // has its distinct vertices' own.
        texCoords = layout == Layout.INDEXED ? pose.bindNew(0, InstanceNatives.TEXCOORDS).asReadOnlyBuffer()
                                             : model.texCoords.asReadOnlyBuffer();
        fill();
    }

    /**
     * Poses the instance at a time over all frames and stops any animation,
     * as {@link #setAnimationTime(double)} does.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the instance is closed
     * @deprecated An {@link Md2Model}'s {@code setTime} poses the animation
     *     it plays, this one all frames: use {@link #setAnimationTime(double)}
     *     for a time over all frames, or {@link #setClipTime(double)} for a time
     *     into the playing animation.
     */
    @Deprecated
    @Override
    public void setTime(double seconds) {
        setAnimationTime(seconds);
    }

    /**
     * How a looping animation passes from its last frame to its first:
     * true blends the last frame into the first over the last frame step,
     * false (the default, as 1.0 plays) shows the last frame whole for that
     * step and then jumps.
     *
     * @param on true to blend the last frame into the first
     * @throws IllegalStateException when the instance is closed
     */
    public void setLoopBlend(boolean on) {
        player.setLoopBlend(on);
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
     * Number of vertices the streams hold: 3 per triangle for
     * {@link Layout#CORNERS}, the model's distinct vertices for
     * {@link Layout#INDEXED} (which {@link Md2Model#indices()} numbers).
     *
     * @return the vertex count
     * @throws IllegalStateException when the instance is closed
     */
    public int vertexCount() {
        guard.check();
        return positions.capacity() / 3;
    }

    /**
     * The model this is an instance of (which may be closed).
     *
     * @return the model
     */
    public Md2Model model() {
        return model;
    }

    /**
     * Number of triangles: the model's.
     *
     * @return the triangle count
     * @throws IllegalStateException when the instance is closed
     */
    public int triangleCount() {
        guard.check();
        return triangles;
    }

    /**
     * Positions: x, y, z per corner, 9 floats per triangle.
     *
     * @return the instance's direct buffer
     * @throws IllegalStateException when the instance is closed
     */
    public FloatBuffer positions() {
        guard.check();
        return positions;
    }

    /**
     * Normals: x, y, z per corner, 9 floats per triangle.
     *
     * @return the instance's direct buffer
     * @throws IllegalStateException when the instance is closed or the model was loaded without normals
     */
    public FloatBuffer normals() {
        guard.check();
        return NativeModel.stream(normals, "normals", "normals(true)");
    }

    /**
     * Back normals: the negated normals, 9 floats per triangle.
     *
     * @return the instance's direct buffer
     * @throws IllegalStateException when the instance is closed or the model was loaded without back normals
     */
    public FloatBuffer backNormals() {
        guard.check();
        return NativeModel.stream(backNormals, "back normals", "backNormals(true) with normals(true)");
    }

    /**
     * Texture coordinates: u, v per corner, 6 floats per triangle; the
     * model's, which never change, seen through a buffer of this instance.
     *
     * @return a direct buffer
     * @throws IllegalStateException when the instance is closed
     */
    public FloatBuffer texCoords() {
        guard.check();
        return texCoords;
    }

    /**
     * The shadow: the posed corners mirrored in the horizontal plane through
     * the bottom of the current frame's box, 9 floats per triangle.
     *
     * @return the instance's direct buffer
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public FloatBuffer shadowPositions() {
        guard.check();
        return NativeModel.stream(shadowPositions, "shadows", "shadows(true)");
    }

    /**
     * Shadow colours: red, green, blue, alpha per corner, 12 floats per triangle.
     *
     * @return the instance's direct buffer
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public FloatBuffer shadowColors() {
        guard.check();
        return NativeModel.stream(shadowColors, "shadows", "shadows(true)");
    }

    /**
     * Sets how high the shadow reaches, as {@link Md2Model#setShadowHeight(float)}.
     *
     * @param height the fraction, a finite number above 0
     * @throws IllegalArgumentException when height is not a finite number above 0
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public void setShadowHeight(float height) {
        setShadow(shadows, true, height, 0);
    }

    /**
     * Sets the shadow's grey level and alpha at the floor, as
     * {@link Md2Model#setShadowParameters(float, float)}.
     *
     * @param colorScale grey level of a corner at the floor
     * @param alphaScale alpha of a corner at the floor
     * @throws IllegalArgumentException when either is not finite
     * @throws IllegalStateException when the instance is closed or the model was loaded without shadows
     */
    public void setShadowParameters(float colorScale, float alphaScale) {
        setShadow(shadows, false, colorScale, alphaScale);
    }
}
