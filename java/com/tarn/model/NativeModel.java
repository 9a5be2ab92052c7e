// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.ShortBuffer;
import java.util.HashMap;
import java.util.Map;

/**
 * What {@link Md2Model} and {@link Ms3dModel} share: the native asset and
 * its closing, the model's own pose (an instance of the runtime, as every
 * {@link NativeInstance} is), the frame position that fills follow, the
 * bounds of the last fill, and the checks of their loads.
 *
 * <p>Every method that reaches native memory runs between
 * {@code guard.enter()} and {@code guard.exit()}, every other one checks
 * {@code guard.check()}, so that {@link #close()} from any thread never frees
 * the record under a call (see {@link HandleGuard}).
 */
abstract class NativeModel implements AutoCloseable {
    /** The native asset: entered around native work, closed by {@link #close()}. */
    final HandleGuard guard;
    /** The asset's loaded record, for the queries of the file's facts; never written after the load. */
    final long record;
    /** The model's own pose: an instance of the runtime over the asset, released with the model. */
    final Pose pose;
    private final boolean shadows;
    /** The frame position last set. */
    float frame;
    /** Whether the next fill has something to write. */
    boolean dirty = true;

    /**
     * @param asset the loaded asset, released once the model is closed and no call uses it (its
     *     instances hold it on)
     * @param own the model's own instance of the asset, released with it
     * @param className the public class's name, for the message of a call after close
     * @param lastFrame the last frame position of the model
     * @param shadows whether the model was loaded with shadows
     */
    NativeModel(long asset, long own, String className, float lastFrame, boolean shadows) {
        this.guard = new HandleGuard(asset, a -> {
            InstanceNatives.release(own);
            InstanceNatives.releaseAsset(a);
        }, className);
        this.record = InstanceNatives.record(asset);
        this.pose = new Pose(guard, own, lastFrame);
        this.shadows = shadows;
        this.player = new Player(guard, pose, clips, () -> {
            frame = Float.NaN;
            dirty = true;
        });
    }

    /** The model's clips and events, for its own playback and its instances'. */
    final Player.Clips clips = new Player.Clips() {
        @Override
        public String clipOf(float first, float last) {
            return NativeModel.this.clipOf(first, last);
        }

        @Override
        public float[] range(String clip) {
            return NativeModel.this.range(clip);
        }

        @Override
        public ClipEvents.Table modelEvents() {
            return events;
        }
    };

    /**
     * The playback of the model's own pose: the instances' code. While it
     * moves the pose, {@link #frame} is NaN (the position is the native
     * instance's) and the next fill writes.
     */
    final Player player;

    /** The name of a clip of the model with that range, or null. */
    abstract String clipOf(float first, float last);

    /** The first and last frame position of a clip of the model, by name; throws when unknown. */
    abstract float[] range(String clip);

    /** The frame position at a time over the whole animation: the instances' setAnimationTime. */
    abstract float frameAtAllFrames(double seconds);

    /**
     * Poses the model at a time over its whole animation, as an instance's
     * {@code setAnimationTime} does; stops any clip.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the model is closed
     */
    public void setAnimationTime(double seconds) {
        live();
        pose(frameAtAllFrames(seconds));
    }

    /**
     * Plays a clip from its start (from its end while the {@link #speed(float)}
     * is negative), looping or once, and poses the model there, as an
     * instance's {@code play} does; {@link #update(double)} advances it.
     *
     * @param clip the clip's name
     * @param loop true to start again at the end, false to stop there ({@link #finished()})
     * @throws IllegalArgumentException when the model has no clip of that name (the message lists those it has)
     * @throws IllegalStateException when the model is closed
     */
    public void play(String clip, boolean loop) {
        player.play(clip, loop);
    }

    /**
     * Starts a clip, looping, while the current pose fades out over
     * {@code seconds} of {@link #update(double)}, as an instance's
     * {@code crossFade} does.
     *
     * @param clip the clip's name
     * @param seconds the fade's length, a finite number, 0 or more
     * @throws IllegalArgumentException when the model has no clip of that name, or seconds is negative or not
     *     finite
     * @throws IllegalStateException when the model is closed
     */
    public void crossFade(String clip, double seconds) {
        crossFade(clip, seconds, true);
    }

    /**
     * Starts a clip, looping or once, while the current pose fades out over
     * {@code seconds} of {@link #update(double)}, as an instance's
     * {@code crossFade} does.
     *
     * @param clip the clip's name
     * @param seconds the fade's length, a finite number, 0 or more
     * @param loop true to start again at the end, false to stop there ({@link #finished()})
     * @throws IllegalArgumentException when the model has no clip of that name, or seconds is negative or not
     *     finite
     * @throws IllegalStateException when the model is closed
     */
    public void crossFade(String clip, double seconds, boolean loop) {
        player.crossFade(clip, seconds, loop);
    }

    /**
     * Plays a clip when the current one ends, fading in over
     * {@code fadeSeconds}, as an instance's {@code queue} does.
     *
     * @param clip the clip's name
     * @param loop true to loop it, false to play it once
     * @param fadeSeconds how long it fades in, a finite number, 0 or more
     * @throws IllegalArgumentException when the model has no clip of that name, or fadeSeconds is negative or not
     *     finite
     * @throws IllegalStateException when the model is closed, or 8 clips wait already
     */
    public void queue(String clip, boolean loop, double fadeSeconds) {
        player.queue(clip, loop, fadeSeconds);
    }

    /**
     * The clip that plays now (or, played once, holds its end).
     *
     * @return its name, or null while a still frame is shown
     * @throws IllegalStateException when the model is closed
     */
    public String clip() {
        return player.clip();
    }

    /**
     * Seconds of {@link #update(double)} since the current clip started (a
     * looping clip: since its current cycle began).
     *
     * @return the seconds, 0 while a still frame is shown
     * @throws IllegalStateException when the model is closed
     */
    public double clipTime() {
        return player.clipTime();
    }

    /**
     * Puts the current clip {@code seconds} into it, as updates from its
     * start would (without events), and poses the model there; the clip
     * keeps playing.
     *
     * @param seconds time since the clip started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @throws IllegalStateException when the model is closed or plays no clip
     */
    public void setClipTime(double seconds) {
        player.setClipTime(seconds);
    }

    /**
     * Sets who hears of the clips' ends, loops and events during
     * {@link #update(double)} ({@link PlaybackListener}).
     *
     * @param listener the listener, or null for none
     * @throws IllegalStateException when the model is closed
     */
    public void setListener(PlaybackListener listener) {
        player.setListener(listener);
    }

    /**
     * Sets the rate of playback of {@link #update(double)}: default 1;
     * negative plays backwards.
     *
     * @param speed the multiplier, any finite number
     * @throws IllegalArgumentException when speed is not finite
     * @throws IllegalStateException when the model is closed
     */
    public void speed(float speed) {
        player.speed(speed);
    }

    /**
     * Advances the playing clip (and a cross-fade, the queue and any layers)
     * by a time and poses the model; the next {@code fill()} writes the
     * pose. With a listener it is told of each end, loop and event on the
     * way, in time order.
     *
     * @param deltaSeconds the time since the last update, a finite number, 0 or more
     * @throws IllegalArgumentException when deltaSeconds is negative or not finite
     * @throws IllegalStateException when the model is closed
     */
    public void update(double deltaSeconds) {
        player.update(deltaSeconds);
    }

    /**
     * Whether the clip played once has reached its end; it then holds that
     * frame. Cleared by the next play, cross-fade or still frame.
     *
     * @return true once it ended
     * @throws IllegalStateException when the model is closed
     */
    public boolean finished() {
        return player.finished();
    }

    /** The events defined at frames of the model's clips; replaced, never changed, when one is added. */
    volatile ClipEvents.Table events = ClipEvents.Table.EMPTY;

    /**
     * Adds an event at a frame of the clip first..last (the caller checked
     * both); the instances take the new table at their next update.
     */
    synchronized void addEvent(float first, float last, float frame, String event) {
        if (event == null || event.isEmpty()) throw new IllegalArgumentException("event name is null or empty");
        if (!(frame >= first && frame <= last))
            throw new IllegalArgumentException("event frame " + frame + " outside its clip's " + first + ".." + last);
        events = events.with(first, last, frame, event);
    }

    /** Makes the public instance over a new native instance. */
    interface InstanceSetup<I> {
        I make(long instance);
    }

    /**
     * A new instance of the model: the native instance over the asset (which
     * it then holds), and the public one over that, which reads only what the
     * model fixed at load, so a close on another thread once the native
     * instance is made does not stop it. Undoes the native instance when the
     * public one cannot be made.
     *
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    final <I> I newInstance(Layout layout, InstanceSetup<I> setup) {
        live();
        if (layout == null) throw new IllegalArgumentException("layout is null");
        long instance;
        long a = guard.enter();
        try {
            instance = layout == Layout.INDEXED ? InstanceNatives.createIndexed(a) : InstanceNatives.create(a);
        } finally {
            guard.exit();
        }
        if (instance == 0) throw new OutOfMemoryError("no memory for an instance");
        boolean made = false;
        try {
            I i = setup.make(instance);
            made = true;
            return i;
        } finally {
            if (!made) InstanceNatives.release(instance);
        }
    }

    /**
     * Makes the public model over a loaded asset and its own instance. (Not
     * java.util.function's BiFunction: Android has it from API level 24
     * only, below the levels the library supports.)
     */
    interface Setup<M> {
        M make(long asset, long own);
    }

    /** Checks the arguments of {@code load(byte[], Options)}. */
    static void checkLoad(byte[] file, Object options) {
        if (file == null) throw new IllegalArgumentException("file is null");
        if (options == null) throw new IllegalArgumentException("options are null");
    }

    /**
     * The model of a native load's result: a refusal becomes a
     * {@link ModelFormatException}; otherwise the model's own instance is
     * made and the model over both. An asset that cannot be set up (no memory
     * for the instance or the buffers) is released with its instance before
     * the error goes on, since nothing else may keep them.
     *
     * @throws OutOfMemoryError when there is no memory for the model's own instance
     */
    static <M> M open(String format, int status, long asset, Setup<M> setup) throws ModelFormatException {
        if (status != 0) throw ModelFormatException.fromStatus(format, status);
        long own = InstanceNatives.create(asset);
        if (own == 0) {
            InstanceNatives.releaseAsset(asset);
            throw new OutOfMemoryError("no memory for the model's pose");
        }
        try {
            return setup.make(asset, own);
        } catch (RuntimeException | Error e) {
            InstanceNatives.release(own);
            InstanceNatives.releaseAsset(asset);
            throw e;
        }
    }

    /** Each group's indices once made (see {@link #indices(int, int)}). */
    private final Map<Integer, ShortBuffer> indices = new HashMap<>();

    /**
     * A group's indices over the distinct vertices of an indexed instance:
     * a read-only view of the direct buffer made at the first call.
     *
     * @throws UnsupportedOperationException when the group has more than 65,535 distinct vertices
     */
    final ShortBuffer indices(int group, int triangles) {
        ShortBuffer made;
        synchronized (indices) {
            made = indices.get(group);
        }
        if (made == null) {
            ShortBuffer b = ByteBuffer.allocateDirect(Math.multiplyExact(6, triangles)).order(ByteOrder.nativeOrder())
                    .asShortBuffer();
            int result;
            long a = guard.enter();
            try {
                result = InstanceNatives.indices(a, group, b);
            } finally {
                guard.exit();
            }
            if (result == InstanceNatives.ERROR_UNSUPPORTED)
                throw new UnsupportedOperationException(
                        "group " + group + " has more than 65,535 distinct vertices: its indices need 32 bits");
            Pose.check(result, "indices");
            synchronized (indices) {
                indices.putIfAbsent(group, b.asReadOnlyBuffer());
                made = indices.get(group);
            }
        }
        return made.duplicate();
    }

    /** Throws once the model is closed: the check of the methods that reach no native memory. */
    final void live() {
        guard.check();
    }

    /** A buffer the options may have left out; throws naming the option when they did. */
    static FloatBuffer stream(FloatBuffer buffer, String what, String option) {
        if (buffer == null)
            throw new IllegalStateException("the model was loaded without " + what + " (Options." + option + ")");
        return buffer;
    }

    final void requireShadows() {
        if (!shadows)
            throw new IllegalStateException("the model was loaded without shadows (Options.shadows(true))");
    }

    /**
     * Moves to a frame position; the next fill writes it. Setting the current
     * position again changes nothing.
     *
     * @throws IllegalStateException when the model is closed
     */
    final void pose(float position) {
        if (position == frame) {
            live();
            return;
        }
        pose.setFrame(position);
        frame = position;
        dirty = true;
    }

    /**
     * The current frame position.
     *
     * @return the position last set, 0 after load
     */
    public float frame() {
        live();
        return Float.isNaN(frame) ? pose.frame() : frame;
    }

    /**
     * Minimum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     */
    public float[] boundsMin() {
        live();
        return new float[] {pose.box[0], pose.box[1], pose.box[2]};
    }

    /**
     * Maximum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     */
    public float[] boundsMax() {
        live();
        return new float[] {pose.box[3], pose.box[4], pose.box[5]};
    }

    /**
     * Centre of the bounding sphere of the last fill (the centre of the box).
     *
     * @return a new array: x, y, z
     */
    public float[] sphereCenter() {
        live();
        return new float[] {pose.sphere[0], pose.sphere[1], pose.sphere[2]};
    }

    /**
     * Radius of the bounding sphere of the last fill (half the box's diagonal).
     *
     * @return the radius
     */
    public float sphereRadius() {
        live();
        return pose.sphere[3];
    }

    /**
     * Closes the model; the native model is freed now, or by the last call
     * still running on another thread. The public classes document it.
     */
    @Override
    public void close() {
        guard.close();
    }
}
