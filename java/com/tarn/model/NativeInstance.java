// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * What {@link Ms3dInstance} and {@link Md2Instance} share: the native
 * instance and its closing, the hold on the model, posing, playback, the
 * fill and the bounds.
 *
 * <p>The native instance holds its model's asset (the C interface counts
 * the holds), so the model and its instances may be closed in any order,
 * from any thread; the asset goes with the last of them.
 */
abstract class NativeInstance implements AutoCloseable {
    /** The native instance: entered around native work, closed by {@link #close()}. */
    final HandleGuard guard;
    /** Its posing, playback, fill and bounds: the same code as a model's own pose. */
    final Pose pose;

    /**
     * @param model the model it is an instance of: its clips, events and timing
     * @param instance the native instance (which holds its asset), freed once it is closed and no call uses it
     * @param className the public class's name, for the message of a call after close
     * @param lastFrame the last frame position {@link #setFrame(float)} takes
     */
    NativeInstance(NativeModel model, long instance, String className, float lastFrame) {
        this.guard = new HandleGuard(instance, InstanceNatives::release, className);
        this.pose = new Pose(guard, 0, lastFrame);
        this.model = model;
        this.player = new Player(guard, pose, model.clips, () -> {});
    }

    /** The instance's playback: the same code as a model's own. */
    final Player player;

    /** The model: its clips, events and timing (read only what it fixed at load, so it may be closed). */
    private final NativeModel model;

    /**
     * Poses the instance at a frame position; the next {@link #fill()}
     * writes the pose. Stops any clip.
     *
     * @param frame 0 to the model's last frame position
     * @throws IllegalArgumentException when the frame is outside that range or not a number
     * @throws IllegalStateException when the instance is closed
     */
    public void setFrame(float frame) {
        guard.check();
        pose.setFrame(frame);
    }

    /**
     * Poses the instance at a time over the model's whole animation, at the
     * frame position its model's {@code setTime} gives when no animation
     * plays (looping or clamped by the model's options). Stops any clip.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the instance is closed
     */
    public void setAnimationTime(double seconds) {
        guard.check();
        setFrame(model.frameAtAllFrames(seconds));
    }

    /**
     * Poses the instance at a time over the model's whole animation and
     * stops any clip, as {@link #setAnimationTime(double)} does.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the instance is closed
     * @see #setClipTime(double) a time into the playing clip, what an
     *     {@code Md2Model}'s {@code setTime} does while it plays an animation
     *     (the names differ in meaning between models and instances: prefer
     *     {@link #setClipTime(double)} and {@link #setAnimationTime(double)},
     *     which say which)
     */
    public void setTime(double seconds) {
        setAnimationTime(seconds);
    }

    /**
     * The frame position of the current pose; during a cross-fade, the new clip's.
     *
     * @return the position
     * @throws IllegalStateException when the instance is closed
     */
    public float frame() {
        return pose.frame();
    }

    /**
     * Plays a clip from its start, looping, and poses the instance there;
     * {@link #update(double)} advances it. Same as {@code play(clip, true)}.
     *
     * @param clip the clip's name
     * @throws IllegalArgumentException when the model has no clip of that name (the message lists those it has)
     * @throws IllegalStateException when the instance is closed
     */
    public void play(String clip) {
        play(clip, true);
    }

    /**
     * Plays a clip from its start (from its end while the {@link #speed(float)}
     * is negative), looping or once, and poses the instance there; ends any
     * cross-fade. {@link #update(double)} advances it.
     *
     * @param clip the clip's name
     * @param loop true to start again at the end, false to stop there ({@link #finished()})
     * @throws IllegalArgumentException when the model has no clip of that name (the message lists those it has)
     * @throws IllegalStateException when the instance is closed
     */
    public void play(String clip, boolean loop) {
        player.play(clip, loop);
    }

    /**
     * Starts a clip, looping, while the current pose fades out over
     * {@code seconds} of {@link #update(double)}: both keep advancing, and the
     * new clip's weight rises
     * linearly from 0 to 1; when the fade ends the pose is exactly the new
     * clip's at its own elapsed time. Asked during a cross-fade, the new fade
     * starts from the blended pose of that moment (which then holds still as
     * it fades out), so the pose does not jump. The fade counts real seconds
     * of {@link #update(double)}, whatever the speed.
     *
     * @param clip the clip's name
     * @param seconds the fade's length, a finite number, 0 or more (0 is {@link #play(String)})
     * @throws IllegalArgumentException when the model has no clip of that name, or seconds is negative or not
     *     finite
     * @throws IllegalStateException when the instance is closed
     */
    public void crossFade(String clip, double seconds) {
        crossFade(clip, seconds, true);
    }

    /**
     * Starts a clip, looping or once, while the current pose fades out over
     * {@code seconds}, as {@link #crossFade(String, double)} does: a fade into
     * a clip that plays once (a fall, a death) stops at its end.
     *
     * @param clip the clip's name
     * @param seconds the fade's length, a finite number, 0 or more (0 is {@link #play(String, boolean)})
     * @param loop true to start again at the end, false to stop there ({@link #finished()})
     * @throws IllegalArgumentException when the model has no clip of that name, or seconds is negative or not
     *     finite
     * @throws IllegalStateException when the instance is closed
     */
    public void crossFade(String clip, double seconds, boolean loop) {
        player.crossFade(clip, seconds, loop);
    }

    /**
     * Plays a clip when the current one ends: a clip played once at its end,
     * a looping clip at the end of its current cycle (nothing playing: at the
     * next update), fading in over {@code fadeSeconds}. The update that
     * reaches the end gives the rest of its time to the queued clip. Up to 8
     * clips wait, in order; {@link #play(String, boolean)},
     * {@link #crossFade(String, double, boolean)}, {@link #setFrame(float)}
     * and {@link #setTime(double)} empty the queue.
     *
     * @param clip the clip's name
     * @param loop true to loop it, false to play it once
     * @param fadeSeconds how long it fades in, a finite number, 0 or more
     * @throws IllegalArgumentException when the model has no clip of that name, or fadeSeconds is negative or not
     *     finite
     * @throws IllegalStateException when the instance is closed, or 8 clips wait already
     */
    public void queue(String clip, boolean loop, double fadeSeconds) {
        player.queue(clip, loop, fadeSeconds);
    }

    /**
     * The clip that plays now (or, played once, holds its end).
     *
     * @return its name, or null while a still frame is shown ({@link #setFrame(float)}, {@link #setTime(double)})
     * @throws IllegalStateException when the instance is closed
     */
    public String clip() {
        return player.clip();
    }

    /**
     * How far the current clip is: seconds of {@link #update(double)} since
     * it started (a looping clip: since its current cycle began).
     *
     * @return the seconds, 0 while a still frame is shown
     * @throws IllegalStateException when the instance is closed
     */
    public double clipTime() {
        return player.clipTime();
    }

    /**
     * Puts the current clip {@code seconds} into it, as updates from its
     * start would put it (without events), and poses the instance there; the
     * clip keeps playing. This is what a model's {@code setTime} does while
     * it plays an animation; {@link #setTime(double)} of an instance poses
     * the whole animation instead.
     *
     * @param seconds time since the clip started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the instance is closed or plays no clip
     */
    public void setClipTime(double seconds) {
        player.setClipTime(seconds);
    }

    /**
     * Sets who hears of the clips' ends, loops and events: from then on
     * {@link #update(double)} calls it as described in
     * {@link PlaybackListener}.
     *
     * @param listener the listener, or null for none
     * @throws IllegalStateException when the instance is closed
     */
    public void setListener(PlaybackListener listener) {
        player.setListener(listener);
    }

    /**
     * Sets the rate of playback: {@link #update(double)} advances
     * {@code deltaSeconds × framesPerSecond × speed} frames. Default 1;
     * negative plays backwards. Clips keep their position.
     *
     * @param speed the multiplier, any finite number
     * @throws IllegalArgumentException when speed is not finite
     * @throws IllegalStateException when the instance is closed
     */
    public void speed(float speed) {
        player.speed(speed);
    }

    /**
     * Advances the playing clip (and a cross-fade, the queue and any layers)
     * by a time and poses the instance; the next {@link #fill()} writes the
     * pose. Without a clip the pose stays. With a listener
     * ({@link #setListener(PlaybackListener)}) it is told of each end, loop
     * and event on the way, in time order.
     *
     * @param deltaSeconds the time since the last update, a finite number, 0 or more
     * @throws IllegalArgumentException when deltaSeconds is negative or not finite
     * @throws IllegalStateException when the instance is closed
     */
    public void update(double deltaSeconds) {
        player.update(deltaSeconds);
    }

    /**
     * Whether a clip plays: one that loops, or one played once that has not reached its end.
     *
     * @return true while a clip plays
     * @throws IllegalStateException when the instance is closed
     */
    public boolean playing() {
        return pose.playing();
    }

    /**
     * Whether the clip played once has reached its end (its start, played
     * backwards); it then holds that frame. Cleared by the next play,
     * cross-fade, {@link #setFrame(float)} or {@link #setTime(double)}.
     *
     * @return true once it ended
     * @throws IllegalStateException when the instance is closed
     */
    public boolean finished() {
        return pose.finished();
    }

    /**
     * Writes the current pose into the instance's buffers, then updates the
     * bounds.
     *
     * @return true when something was written, false when nothing changed since the last fill
     * @throws IllegalStateException when the instance is closed
     */
    public boolean fill() {
        return pose.fill();
    }

    /**
     * Minimum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     * @throws IllegalStateException when the instance is closed
     */
    public float[] boundsMin() {
        guard.check();
        return new float[] {pose.box[0], pose.box[1], pose.box[2]};
    }

    /**
     * Maximum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     * @throws IllegalStateException when the instance is closed
     */
    public float[] boundsMax() {
        guard.check();
        return new float[] {pose.box[3], pose.box[4], pose.box[5]};
    }

    /** Checks a shadow setting's instance and model; the public classes document it. */
    final void setShadow(boolean shadows, boolean height, float a, float b) {
        guard.check();
        if (!shadows)
            throw new IllegalStateException("the model was loaded without shadows (Options.shadows(true))");
        if (height)
            pose.setShadowHeight(a);
        else
            pose.setShadowParameters(a, b);
    }

    /**
     * Frees the native instance (now, or when a call still running on
     * another thread ends) and its hold on the model's data. A second call
     * does nothing; every other method throws {@link IllegalStateException}
     * afterwards. The buffers are Java memory and keep the last pose.
     */
    @Override
    public void close() {
        guard.close();
    }
}
