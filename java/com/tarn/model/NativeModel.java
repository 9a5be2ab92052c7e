// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.nio.ByteOrder;
import java.nio.FloatBuffer;

/**
 * What {@link Md2Model} and {@link Ms3dModel} share: the native handle and
 * its closing, the frame position that fills follow, the bounds of the last
 * fill, and the checks of their loads and shadow settings.
 *
 * <p>Every method that reaches native memory runs between
 * {@code guard.enter()} and {@code guard.exit()}, every other one checks
 * {@code guard.check()}, so that {@link #close()} from any thread never frees
 * the record under a call (see {@link HandleGuard}).
 */
abstract class NativeModel implements AutoCloseable {
    /** The native record: entered around native work, closed by {@link #close()}. */
    final HandleGuard guard;
    private final boolean shadows;
    /** The frame position last set. */
    float frame;
    /** Whether the next fill has something to write. */
    boolean dirty = true;
    /** The bounds of the last fill; the subclass's fill writes them. */
    final float[] boundsMin = new float[3], boundsMax = new float[3], sphereCenter = new float[3];
    float sphereRadius;

    /**
     * @param handle the loaded native model, freed once it is closed and no call uses it
     * @param free frees the native model
     * @param className the public class's name, for the message of a call after close
     * @param shadows whether the model was loaded with shadows
     */
    NativeModel(long handle, HandleGuard.Free free, String className, boolean shadows) {
        this.guard = new HandleGuard(handle, h -> {
            // Once the instances' shared data own the record, it goes with
            // their last hold; before, it is freed here.
            long a = takeAsset();
            if (a != 0)
                InstanceNatives.releaseAsset(a);
            else
                free.free(h);
        }, className);
        this.shadows = shadows;
    }

    /**
     * The instances' shared native data, made by the first instance over the
     * model's own record (which the model goes on posing); 0 before.
     */
    private long asset;

    /** Makes the shared data over the model's record, with the model's options; 0 without memory. */
    abstract long adoptRecord(long handle);

    /**
     * The instances' shared native data, made the first time; the caller
     * holds the guard (entered or retained) and, as for every call on the
     * model, makes no other call on it meanwhile.
     *
     * @throws OutOfMemoryError when there is no memory for it
     */
    final synchronized long asset(long handle) {
        if (asset == 0) {
            asset = adoptRecord(handle);
            if (asset == 0) throw new OutOfMemoryError("no memory for the instances' shared data");
        }
        return asset;
    }

    /** Makes the public instance over a new native instance; the model's guard is retained for it. */
    interface InstanceSetup<I> {
        I make(long instance);
    }

    /**
     * A new instance of the model: retains the guard for it, makes the native
     * instance over the shared data and the public one over that; undoes
     * both when the public one cannot be made.
     *
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    final <I> I newInstance(InstanceSetup<I> setup) {
        long h = guard.retain();
        boolean made = false;
        try {
            long instance = InstanceNatives.create(asset(h));
            if (instance == 0) throw new OutOfMemoryError("no memory for an instance");
            try {
                I i = setup.make(instance);
                made = true;
                return i;
            } finally {
                if (!made) InstanceNatives.release(instance);
            }
        } finally {
            if (!made) guard.release();
        }
    }

    private synchronized long takeAsset() {
        long a = asset;
        asset = 0;
        return a;
    }

    /** Poses the native model at a frame position. */
    abstract void setNativeFrame(long handle, float position);

    /**
     * Makes the public model over a loaded native handle. (Not
     * java.util.function's LongFunction: Android has it from API level 24
     * only, below the levels the library supports.)
     */
    interface Setup<M> {
        M make(long handle);
    }

    /** Checks the arguments of {@code load(byte[], Options)}. */
    static void checkLoad(byte[] file, Object options) {
        if (file == null) throw new IllegalArgumentException("file is null");
        if (options == null) throw new IllegalArgumentException("options are null");
    }

    /**
     * The model of a native load's result: a refusal becomes a
     * {@link ModelFormatException}; a model that cannot be set up (no memory
     * for the buffers) is released before the error goes on, since nothing
     * else may keep it.
     */
    static <M> M open(String format, int status, long handle, Setup<M> setup, HandleGuard.Free free)
            throws ModelFormatException {
        if (status != 0) throw ModelFormatException.fromStatus(format, status);
        try {
            return setup.make(handle);
        } catch (RuntimeException | Error e) {
            free.free(handle);
            throw e;
        }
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

    static void checkShadowHeight(float height) {
        if (!(height > 0) || Float.isInfinite(height))
            throw new IllegalArgumentException("shadow height must be a finite number above 0, not " + height);
    }

    /** Checks the factors of an MS3D model's or instance's setScale. */
    static void checkScale(float x, float y) {
        if (!(x > 0) || !(y > 0) || Float.isInfinite(x) || Float.isInfinite(y))
            throw new IllegalArgumentException("scale factors must be finite numbers above 0: " + x + ", " + y);
    }

    /** Checks the buffer of an MS3D model's or instance's skinPalette; its size is the library's to check. */
    static void checkPaletteBuffer(FloatBuffer out) {
        if (out == null || !out.isDirect() || out.order() != ByteOrder.nativeOrder())
            throw new IllegalArgumentException("the palette buffer must be direct, in native byte order");
    }

    static void checkShadowParameters(float colorScale, float alphaScale) {
        if (Float.isNaN(colorScale) || Float.isInfinite(colorScale) || Float.isNaN(alphaScale)
                || Float.isInfinite(alphaScale))
            throw new IllegalArgumentException("shadow parameters must be finite: " + colorScale + ", " + alphaScale);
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
        long h = guard.enter();
        try {
            setNativeFrame(h, position);
            frame = position;
            dirty = true;
        } finally {
            guard.exit();
        }
    }

    /**
     * The current frame position.
     *
     * @return the position last set, 0 after load
     */
    public float frame() {
        live();
        return frame;
    }

    /**
     * Minimum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     */
    public float[] boundsMin() {
        live();
        return boundsMin.clone();
    }

    /**
     * Maximum corner of the bounding box of the last fill.
     *
     * @return a new array: x, y, z
     */
    public float[] boundsMax() {
        live();
        return boundsMax.clone();
    }

    /**
     * Centre of the bounding sphere of the last fill (the centre of the box).
     *
     * @return a new array: x, y, z
     */
    public float[] sphereCenter() {
        live();
        return sphereCenter.clone();
    }

    /**
     * Radius of the bounding sphere of the last fill (half the box's diagonal).
     *
     * @return the radius
     */
    public float sphereRadius() {
        live();
        return sphereRadius;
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
