// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * The playback of one native instance: clips by name, cross-fades, the
 * queue, clip time, the listener, layers and root motion. A model's own pose
 * and every instance play through this same code, so the same calls on
 * either give the same bits; the public classes document each method.
 */
final class Player {
    /** What the player asks of the model: its clips by name and its events. */
    interface Clips extends ClipEvents.Names {
        /** The first and last frame position of a clip by name; throws when unknown. */
        float[] range(String clip);

        /** The model's events at frames of its clips. */
        ClipEvents.Table modelEvents();
    }

    private final HandleGuard guard;
    private final Pose pose;
    private final Clips clips;
    /** The names played, the listener and the model's events the native instance holds. */
    final ClipEvents events;
    /** The layers made so far, by index (0 unused). */
    private final AnimationLayer[] layers = new AnimationLayer[AnimationLayer.COUNT + 1];

    /** Told after each call that may move the pose (a model then fills again). */
    private final Runnable moved;

    Player(HandleGuard guard, Pose pose, Clips clips, Runnable moved) {
        this.guard = guard;
        this.pose = pose;
        this.clips = clips;
        this.moved = moved;
        this.events = new ClipEvents(clips);
    }

    /** The guard that keeps the native instance alive. */
    HandleGuard guard() {
        return guard;
    }

    /** Enters the guard; the native instance's handle. {@link #exit()} after. */
    long enter() {
        return pose.enter();
    }

    void exit() {
        guard.exit();
    }

    /** The pose may have moved: a layer's change, or any call below that plays. */
    void moved() {
        moved.run();
    }

    float[] range(String clip) {
        return clips.range(clip);
    }

    void play(String clip, boolean loop) {
        guard.check();
        float[] r = range(clip);
        events.named(clip, r[0], r[1]);
        pose.play(r[0], r[1], loop);
        moved();
    }

    void crossFade(String clip, double seconds, boolean loop) {
        guard.check();
        Pose.checkFade(seconds);
        float[] r = range(clip);
        events.named(clip, r[0], r[1]);
        pose.crossFade(r[0], r[1], loop, seconds);
        moved();
    }

    void queue(String clip, boolean loop, double fadeSeconds) {
        guard.check();
        Pose.checkFade(fadeSeconds);
        float[] r = range(clip);
        long h = enter();
        try {
            events.named(clip, r[0], r[1]);
            int result = PlaybackNatives.queue(h, r[0], r[1], loop, fadeSeconds);
            if (result == PlaybackNatives.ERROR_STATE) throw new IllegalStateException("8 clips are queued already");
            Pose.check(result, "queue");
            moved();
        } finally {
            exit();
        }
    }

    String clip() {
        float[] r = new float[2];
        long h = enter();
        try {
            return Pose.check(PlaybackNatives.currentClip(h, r), "clip") == 1 ? events.nameOf(r[0], r[1]) : null;
        } finally {
            exit();
        }
    }

    double clipTime() {
        long h = enter();
        try {
            return PlaybackNatives.clipTime(h);
        } finally {
            exit();
        }
    }

    void setClipTime(double seconds) {
        guard.check();
        if (Double.isNaN(seconds) || Double.isInfinite(seconds))
            throw new IllegalArgumentException("time must be a finite number of seconds, not " + seconds);
        long h = enter();
        try {
            int result = PlaybackNatives.setClipTime(h, seconds);
            if (result == PlaybackNatives.ERROR_STATE) throw new IllegalStateException("no clip plays");
            Pose.check(result, "setClipTime");
            moved();
        } finally {
            exit();
        }
    }

    void setListener(PlaybackListener listener) {
        guard.check();
        events.listener(listener);
    }

    void speed(float speed) {
        guard.check();
        pose.speed(speed);
        moved();
    }

    void update(double deltaSeconds) {
        guard.check();
        pose.update(deltaSeconds, events, clips.modelEvents());
        moved();
    }

    boolean playing() {
        return pose.playing();
    }

    boolean finished() {
        return pose.finished();
    }

    void setLoopBlend(boolean on) {
        guard.check();
        long h = enter();
        try {
            Pose.check(PlaybackNatives.setLoopBlend(h, on), "setLoopBlend");
            moved();
        } finally {
            exit();
        }
    }

    /** The layer of an index, made at its first use; {@code model} names the joints of its masks. */
    synchronized AnimationLayer layer(int index, Ms3dModel model) {
        guard.check();
        if (index < 1 || index > AnimationLayer.COUNT)
            throw new IllegalArgumentException("layer " + index + " outside 1.." + AnimationLayer.COUNT);
        if (layers[index] == null) layers[index] = new AnimationLayer(this, model, index);
        return layers[index];
    }

    void setRootMotion(boolean on) {
        guard.check();
        long h = enter();
        try {
            Pose.check(PlaybackNatives.setRootMotion(h, on), "setRootMotion");
            moved();
        } finally {
            exit();
        }
    }

    void rootMotion(float[] out) {
        guard.check();
        if (out == null || out.length < 3) throw new IllegalArgumentException("root motion needs a float[3]");
        long h = enter();
        try {
            Pose.check(PlaybackNatives.rootMotion(h, out), "rootMotion");
        } finally {
            exit();
        }
    }
}
