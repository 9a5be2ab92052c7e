// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

/**
 * A layer of clips over an {@link Ms3dInstance}'s own playback
 * ({@link Ms3dInstance#layer(int)}): the legs walk on the instance's clip
 * while the upper body shoots on a layer masked to the spine, or a breathing
 * clip is added over whatever plays.
 *
 * <p>Each joint of a layer has a weight: the layer's {@link #weight(float)}
 * times its mask's weight for the joint (every joint 1 until a mask is set).
 * An override layer blends each joint's local pose toward its clip's by that
 * weight (translation linearly, rotation by the short-arc slerp, as a
 * cross-fade does); an additive layer ({@link #additive(boolean)}) adds its
 * clip's motion relative to the clip's first frame, raised to that weight. A
 * joint of weight 0, and every joint of an additive layer at its clip's first
 * frame, keeps the pose of the layers below bit for bit. Layers apply in
 * index order; joint transforms, the palette and the fill see the result.
 * The instance's {@code update} advances every layer; layers report no
 * events.
 */
public final class AnimationLayer {
    /** The highest layer index. */
    public static final int COUNT = 7;

    private final Player owner;
    private final Ms3dModel model;
    private final int index;

    AnimationLayer(Player owner, Ms3dModel model, int index) {
        this.owner = owner;
        this.model = model;
        this.index = index;
    }

    /**
     * The layer's place.
     *
     * @return 1 to {@link #COUNT}
     */
    public int index() {
        return index;
    }

    private void done(int result, String what) {
        if (result == PlaybackNatives.ERROR_OUT_OF_MEMORY)
            throw new OutOfMemoryError("the library could not allocate the instance's layers");
        Pose.check(result, what);
        owner.moved();
    }

    /**
     * Plays a clip on the layer from its start (its end while the instance's
     * speed is negative), looping or once.
     *
     * @param clip the clip's name
     * @param loop true to start again at the end, false to stop there
     * @throws IllegalArgumentException when the model has no clip of that name
     * @throws IllegalStateException when the instance is closed
     */
    public void play(String clip, boolean loop) {
        crossFade(clip, 0, loop);
    }

    /**
     * Starts a clip on the layer while the layer's current clip fades out
     * over {@code seconds} (a layer that plays nothing starts at once).
     *
     * @param clip the clip's name
     * @param seconds the fade's length, a finite number, 0 or more
     * @param loop true to start again at the end, false to stop there
     * @throws IllegalArgumentException when the model has no clip of that name, or seconds is negative or not
     *     finite
     * @throws IllegalStateException when the instance is closed
     */
    public void crossFade(String clip, double seconds, boolean loop) {
        owner.guard().check();
        if (!(seconds >= 0) || Double.isInfinite(seconds))
            throw new IllegalArgumentException("fade time must be a finite number of seconds, 0 or more, not " + seconds);
        float[] r = owner.range(clip);
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerCrossFade(h, index, r[0], r[1], loop, seconds), "layer crossFade");
        } finally {
            owner.exit();
        }
    }

    /**
     * Fades the layer out over {@code fadeSeconds} of updates; then it plays
     * nothing until played again.
     *
     * @param fadeSeconds a finite number, 0 or more (0: at once)
     * @throws IllegalArgumentException when fadeSeconds is negative or not finite
     * @throws IllegalStateException when the instance is closed
     */
    public void stop(double fadeSeconds) {
        owner.guard().check();
        if (!(fadeSeconds >= 0) || Double.isInfinite(fadeSeconds))
            throw new IllegalArgumentException("fade time must be a finite number of seconds, 0 or more, not "
                    + fadeSeconds);
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerStop(h, index, fadeSeconds), "layer stop");
        } finally {
            owner.exit();
        }
    }

    /**
     * The layer's weight.
     *
     * @param w 0 to 1 (default 1)
     * @throws IllegalArgumentException when w is outside 0 to 1 or not a number
     * @throws IllegalStateException when the instance is closed
     */
    public void weight(float w) {
        owner.guard().check();
        if (!(w >= 0 && w <= 1)) throw new IllegalArgumentException("layer weight must be 0 to 1, not " + w);
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerWeight(h, index, w), "layer weight");
        } finally {
            owner.exit();
        }
    }

    /**
     * Masks the layer to a joint and its descendants (weight 1; every other
     * joint 0), e.g. the spine for an upper-body layer.
     *
     * @param rootJoint the joint's name, or null to weigh every joint 1 again
     * @throws IllegalArgumentException when the model has no joint of that name
     * @throws IllegalStateException when the instance is closed
     */
    public void mask(String rootJoint) {
        owner.guard().check();
        int joint = -1;
        if (rootJoint != null) {
            joint = model.jointIndex(rootJoint);
            if (joint < 0) throw new IllegalArgumentException("no joint named \"" + rootJoint + "\"");
        }
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerMaskRoot(h, index, joint), "layer mask");
        } finally {
            owner.exit();
        }
    }

    /**
     * Masks the layer with a weight per joint.
     *
     * @param perJointWeights one weight of 0 to 1 per joint, in joint order (copied)
     * @throws IllegalArgumentException when the array is null, its length is not the model's joint count, or a
     *     weight is outside 0 to 1
     * @throws IllegalStateException when the instance is closed
     */
    public void mask(float[] perJointWeights) {
        owner.guard().check();
        if (perJointWeights == null) throw new IllegalArgumentException("joint weights are null");
        int joints = model.jointCount();
        if (perJointWeights.length != joints)
            throw new IllegalArgumentException(perJointWeights.length + " joint weights for " + joints + " joints");
        for (float w : perJointWeights) {
            if (!(w >= 0 && w <= 1)) throw new IllegalArgumentException("joint weight must be 0 to 1, not " + w);
        }
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerMask(h, index, perJointWeights), "layer mask");
        } finally {
            owner.exit();
        }
    }

    /**
     * Whether the layer adds its clip's motion (relative to the clip's first
     * frame) instead of blending toward its clip's pose.
     *
     * @param on true for additive, false (the default) to override
     * @throws IllegalStateException when the instance is closed
     */
    public void additive(boolean on) {
        owner.guard().check();
        long h = owner.enter();
        try {
            done(PlaybackNatives.layerAdditive(h, index, on), "layer additive");
        } finally {
            owner.exit();
        }
    }
}
