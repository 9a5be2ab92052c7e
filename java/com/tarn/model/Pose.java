// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;

/**
 * One pose of the runtime: a native instance's posing, playback, settings,
 * fill, bounds and palette, with the checks of their arguments. A model poses
 * its own instance through one, each {@link Ms3dInstance} and
 * {@link Md2Instance} its instance through its own, so that every operation
 * has one native path for both.
 *
 * <p>Every native call runs between {@code guard.enter()} and
 * {@code guard.exit()} of the guard whose free releases the native instance
 * (the model's or the instance's), so a close from another thread never frees
 * it under a call.
 */
final class Pose {
    private final HandleGuard guard;
    /** The native instance; 0 when it is the guard's own handle. */
    private final long instance;
    private final float lastFrame;
    /** The box of the last fill that wrote: minimum x, y, z, then maximum. */
    final float[] box = new float[6];
    /** The sphere of the last fill that wrote: centre x, y, z, then radius. */
    final float[] sphere = new float[4];

    /**
     * @param guard keeps the native instance alive
     * @param instance the native instance, or 0 when it is the guard's handle
     * @param lastFrame the last frame position {@link #setFrame(float)} takes
     */
    Pose(HandleGuard guard, long instance, float lastFrame) {
        this.guard = guard;
        this.instance = instance;
        this.lastFrame = lastFrame;
    }

    long enter() {
        long h = guard.enter();
        return instance != 0 ? instance : h;
    }

    /**
     * A native result that must be success: 0 or more. The Java checks come
     * first, so a refusal here is the library's (no memory, or a feature its
     * build lacks), never the caller's argument.
     */
    static int check(int result, String what) {
        if (result == InstanceNatives.ERROR_UNSUPPORTED)
            throw new UnsupportedOperationException(what + ": not supported by this build of the library");
        if (result < 0) throw new IllegalStateException(what + " failed in the library (" + result + ")");
        return result;
    }

    /** A new direct buffer of what a stream of a group holds in the instance's layout, bound to it. */
    FloatBuffer bindNew(int group, int stream) {
        int floats;
        long h = enter();
        try {
            floats = check(InstanceNatives.streamFloats(h, group, stream), "streamFloats");
        } finally {
            guard.exit();
        }
        return bind(group, stream, ByteBuffer.allocateDirect(Math.multiplyExact(floats, 4))
                .order(ByteOrder.nativeOrder()).asFloatBuffer());
    }

    /** Binds a stream's buffer (made by the caller, sized right); throws when the library refuses it. */
    FloatBuffer bind(int group, int stream, FloatBuffer buffer) {
        long h = enter();
        try {
            if (InstanceNatives.bind(h, group, stream, buffer) < 0)
                throw new IllegalStateException("the library refused the buffer of stream " + stream + ", group "
                        + group);
            return buffer;
        } finally {
            guard.exit();
        }
    }

    /** Checks that a frame position is a finite number inside [0, last]. */
    static void checkFrame(float frame, float last) {
        if (!(frame >= 0 && frame <= last))
            throw new IllegalArgumentException("frame " + frame + " outside 0.." + last);
    }

    /**
     * The frame position at {@code seconds} of {@code span} frame steps from
     * {@code first} at {@code fps} frames per second, looping or clamped;
     * {@code holdLast}: whole frames, the last held for its step (MD2). The
     * runtime's rule, shared by every setTime.
     *
     * @throws IllegalArgumentException when {@code seconds} is not finite
     */
    static float frameAt(double seconds, double fps, int first, int span, boolean clamp, boolean holdLast) {
        if (Double.isNaN(seconds) || Double.isInfinite(seconds))
            throw new IllegalArgumentException("time must be a finite number of seconds, not " + seconds);
        return InstanceNatives.frameAt(seconds, fps, first, span, clamp, holdLast);
    }

    void setFrame(float frame) {
        checkFrame(frame, lastFrame);
        long h = enter();
        try {
            check(InstanceNatives.setFrame(h, frame), "setFrame");
        } finally {
            guard.exit();
        }
    }

    float frame() {
        long h = enter();
        try {
            return InstanceNatives.frame(h);
        } finally {
            guard.exit();
        }
    }

    void play(float first, float last, boolean loop) {
        long h = enter();
        try {
            check(InstanceNatives.play(h, first, last, loop), "play");
        } finally {
            guard.exit();
        }
    }

    static void checkFade(double seconds) {
        if (!(seconds >= 0) || Double.isInfinite(seconds))
            throw new IllegalArgumentException("fade time must be a finite number of seconds, 0 or more, not " + seconds);
    }

    void crossFade(float first, float last, boolean loop, double seconds) {
        long h = enter();
        try {
            check(InstanceNatives.crossFade(h, first, last, loop, seconds), "crossFade");
        } finally {
            guard.exit();
        }
    }

    void speed(float speed) {
        if (Float.isNaN(speed) || Float.isInfinite(speed))
            throw new IllegalArgumentException("speed must be a finite number, not " + speed);
        long h = enter();
        try {
            check(InstanceNatives.setSpeed(h, speed), "speed");
        } finally {
            guard.exit();
        }
    }

    void update(double deltaSeconds) {
        if (!(deltaSeconds >= 0) || Double.isInfinite(deltaSeconds))
            throw new IllegalArgumentException("update time must be a finite number of seconds, 0 or more, not "
                    + deltaSeconds);
        long h = enter();
        try {
            check(InstanceNatives.update(h, deltaSeconds), "update");
        } finally {
            guard.exit();
        }
    }

    /**
     * update, the model's events handed to the native instance first; with
     * a listener, each event of the update goes to it as it comes.
     */
    void update(double deltaSeconds, ClipEvents events, ClipEvents.Table table) {
        if (!(deltaSeconds >= 0) || Double.isInfinite(deltaSeconds))
            throw new IllegalArgumentException("update time must be a finite number of seconds, 0 or more, not "
                    + deltaSeconds);
        long h = enter();
        try {
            events.push(h, table);
            if (events.listener() == null)
                check(InstanceNatives.update(h, deltaSeconds), "update");
            else
                check(PlaybackNatives.updateWithEvents(h, deltaSeconds, events), "update");
        } finally {
            guard.exit();
        }
    }

    boolean playing() {
        long h = enter();
        try {
            return InstanceNatives.playing(h) == 1;
        } finally {
            guard.exit();
        }
    }

    boolean finished() {
        long h = enter();
        try {
            return InstanceNatives.finished(h) == 1;
        } finally {
            guard.exit();
        }
    }

    /** Writes the pose into the bound streams; when it wrote, takes the box and sphere. */
    boolean fill() {
        long h = enter();
        try {
            int wrote = check(InstanceNatives.fill(h), "fill");
            if (wrote == 1) {
                InstanceNatives.bounds(h, box);
                InstanceNatives.sphere(h, sphere);
            }
            return wrote == 1;
        } finally {
            guard.exit();
        }
    }

    /** Checks the factors of an MS3D model's or instance's setScale. */
    static void checkScale(float x, float y) {
        if (!(x > 0) || !(y > 0) || Float.isInfinite(x) || Float.isInfinite(y))
            throw new IllegalArgumentException("scale factors must be finite numbers above 0: " + x + ", " + y);
    }

    void setScale(float x, float y) {
        checkScale(x, y);
        long h = enter();
        try {
            check(InstanceNatives.setScale(h, x, y), "setScale");
        } finally {
            guard.exit();
        }
    }

    static void checkShadowHeight(float height) {
        if (!(height > 0) || Float.isInfinite(height))
            throw new IllegalArgumentException("shadow height must be a finite number above 0, not " + height);
    }

    static void checkShadowParameters(float colorScale, float alphaScale) {
        if (Float.isNaN(colorScale) || Float.isInfinite(colorScale) || Float.isNaN(alphaScale)
                || Float.isInfinite(alphaScale))
            throw new IllegalArgumentException("shadow parameters must be finite: " + colorScale + ", " + alphaScale);
    }

    void setShadowHeight(float height) {
        checkShadowHeight(height);
        long h = enter();
        try {
            check(InstanceNatives.setShadowHeight(h, height), "setShadowHeight");
        } finally {
            guard.exit();
        }
    }

    void setShadowParameters(float colorScale, float alphaScale) {
        checkShadowParameters(colorScale, alphaScale);
        long h = enter();
        try {
            check(InstanceNatives.setShadowParameters(h, colorScale, alphaScale), "setShadowParameters");
        } finally {
            guard.exit();
        }
    }

    /**
     * Checks a buffer that native code writes: direct, in native byte order
     * and writable (a read-only view, or a read-only file mapping, must never
     * be written). Its size, and that its address suits floats, are the
     * library's to check.
     */
    static void checkWritable(FloatBuffer out, String what) {
        if (out == null || !out.isDirect() || out.order() != ByteOrder.nativeOrder())
            throw new IllegalArgumentException("the " + what + " buffer must be direct, in native byte order");
        if (out.isReadOnly()) throw new IllegalArgumentException("the " + what + " buffer is read-only");
    }

    /**
     * Writes the palette of the pose: the instance's (times its scale), or
     * with {@code model} the model's (no scale).
     *
     * @param needed the floats the palette needs, for the message of a refusal
     */
    int skinPalette(FloatBuffer out, boolean model, int needed) {
        checkWritable(out, "palette");
        int joints;
        long h = enter();
        try {
            joints = InstanceNatives.skinPalette(h, out, model);
        } finally {
            guard.exit();
        }
        if (joints < 0) {
            int floats = needed;
            if (out.capacity() >= floats)
                throw new IllegalArgumentException("the palette buffer is not aligned to 4 bytes");
            throw new IllegalArgumentException("the palette needs " + floats + " floats, the buffer holds "
                    + out.capacity());
        }
        return joints;
    }

    void jointTransform(int joint, float[] out) {
        long h = enter();
        try {
            check(InstanceNatives.jointTransform(h, joint, out), "jointTransform");
        } finally {
            guard.exit();
        }
    }
}
