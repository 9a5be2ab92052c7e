// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import com.tarn.model.md2.MdModel;
import java.io.IOException;
import java.io.InputStream;
import java.nio.FloatBuffer;
import java.nio.ShortBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * An MD2 model (standard "IDP2" version 8, or the variant with float
 * coordinates) loaded into native memory, animated by blending its keyframes
 * and written into direct float buffers ready to draw.
 *
 * <pre>{@code
 * try (Md2Model model = Md2Model.load(in)) {
 *     model.play("run");
 *     // per displayed frame:
 *     model.setTime(seconds);
 *     model.fill();   // false when the pose did not change
 *     // glFrontFace(GL_CW), then draw model.triangleCount() triangles from
 *     // model.positions(), model.normals() and model.texCoords()
 * }
 * }</pre>
 *
 * <p><b>Geometry.</b> The buffers hold independent triangles, one entry per
 * triangle corner and no index buffer: 9 floats per triangle for positions,
 * normals, back normals and shadow positions, 6 for texture coordinates, 12
 * (red, green, blue, alpha) for shadow colours; all streams line up corner
 * for corner. They are direct, in native byte order, made at load for exactly
 * the streams that the {@link Options} enable; the model writes them from
 * index 0 and never reads or moves their position or limit. A later
 * {@link #fill()} overwrites them.
 *
 * <p><b>Coordinates.</b> The file's Z-up positions are turned to Y up at
 * load: a file position (X, Y, Z) becomes (X, Z, −Y), right-handed. Front
 * faces wind <em>clockwise</em> seen from outside ({@link #frontFace()}: use
 * {@code glFrontFace(GL_CW)} or cull front faces accordingly). With the
 * default {@link Options#reverseNormals(boolean)} the normals point outwards,
 * matching the positions. Texture coordinates (u, v) are the file's
 * coordinates divided by the skin size: (0, 0) is the top-left corner of the
 * skin image and v grows downwards, so an image uploaded top row first (as
 * image decoders deliver it) is sampled correctly with the coordinates
 * unchanged.
 *
 * <p><b>Animation.</b> Frames are numbered 0 to {@link #frameCount()} − 1;
 * a fractional position blends a frame with the next one. The frame names
 * make up the animations ({@link #animations()}, e.g. "stand", "run",
 * "pain1"); {@link #play(String)} chooses one and {@link #setTime(double)}
 * then runs within it at {@link Options#framesPerSecond(float)} (default 10),
 * looping unless {@link Options#clamp(boolean)} asks to stop at its ends.
 * Looping holds the last frame for one frame's time and then starts again at
 * the first, since the fill does not blend the last frame of a sequence back
 * into its first. The load fills frame 0 once, so the buffers, bounds and
 * sphere are valid from the start.
 *
 * <p><b>Threads.</b> A model is not thread-safe: use each model from one
 * thread at a time (or guard it with a lock).
 * {@link #close()} is the exception: any thread may call it at any time. A
 * call running on another thread then either completes as usual or, when it
 * starts after the close, throws {@link IllegalStateException}; the native
 * model is freed when the last call still using it returns. Different models
 * are independent; loads may run on several threads at once.
 *
 * <p><b>Many characters.</b> {@link #newInstance()} makes an {@link Md2Instance}
 * of the model: its own pose, buffers and playback ({@link #animations()}
 * played by name, with cross-fades) over the model's decoded frames, which
 * are not decoded again. The model's own methods keep acting on its own
 * pose; its native data live until the model and every instance are closed.
 *
 * <p><b>Lifetime.</b> {@link #close()} frees the native model; call it (or
 * use try-with-resources) when done, since nothing frees it otherwise. After
 * {@code close()} every method but {@code close()} throws
 * {@link IllegalStateException}. The buffers are direct buffers that Java
 * allocated, not native memory of the model: they stay valid after
 * {@code close()}, holding the last pose written, until the garbage collector
 * frees them.
 */
public final class Md2Model extends NativeModel implements AutoCloseable {
    /**
     * What a load sets up. The model copies the options at load, so changing
     * an Options object later does not affect models already loaded.
     */
    public static final class Options {
        private boolean normals = true;
        private boolean backNormals;
        private boolean shadows;
        private boolean packed = true;
        private boolean reverseNormals = true;
        private int regionFrame;
        private float fitWidth, fitHeight;
        private float framesPerSecond = 10;
        private boolean clamp;

        /**
         * Options with the defaults: normals on (matching the positions), no
         * back normals, no shadow, the standard packed format, region frame 0,
         * no fitting, 10 frames per second, looping.
         */
        public Options() {}

        /**
         * Whether the fill writes normals ({@link Md2Model#normals()}); default true.
         *
         * @param on true to make and fill the normal buffer
         * @return these options
         */
        public Options normals(boolean on) {
            normals = on;
            return this;
        }

        /**
         * Whether the model has normals.
         *
         * @return true when the normal buffer is made and filled
         */
        public boolean normals() {
            return normals;
        }

        /**
         * Whether the fill also writes the negated normals, for drawing back
         * faces lit ({@link Md2Model#backNormals()}); default false. Needs
         * normals.
         *
         * @param on true to make and fill the back-normal buffer
         * @return these options
         */
        public Options backNormals(boolean on) {
            backNormals = on;
            return this;
        }

        /**
         * Whether the model has back normals.
         *
         * @return true when back normals were asked for
         */
        public boolean backNormals() {
            return backNormals;
        }

        /**
         * Whether the model makes a planar shadow ({@link Md2Model#shadowPositions()},
         * {@link Md2Model#shadowColors()}); default false.
         *
         * @param on true to make and fill the shadow buffers
         * @return these options
         */
        public Options shadows(boolean on) {
            shadows = on;
            return this;
        }

        /**
         * Whether the model has a shadow.
         *
         * @return true when the shadow buffers are made and filled
         */
        public boolean shadows() {
            return shadows;
        }

        /**
         * Whether the file uses the standard packed coordinates (default
         * true); false reads the variant with float texture coordinates and
         * positions. The file carries no mark of its variant.
         *
         * @param on true for standard MD2 files
         * @return these options
         */
        public Options packed(boolean on) {
            packed = on;
            return this;
        }

        /**
         * Whether the file is read as standard packed MD2.
         *
         * @return true for the standard variant
         */
        public boolean packed() {
            return packed;
        }

        /**
         * Whether the normals are turned to the library's Y-up axes like the
         * positions (default true). False keeps the older convention whose
         * normals are mirrored against the positions, which lights the model
         * wrongly; it exists for code written against it.
         *
         * @param on true for normals that match the positions
         * @return these options
         */
        public Options reverseNormals(boolean on) {
            reverseNormals = on;
            return this;
        }

        /**
         * Whether the normals match the positions.
         *
         * @return true when they do (the default)
         */
        public boolean reverseNormals() {
            return reverseNormals;
        }

        /**
         * The frame whose bounding box is the model's reference size, used by
         * the shadow colours and by {@link #fitSize(float, float)}; default 0.
         * A frame the file does not have makes the load fail with
         * {@link ModelFormatException.Reason#BAD_REGION_FRAME}.
         *
         * @param frame a frame index of the file
         * @return these options
         */
        public Options regionFrame(int frame) {
            regionFrame = frame;
            return this;
        }

        /**
         * The region frame.
         *
         * @return its index
         */
        public int regionFrame() {
            return regionFrame;
        }

        /**
         * Scales the model so that the region frame's box becomes
         * {@code width} wide (x and z scaled alike) and {@code height} high;
         * both 0, the default, leave the model unscaled. Normals are never
         * scaled.
         *
         * @param width target width, 0 or more
         * @param height target height, 0 or more
         * @return these options
         * @throws IllegalArgumentException when a size is negative or not finite, or only one is 0
         */
        public Options fitSize(float width, float height) {
            if (!(width >= 0) || !(height >= 0) || Float.isInfinite(width) || Float.isInfinite(height))
                throw new IllegalArgumentException("fit size must be finite and 0 or more: " + width + " x " + height);
            if ((width == 0) != (height == 0))
                throw new IllegalArgumentException("fit size needs both sizes above 0, or both 0: " + width + " x "
                        + height);
            fitWidth = width;
            fitHeight = height;
            return this;
        }

        /**
         * The fit width.
         *
         * @return the target width, 0 when the model is not fitted
         */
        public float fitWidth() {
            return fitWidth;
        }

        /**
         * The fit height.
         *
         * @return the target height, 0 when the model is not fitted
         */
        public float fitHeight() {
            return fitHeight;
        }

        /**
         * The speed of {@link Md2Model#setTime(double)}; default 10 frames per second.
         *
         * @param fps frames per second, a finite number above 0
         * @return these options
         * @throws IllegalArgumentException when fps is not a finite number above 0
         */
        public Options framesPerSecond(float fps) {
            if (!(fps > 0) || Float.isInfinite(fps))
                throw new IllegalArgumentException("frames per second must be a finite number above 0, not " + fps);
            framesPerSecond = fps;
            return this;
        }

        /**
         * The speed of {@link Md2Model#setTime(double)}.
         *
         * @return frames per second
         */
        public float framesPerSecond() {
            return framesPerSecond;
        }

        /**
         * Whether {@link Md2Model#setTime(double)} stops at the last frame of
         * the animation (and at its first for negative times) instead of
         * looping; default false.
         *
         * @param on true to clamp, false to loop
         * @return these options
         */
        public Options clamp(boolean on) {
            clamp = on;
            return this;
        }

        /**
         * Whether time is clamped to the animation rather than looped.
         *
         * @return true when clamped
         */
        public boolean clamp() {
            return clamp;
        }

        Options copy() {
            Options o = new Options();
            o.normals = normals;
            o.backNormals = backNormals;
            o.shadows = shadows;
            o.packed = packed;
            o.reverseNormals = reverseNormals;
            o.regionFrame = regionFrame;
            o.fitWidth = fitWidth;
            o.fitHeight = fitHeight;
            o.framesPerSecond = framesPerSecond;
            o.clamp = clamp;
            return o;
        }
    }

    /**
     * A named run of consecutive frames, such as "stand" or "run", read from
     * the frame names.
     */
    public static final class Animation {
        private final String name;
        private final int firstFrame;
        private final int frameCount;
        private final float framesPerSecond;

        Animation(String name, int firstFrame, int frameCount, float framesPerSecond) {
            this.name = name;
            this.firstFrame = firstFrame;
            this.frameCount = frameCount;
            this.framesPerSecond = framesPerSecond;
        }

        /**
         * The animation's name: the frame name without its trailing digits,
         * numbered 1, 2, ... when several animations share it ("pain1").
         *
         * @return the name
         */
        public String name() {
            return name;
        }

        /**
         * The model frame the animation starts at.
         *
         * @return the frame index
         */
        public int firstFrame() {
            return firstFrame;
        }

        /**
         * The number of frames, 1 or more.
         *
         * @return the frame count
         */
        public int frameCount() {
            return frameCount;
        }

        /**
         * How long one pass takes at the model's {@link Options#framesPerSecond(float)}:
         * {@link #frameCount()} frame steps, the last frame shown for one step
         * before a loop starts again (as {@link Md2Model#setTime(double)} and
         * {@link Md2Instance#update(double)} at speed 1 play it).
         *
         * @return the seconds, above 0
         */
        public double durationSeconds() {
            return frameCount / (double) framesPerSecond;
        }

        @Override
        public boolean equals(Object o) {
            if (!(o instanceof Animation)) return false;
            Animation a = (Animation) o;
            return name.equals(a.name) && firstFrame == a.firstFrame && frameCount == a.frameCount
                    && Float.compare(framesPerSecond, a.framesPerSecond) == 0;
        }

        @Override
        public int hashCode() {
            return ((name.hashCode() * 31 + firstFrame) * 31 + frameCount) * 31 + Float.floatToIntBits(framesPerSecond);
        }

        @Override
        public String toString() {
            return name + " [" + firstFrame + ".." + (firstFrame + frameCount - 1) + "]";
        }
    }

    final Options options;
    final int triangles;
    final int frames;
    /** The streams bound to the model's own pose, and the texture coordinates its instances share. */
    final FloatBuffer positions, normals, backNormals, texCoords, shadowPositions, shadowColors;
    private final List<String> frameNames;
    private final List<Animation> animations;
    private final List<String> textureNames;
    private Animation playing;
    private boolean shadowColorsDirty;
    private int shadowColorWrites;

    private Md2Model(long asset, long own, Options options) {
        this(asset, own, options, InstanceNatives.record(asset));
    }

    private Md2Model(long asset, long own, Options options, long record) {
        super(asset, own, "Md2Model", MdModel.md2GetTotalFrames(record) - 1, options.shadows());
        this.options = options;
        triangles = MdModel.md2GetNumTriangles(record);
        frames = MdModel.md2GetTotalFrames(record);
        int t = triangles;
        positions = pose.bind(0, InstanceNatives.POSITIONS, MdModel.newFloatBuffer(9 * t));
        normals = options.normals() ? pose.bind(0, InstanceNatives.NORMALS, MdModel.newFloatBuffer(9 * t)) : null;
        backNormals = options.normals() && options.backNormals()
                ? pose.bind(0, InstanceNatives.BACK_NORMALS, MdModel.newFloatBuffer(9 * t))
                : null;
        shadowPositions = options.shadows()
                ? pose.bind(0, InstanceNatives.SHADOW_POSITIONS, MdModel.newFloatBuffer(9 * t))
                : null;
        shadowColors = options.shadows()
                ? pose.bind(0, InstanceNatives.SHADOW_COLORS, MdModel.newFloatBuffer(12 * t))
                : null;
        texCoords = MdModel.newFloatBuffer(6 * t);
        InstanceNatives.texCoords(asset, 0, texCoords);
        frameNames = Collections.unmodifiableList(names(record, frames));
        animations = Collections.unmodifiableList(animationsOf(asset, options.framesPerSecond()));
        int skins = Natives.md2SkinCount(record);
        byte[] skinBytes = new byte[64 * Math.max(0, skins)];
        List<String> skinNames = new ArrayList<>();
        if (skins > 0 && Natives.md2SkinNames(record, skinBytes) == skins) {
            for (int i = 0; i < skins; i++) {
                String n = text(skinBytes, 64 * i, 64);
                if (!n.isEmpty()) skinNames.add(n);
            }
        }
        textureNames = Collections.unmodifiableList(skinNames);
        fill();
    }

    private static List<String> names(long record, int frames) {
        byte[] bytes = new byte[16 * frames];
        List<String> list = new ArrayList<>(frames);
        if (Natives.md2FrameNames(record, bytes) == frames) {
            for (int f = 0; f < frames; f++) list.add(text(bytes, 16 * f, 16));
        }
        return list;
    }

    private static String text(byte[] bytes, int start, int width) {
        int n = 0;
        while (n < width && bytes[start + n] != 0) n++;
        return new String(bytes, start, n, StandardCharsets.ISO_8859_1);
    }

    /**
     * The animations of the asset: the clips the runtime makes of the frame
     * names (a frame joins the animation of the frame before it when its name
     * without trailing digits is the same and its number follows by 1; a name
     * used by several animations gets their numbers 1, 2, ... in order), their
     * durations taken at {@code framesPerSecond}.
     */
    private static List<Animation> animationsOf(long asset, float framesPerSecond) {
        int count = InstanceNatives.clipCount(asset);
        List<Animation> list = new ArrayList<>(Math.max(0, count));
        float[] range = new float[2];
        for (int i = 0; i < count; i++) {
            byte[] name = InstanceNatives.clip(asset, i, range);
            int first = (int) range[0];
            list.add(new Animation(new String(name, StandardCharsets.ISO_8859_1), first, (int) range[1] - first + 1,
                    framesPerSecond));
        }
        return list;
    }

    /**
     * Loads an MD2 file with the default {@link Options}.
     *
     * @param file the whole file
     * @return the loaded model, at frame 0 and filled
     * @throws ModelFormatException when the loader refuses the file
     * @throws IllegalArgumentException when {@code file} is null
     */
    public static Md2Model load(byte[] file) throws ModelFormatException {
        return load(file, new Options());
    }

    /**
     * Loads an MD2 file.
     *
     * @param file the whole file
     * @param options what to set up; copied
     * @return the loaded model, at frame 0 and filled
     * @throws ModelFormatException when the loader refuses the file
     * @throws IllegalArgumentException when {@code file} or {@code options} is null
     */
    public static Md2Model load(byte[] file, Options options) throws ModelFormatException {
        checkLoad(file, options);
        Options copy = options.copy();
        long[] out = new long[1];
        int status = InstanceNatives.load(file, true, copy.normals(), copy.shadows(), copy.framesPerSecond(),
                copy.packed(), copy.reverseNormals(), copy.normals() && copy.backNormals(), copy.regionFrame(),
                copy.fitWidth(), copy.fitHeight(), out);
        return open("MD2", status, out[0], (asset, own) -> new Md2Model(asset, own, copy));
    }

    /**
     * Reads a stream to its end and loads it with the default {@link Options}.
     * The stream is not closed.
     *
     * @param in the file's bytes
     * @return the loaded model
     * @throws ModelFormatException when the loader refuses the file
     * @throws IOException when reading fails
     */
    public static Md2Model load(InputStream in) throws IOException {
        return load(Playback.readAll(in), new Options());
    }

    /**
     * Reads a stream to its end and loads it. The stream is not closed.
     *
     * @param in the file's bytes
     * @param options what to set up; copied
     * @return the loaded model
     * @throws ModelFormatException when the loader refuses the file
     * @throws IOException when reading fails
     */
    public static Md2Model load(InputStream in, Options options) throws IOException {
        return load(Playback.readAll(in), options);
    }

    /**
     * The options the model was loaded with.
     *
     * @return a copy of them
     */
    public Options options() {
        live();
        return options.copy();
    }

    /**
     * The winding of front faces: MD2 triangles are clockwise seen from outside.
     *
     * @return {@link FrontFace#CLOCKWISE}
     */
    public FrontFace frontFace() {
        live();
        return FrontFace.CLOCKWISE;
    }

    /**
     * Number of triangles.
     *
     * @return the triangle count
     */
    public int triangleCount() {
        live();
        return triangles;
    }

    /**
     * Positions: x, y, z per corner, 9 floats per triangle.
     *
     * @return the model's direct buffer
     */
    public FloatBuffer positions() {
        live();
        return positions;
    }

    /**
     * Normals: x, y, z per corner, 9 floats per triangle; blended between
     * frames, so not exactly of unit length between whole frames.
     *
     * @return the model's direct buffer
     * @throws IllegalStateException when the model was loaded without normals
     */
    public FloatBuffer normals() {
        live();
        return stream(normals, "normals", "normals(true)");
    }

    /**
     * Back normals: the negated normals, 9 floats per triangle.
     *
     * @return the model's direct buffer
     * @throws IllegalStateException when the model was loaded without back normals
     */
    public FloatBuffer backNormals() {
        live();
        return stream(backNormals, "back normals", "backNormals(true) with normals(true)");
    }

    /**
     * Texture coordinates: u, v per corner, 6 floats per triangle (origin at
     * the skin's top-left corner). They do not change after load. In the
     * packed variant they are the file's values divided by the skin size;
     * a file whose skin width or height is 0 gets 0 on that axis.
     *
     * @return the model's direct buffer
     */
    public FloatBuffer texCoords() {
        live();
        return texCoords;
    }

    /**
     * The shadow: the posed corners mirrored in the horizontal plane through
     * the bottom of the current frame's box, 9 floats per triangle.
     *
     * @return the model's direct buffer
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public FloatBuffer shadowPositions() {
        live();
        return stream(shadowPositions, "shadows", "shadows(true)");
    }

    /**
     * Shadow colours: red, green, blue, alpha per corner, 12 floats per
     * triangle, computed from frame 0 and fading from the floor up to the
     * shadow height.
     *
     * @return the model's direct buffer
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public FloatBuffer shadowColors() {
        live();
        return stream(shadowColors, "shadows", "shadows(true)");
    }

    /**
     * How many fills have written new {@link #shadowColors()}: they change
     * only after {@link #setShadowHeight} or {@link #setShadowParameters}, not
     * with the pose. A renderer that keeps a copy of the colours uploads them
     * again when this count moves.
     *
     * @return the count, 0 after load (whose colours the buffer holds from the start)
     * @since 1.1.0
     */
    public int shadowColorWrites() {
        live();
        return shadowColorWrites;
    }

    /**
     * Number of frames: a count, so frame positions run from 0 to
     * {@link #lastFrame()}, one less.
     *
     * @return the frame count, 1 or more
     */
    public int frameCount() {
        live();
        return frames;
    }

    /**
     * The last frame position, {@link #frameCount()} − 1: frame positions run
     * from 0 to it ({@link #setFrame(float)}), as for
     * {@link Ms3dModel#lastFrame()}.
     *
     * @return the last frame position, 0 or more
     * @since 1.1.0
     */
    public int lastFrame() {
        live();
        return frames - 1;
    }

    /**
     * The names of the frames, in frame order (e.g. "stand01", "run1").
     *
     * @return an unmodifiable list of {@link #frameCount()} names
     */
    public List<String> frameNames() {
        live();
        return frameNames;
    }

    /**
     * The animations that the frame names make up, in frame order.
     *
     * @return an unmodifiable list; every frame belongs to exactly one animation
     */
    public List<Animation> animations() {
        live();
        return animations;
    }

    /**
     * Finds an animation by name.
     *
     * @param name an animation's {@link Animation#name()}
     * @return the animation, or null when the model has none of that name
     */
    public Animation animation(String name) {
        live();
        for (Animation a : animations) {
            if (a.name().equals(name)) return a;
        }
        return null;
    }

    /**
     * Makes {@link #setTime(double)} run within one animation. The pose does
     * not change until the next {@code setTime} or {@link #setFrame(float)}.
     *
     * @param name an animation's {@link Animation#name()}
     * @return the animation now playing
     * @throws IllegalArgumentException when the model has no animation of that name
     */
    public Animation play(String name) {
        if (name == null) throw new IllegalArgumentException("the animation name is null");
        Animation a = animation(name);
        if (a == null) throw new IllegalArgumentException("no animation named \"" + name + "\"; the model has "
                + animations);
        playing = a;
        return a;
    }

    /** Makes {@link #setTime(double)} run over all the frames of the model again (as after load). */
    public void playAll() {
        live();
        playing = null;
    }

    /**
     * The animation that {@link #setTime(double)} runs within.
     *
     * @return the animation, or null when it runs over all frames
     */
    public Animation playing() {
        live();
        return playing;
    }

    /**
     * Sets the frame position; the next {@link #fill()} writes it.
     *
     * @param frame 0 to {@link #frameCount()} − 1; a fraction blends frame
     *     {@code (int) frame} with the next one
     * @throws IllegalArgumentException when the frame is outside that range or not a number
     */
    public void setFrame(float frame) {
        live();
        Pose.checkFrame(frame, frames - 1);
        pose(frame);
    }

    /**
     * Sets the frame position for a time: {@code seconds} ×
     * {@link Options#framesPerSecond(float)} frames into the playing
     * animation ({@link #play(String)}) or into all frames, looping, or
     * clamped with {@link Options#clamp(boolean)}. Every finite time, however
     * large, gives a frame position of that animation.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     * @deprecated An {@link Md2Instance}'s {@code setTime} poses all frames
     *     whatever plays, this one the animation of {@link #play(String)}: use
     *     {@link #setAnimationTime(double)} for a time over all frames, or
     *     {@link #play(String, boolean)} and {@link #setClipTime(double)} for a
     *     time into an animation.
     */
    @Deprecated
    public void setTime(double seconds) {
        live();
        Animation a = playing;  // read once: both bounds from the same animation
        int first = a != null ? a.firstFrame() : 0;
        int count = a != null ? a.frameCount() : frames;
        pose(Pose.frameAt(seconds, options.framesPerSecond(), first, count, options.clamp(), true));
    }

    @Override
    float[] range(String clip) {
        Animation a = requireAnimation(clip);
        return new float[] {a.firstFrame(), a.firstFrame() + a.frameCount() - 1};
    }

    @Override
    String clipOf(float first, float last) {
        for (Animation a : animationsNow()) {
            if (a.firstFrame() == first && a.firstFrame() + a.frameCount() - 1 == last) return a.name();
        }
        return null;
    }

    /**
     * Plays an animation from its start, looping or once, and poses the
     * model there, as {@link Md2Instance#play(String, boolean)} does;
     * {@link #update(double)} advances it. It also becomes the animation of
     * {@link #playing()}.
     *
     * @param clip an animation's {@link Animation#name()}
     * @param loop true to start again at the end, false to stop there ({@link #finished()})
     * @throws IllegalArgumentException when the model has no animation of that name
     * @throws IllegalStateException when the model is closed
     */
    @Override
    public void play(String clip, boolean loop) {
        live();
        Animation a = requireAnimation(clip);
        player.play(clip, loop);
        playing = a;
    }

    /**
     * How a looping animation passes from its last frame to its first, as
     * {@link Md2Instance#setLoopBlend(boolean)}.
     *
     * @param on true to blend the last frame into the first
     * @throws IllegalStateException when the model is closed
     */
    public void setLoopBlend(boolean on) {
        player.setLoopBlend(on);
    }

    /** The frame position of a time over all frames, as {@link #setTime(double)} without an animation playing. */
    @Override
    float frameAtAllFrames(double seconds) {
        return Pose.frameAt(seconds, options.framesPerSecond(), 0, frames, options.clamp(), true);
    }

    /** The animations, for instances (which outlive a close). */
    List<Animation> animationsNow() {
        return animations;
    }

    /**
     * Defines an event at a frame of an animation: each time a playing
     * instance's animation reaches that frame, {@code update} tells its
     * listener ({@link PlaybackListener#onEvent(String, String)}). Instances
     * take the event at their next update.
     *
     * @param animation an animation's name
     * @param frame a frame position inside the animation
     * @param event the event's name
     * @throws IllegalArgumentException when there is no such animation, the frame is outside it, or the event's
     *     name is null or empty
     */
    public void defineEvent(String animation, float frame, String event) {
        live();
        Animation a = requireAnimation(animation);
        addEvent(a.firstFrame(), a.firstFrame() + a.frameCount() - 1, frame, event);
    }

    /** The animation of a name; throws listing the animations when there is none. */
    Animation requireAnimation(String name) {
        if (name == null) throw new IllegalArgumentException("the animation name is null");
        for (Animation a : animations) {
            if (a.name().equals(name)) return a;
        }
        throw new IllegalArgumentException("no animation named \"" + name + "\"; the model has " + animations);
    }

    /**
     * Makes a new animated instance of this model: its own pose, playback
     * and buffers over the model's shared data (the decoded frames), posed at
     * frame 0 and filled. The model's own pose is not touched. This is a
     * call that reads only what the model fixed at load, so it may be made on
     * any thread, beside calls on the model; the instance may then be used on
     * any thread, beside the model and its other instances.
     *
     * @return the instance; close it when done
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    public Md2Instance newInstance() {
        return newInstance(Layout.CORNERS);
    }

    /**
     * Makes a new animated instance in a layout: {@link Layout#CORNERS} as
     * {@link #newInstance()}, or {@link Layout#INDEXED}, whose streams hold
     * each distinct vertex once, drawn with {@link #indices()}.
     *
     * @param layout how the instance writes its streams
     * @return the instance; close it when done
     * @throws IllegalArgumentException when layout is null
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    public Md2Instance newInstance(Layout layout) {
        return newInstance(layout, instance -> new Md2Instance(this, instance, layout));
    }

    /**
     * The triangles over the distinct vertices of an {@link Layout#INDEXED}
     * instance: 3 unsigned 16-bit indices per triangle, for
     * {@code glDrawElements(GL_TRIANGLES, 3 * triangleCount(), GL_UNSIGNED_SHORT,
     * indices)}. Made once and shared by every instance; each call gives its
     * own read-only view (position 0), valid after {@link #close()}.
     *
     * @return a direct, read-only buffer in native order
     * @throws IllegalStateException when the model is closed
     * @throws UnsupportedOperationException when the model has more than 65,535 distinct vertices, which 16
     *     bits cannot number
     */
    public ShortBuffer indices() {
        return indices(0, triangleCount());
    }

    /**
     * Writes the current pose into the buffers: positions, and the normals,
     * back normals and shadow when enabled; then updates the bounds and sphere.
     *
     * @return true when something was written, false when nothing changed since the last fill
     */
    public boolean fill() {
        if (!dirty && !shadowColorsDirty) {
            // Nothing to write: no native call, so no need to enter the guard.
            live();
            return false;
        }
        // The pose writes the shadow colours, when the settings changed, with the rest.
        pose.fill();
        if (shadowColorsDirty) {
            shadowColorsDirty = false;
            shadowColorWrites++;
        }
        dirty = false;
        return true;
    }

    /**
     * Sets how high the shadow reaches, as a fraction of the region frame's
     * height: corners of frame 0 above it get no shadow colour. Default 0.5;
     * above 0.5 the colours between half height and the cut-off go negative.
     * The colours reach {@link #shadowColors()} at the next {@link #fill()}.
     *
     * @param height the fraction, a finite number above 0
     * @throws IllegalArgumentException when height is not a finite number above 0
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public void setShadowHeight(float height) {
        live();
        requireShadows();
        pose.setShadowHeight(height);
        shadowColorsDirty = true;
    }

    /**
     * Sets the shadow's grey level and alpha at the floor (defaults 0.8 and
     * 1.0). The colours reach {@link #shadowColors()} at the next {@link #fill()}.
     *
     * @param colorScale grey level of a corner at the floor
     * @param alphaScale alpha of a corner at the floor
     * @throws IllegalArgumentException when either is not finite
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public void setShadowParameters(float colorScale, float alphaScale) {
        live();
        requireShadows();
        pose.setShadowParameters(colorScale, alphaScale);
        shadowColorsDirty = true;
    }

    /**
     * Minimum corner of the bounding box of the last fill: the frames' boxes
     * blended like the frames (exact at whole frames), fitted like the
     * positions.
     *
     * @return a new array: x, y, z
     */
    @Override
    public float[] boundsMin() {
        return super.boundsMin();
    }

    /**
     * The skin names of the file (often paths such as "models/x/skin.pcx"),
     * empty ones left out.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<String> textureNames() {
        live();
        return textureNames;
    }

    /**
     * Frees the native model. A second call does nothing; every other method
     * throws {@link IllegalStateException} afterwards.
     */
    @Override
    public void close() {
        super.close();
    }
}
