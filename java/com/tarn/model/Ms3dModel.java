// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import com.tarn.model.ms3d.MsModel;
import java.io.IOException;
import java.io.InputStream;
import java.nio.FloatBuffer;
import java.nio.ShortBuffer;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * An MS3D model (MilkShape 3D, versions 3 and 4) loaded into native memory,
 * animated by its skeleton and written into direct float buffers ready to
 * draw.
 *
 * <pre>{@code
 * try (Ms3dModel model = Ms3dModel.load(in)) {
 *     // per displayed frame:
 *     model.setTime(seconds);
 *     model.fill();   // false when the pose did not change
 *     for (int g = 0; g < model.groupCount(); g++) {
 *         // draw model.triangleCount(g) triangles from model.positions(g),
 *         // model.normals(g) and model.texCoords(g)
 *     }
 * }
 * }</pre>
 *
 * <p><b>Geometry.</b> The model is split into groups, one draw call each. A
 * group's buffers hold independent triangles, one entry per triangle corner
 * and no index buffer: 9 floats per triangle for positions, normals and
 * shadow positions, 6 for texture coordinates, 12 (red, green, blue, alpha)
 * for shadow colours; all streams of a group line up corner for corner. The
 * buffers are direct, in native byte order, made at load for exactly the
 * streams that the {@link Options} enable; the model writes them from index 0
 * and never reads or moves their position or limit. They belong to the model
 * (Java memory, not native memory): a later {@link #fill()} overwrites them,
 * and after {@link #close()} they keep the last pose written.
 *
 * <p><b>Coordinates.</b> Positions are those of the file: right-handed, Y up.
 * Front faces wind counter-clockwise seen from outside ({@link #frontFace()},
 * OpenGL's default), and the normals point outwards. Texture coordinates
 * (s, t) are as stored: (0, 0) is the top-left corner of the texture image
 * and t grows downwards, so an image uploaded top row first (as image
 * decoders deliver it) is sampled correctly with the coordinates unchanged.
 *
 * <p><b>Animation.</b> Frame positions run from 0 to {@link #lastFrame()};
 * {@link #setTime(double)} plays them at {@link #framesPerSecond()} (the
 * file's rate), looping unless {@link Options#clamp(boolean)} asks to stop at
 * the ends.
 * Posing is cheap; the skinning happens in {@link #fill()}, which does no work
 * when the pose has not changed since the last fill. The load poses frame 0
 * and fills once, so the buffers, bounds and sphere are valid from the start.
 *
 * <p><b>Threads.</b> A model is not thread-safe: use each model from one
 * thread at a time (or guard it with a lock).
 * {@link #close()} is the exception: any thread may call it at any time. A
 * call running on another thread then either completes as usual or, when it
 * starts after the close, throws {@link IllegalStateException}; the native
 * model is freed when the last call still using it returns. Different models
 * are independent; loads may run on several threads at once.
 *
 * <p><b>Many characters.</b> {@link #newInstance()} makes an {@link Ms3dInstance}
 * of the model: its own pose, buffers and playback (clips defined with
 * {@link #defineClip defineClip} or read with {@link ClipList}, played by
 * name, with cross-fades) over the model's loaded data, which is not loaded
 * again. The model's own methods keep acting on its own pose; its native
 * data live until the model and every instance are closed.
 *
 * <p><b>Lifetime.</b> {@link #close()} frees the native model; call it (or
 * use try-with-resources) when done, since nothing frees it otherwise. After
 * {@code close()} every method but {@code close()} throws
 * {@link IllegalStateException}. The buffers are direct buffers that Java
 * allocated, not native memory of the model: they stay valid after
 * {@code close()}, holding the last pose written, until the garbage collector
 * frees them.
 */
public final class Ms3dModel extends NativeModel implements AutoCloseable {
    /**
     * What a load sets up. The model copies the options at load, so changing
     * an Options object later does not affect models already loaded.
     */
    public static final class Options {
        private boolean normals = true;
        private boolean shadows;
        private boolean clamp;

        /** Options with the defaults: normals on, shadows off, looping animation. */
        public Options() {}

        /**
         * Whether the fill writes normals ({@link #normals(int)}); default true.
         *
         * @param on true to make and fill the normal buffers
         * @return these options
         */
        public Options normals(boolean on) {
            normals = on;
            return this;
        }

        /**
         * Whether the model has normals.
         *
         * @return true when the normal buffers are made and filled
         */
        public boolean normals() {
            return normals;
        }

        /**
         * Whether the model makes a planar shadow ({@link #shadowPositions(int)},
         * {@link #shadowColors(int)}); default false.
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
         * Whether {@link Ms3dModel#setTime(double)} stops at the last frame
         * (and at frame 0 for negative times) instead of looping; default false.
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
            return new Options().normals(normals).shadows(shadows).clamp(clamp);
        }
    }

    /** A material of the model: colours, shininess, transparency and texture name. */
    public static final class Material {
        private final float[] ambient, diffuse, specular, emissive;
        private final float shininess, transparency;
        private final int mode;
        private final String texture;

        Material(float[] ambient, float[] diffuse, float[] specular, float[] emissive, float shininess,
                float transparency, int mode, String texture) {
            this.ambient = ambient;
            this.diffuse = diffuse;
            this.specular = specular;
            this.emissive = emissive;
            this.shininess = shininess;
            this.transparency = transparency;
            this.mode = mode;
            this.texture = texture;
        }

        /**
         * Ambient colour.
         *
         * @return a new array: red, green, blue, and the transparency as alpha
         */
        public float[] ambient() {
            return ambient.clone();
        }

        /**
         * Diffuse colour.
         *
         * @return a new array: red, green, blue, and the transparency as alpha
         */
        public float[] diffuse() {
            return diffuse.clone();
        }

        /**
         * Specular colour.
         *
         * @return a new array: red, green, blue, and the transparency as alpha
         */
        public float[] specular() {
            return specular.clone();
        }

        /**
         * Emissive colour.
         *
         * @return a new array: red, green, blue, and the transparency as alpha
         */
        public float[] emissive() {
            return emissive.clone();
        }

        /**
         * Shininess as the file stores it (MilkShape uses 0 to 128).
         *
         * @return the shininess
         */
        public float shininess() {
            return shininess;
        }

        /**
         * Opacity from 0 (clear) to 1 (opaque), as the file's "transparency" field.
         *
         * @return the transparency field
         */
        public float transparency() {
            return transparency;
        }

        /**
         * The material's mode byte, 0 to 255.
         *
         * @return the mode
         */
        public int mode() {
            return mode;
        }

        /**
         * The texture file name as the file stores it (often a relative path).
         *
         * @return the name, or null when the material has no texture
         */
        public String texture() {
            return texture;
        }
    }

    /**
     * A named range of frame positions, defined by {@link #defineClip} (MS3D
     * files name none) and played by an {@link Ms3dInstance}.
     */
    public static final class Clip {
        private final String name;
        private final float firstFrame, lastFrame;

        Clip(String name, float firstFrame, float lastFrame) {
            this.name = name;
            this.firstFrame = firstFrame;
            this.lastFrame = lastFrame;
        }

        /**
         * The clip's name.
         *
         * @return the name
         */
        public String name() {
            return name;
        }

        /**
         * Where the clip starts.
         *
         * @return its first frame position
         */
        public float firstFrame() {
            return firstFrame;
        }

        /**
         * Where the clip ends; a looping clip starts again at its first frame from here.
         *
         * @return its last frame position
         */
        public float lastFrame() {
            return lastFrame;
        }

        @Override
        public boolean equals(Object o) {
            if (!(o instanceof Clip)) return false;
            Clip c = (Clip) o;
            return name.equals(c.name) && Float.compare(firstFrame, c.firstFrame) == 0
                    && Float.compare(lastFrame, c.lastFrame) == 0;
        }

        @Override
        public int hashCode() {
            return (name.hashCode() * 31 + Float.floatToIntBits(firstFrame)) * 31 + Float.floatToIntBits(lastFrame);
        }

        @Override
        public String toString() {
            return name + " [" + firstFrame + ".." + lastFrame + "]";
        }
    }

    final Options options;
    /** Per group: the triangles, and the streams bound to the model's own pose. */
    final int[] triangles;
    final FloatBuffer[] positions, normals, texCoords, shadowPositions, shadowColors;
    private final int totalTriangles;
    final int frames;
    private final float fps;
    private final float rate;
    private final boolean animated;
    private final List<Material> materials;
    private final int[] groupMaterial;
    private final List<String> textureNames;
    private float shadowHeight = 0.5f;
    private float scaleX = 1, scaleY = 1;
    final String[] jointNames;
    private final int[] jointParents;
    private final float[] bindTransforms;
    /** The whole frame position nearest to the earliest key of any joint; 0 without keys. */
    private final int firstKey;
    /** The defined clips: replaced whole on each definition, so instances on other threads read a complete list. */
    private volatile List<Clip> clips = Collections.emptyList();
    private SkinningData skinning;

    private Ms3dModel(long asset, long own, Options options) {
        this(asset, own, options, InstanceNatives.record(asset));
    }

    private Ms3dModel(long asset, long own, Options options, long record) {
        super(asset, own, "Ms3dModel", Math.max(0, MsModel.ms3dGetTotalFrames(record)), options.shadows());
        this.options = options;
        int joints = Math.max(0, Natives.ms3dJointCount(record));
        byte[] jointNameBytes = new byte[33 * joints];
        jointParents = new int[joints];
        bindTransforms = new float[16 * joints];
        Natives.ms3dJoints(record, jointNameBytes, jointParents, bindTransforms);
        // Key times are the file's seconds times its rate, a hair off whole frames.
        firstKey = Math.round(Natives.ms3dFirstKey(record));
        jointNames = new String[joints];
        for (int j = 0; j < joints; j++) {
            int n = 0;
            while (n < 32 && jointNameBytes[33 * j + n] != 0) n++;
            jointNames[j] = new String(jointNameBytes, 33 * j, n, java.nio.charset.StandardCharsets.ISO_8859_1);
        }
        int groups = MsModel.ms3dGetNumGroups(record);
        triangles = new int[groups];
        positions = new FloatBuffer[groups];
        normals = new FloatBuffer[groups];
        texCoords = new FloatBuffer[groups];
        shadowPositions = new FloatBuffer[groups];
        shadowColors = new FloatBuffer[groups];
        int total = 0;
        for (int g = 0; g < groups; g++) {
            int t = MsModel.ms3dGetNumTriangles(record, g);
            triangles[g] = t;
            total += t;
            positions[g] = pose.bind(g, InstanceNatives.POSITIONS, MsModel.newFloatBuffer(9 * t));
            if (options.normals()) normals[g] = pose.bind(g, InstanceNatives.NORMALS, MsModel.newFloatBuffer(9 * t));
            if (options.shadows()) {
                shadowPositions[g] = pose.bind(g, InstanceNatives.SHADOW_POSITIONS, MsModel.newFloatBuffer(9 * t));
                shadowColors[g] = pose.bind(g, InstanceNatives.SHADOW_COLORS, MsModel.newFloatBuffer(12 * t));
            }
            texCoords[g] = MsModel.newFloatBuffer(6 * t);
            InstanceNatives.texCoords(asset, g, texCoords[g]);
        }
        totalTriangles = total;
        frames = Math.max(0, MsModel.ms3dGetTotalFrames(record));
        fps = MsModel.ms3dGetAnimationFps(record);
        rate = fps > 0 && !Float.isInfinite(fps) ? fps : 24;
        animated = MsModel.ms3dContainsAnimation(record) != 0;

        int count = MsModel.ms3dGetNumMaterials(record);
        List<Material> list = new ArrayList<>(count);
        for (int m = 0; m < count; m++) list.add(readMaterial(record, m));
        materials = Collections.unmodifiableList(list);
        groupMaterial = new int[groups];
        for (int g = 0; g < groups; g++) {
            int m = MsModel.ms3dGetMaterialIndex(record, g) & 0xff;
            groupMaterial[g] = m < count ? m : -1;
        }
        List<String> names = new ArrayList<>();
        byte[] name = new byte[129];
        for (int i = 0; MsModel.ms3dGetTextureInfo(record, i, name) == 1; i++) names.add(MsModel.text(name));
        textureNames = Collections.unmodifiableList(names);
        fill();
    }

    private static Material readMaterial(long handle, int m) {
        float[] ambient = new float[4], diffuse = new float[4], specular = new float[4], emissive = new float[4];
        float[] shininess = new float[1], transparency = new float[1];
        short[] mode = new short[1];
        byte[] texture = new byte[129];
        MsModel.ms3dGetMaterial(handle, m, ambient, diffuse, specular, emissive, shininess, transparency, mode,
                texture);
        String name = MsModel.text(texture);
        return new Material(ambient, diffuse, specular, emissive, shininess[0], transparency[0], mode[0] & 0xff,
                name.isEmpty() ? null : name);
    }

    /**
     * Loads an MS3D file with the default {@link Options}.
     *
     * @param file the whole file
     * @return the loaded model, posed at frame 0 and filled
     * @throws ModelFormatException when the loader refuses the file
     * @throws IllegalArgumentException when {@code file} is null
     */
    public static Ms3dModel load(byte[] file) throws ModelFormatException {
        return load(file, new Options());
    }

    /**
     * Loads an MS3D file.
     *
     * @param file the whole file
     * @param options what to set up; copied
     * @return the loaded model, posed at frame 0 and filled
     * @throws ModelFormatException when the loader refuses the file
     * @throws IllegalArgumentException when {@code file} or {@code options} is null
     */
    public static Ms3dModel load(byte[] file, Options options) throws ModelFormatException {
        checkLoad(file, options);
        Options copy = options.copy();
        long[] out = new long[1];
        int status = InstanceNatives.load(file, false, copy.normals(), copy.shadows(), 0, true, false, false, 0, 0, 0,
                out);
        return open("MS3D", status, out[0], (asset, own) -> new Ms3dModel(asset, own, copy));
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
    public static Ms3dModel load(InputStream in) throws IOException {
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
    public static Ms3dModel load(InputStream in, Options options) throws IOException {
        return load(Playback.readAll(in), options);
    }

    private int checkGroup(int group) {
        live();
        if (group < 0 || group >= triangles.length)
            throw new IllegalArgumentException("group " + group + " outside 0.." + (triangles.length - 1));
        return group;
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
     * The winding of front faces: MS3D triangles are counter-clockwise seen from outside.
     *
     * @return {@link FrontFace#COUNTER_CLOCKWISE}
     */
    public FrontFace frontFace() {
        live();
        return FrontFace.COUNTER_CLOCKWISE;
    }

    /**
     * Number of groups, one draw call each.
     *
     * @return the group count, 0 or more
     */
    public int groupCount() {
        live();
        return triangles.length;
    }

    /**
     * Number of triangles of a group.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the group's triangle count
     * @throws IllegalArgumentException when the group is outside the model
     */
    public int triangleCount(int group) {
        return triangles[checkGroup(group)];
    }

    /**
     * Number of triangles of all groups together.
     *
     * @return the triangle count
     */
    public int triangleCount() {
        live();
        return totalTriangles;
    }

    /**
     * A group's positions: x, y, z per corner, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the model's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer positions(int group) {
        return positions[checkGroup(group)];
    }

    /**
     * A group's normals: x, y, z per corner, 9 floats per triangle. A posed
     * corner's normal is the weighted sum of its joints' rotations of the
     * file's normal and is not renormalised: where a vertex blends several
     * joints it is shorter than the file's (about 0.93 at the joints of a
     * posed robot.ms3d), so normalise it in the shader when lighting needs
     * unit length.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the model's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the model was loaded without normals
     */
    public FloatBuffer normals(int group) {
        return stream(normals[checkGroup(group)], "normals", "normals(true)");
    }

    /**
     * A group's texture coordinates: s, t per corner, 6 floats per triangle
     * (origin at the image's top-left corner). They do not change after load.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the model's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     */
    public FloatBuffer texCoords(int group) {
        return texCoords[checkGroup(group)];
    }

    /**
     * A group's shadow: the posed corners mirrored in the horizontal plane
     * through the lowest point of the pose, 9 floats per triangle.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the model's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public FloatBuffer shadowPositions(int group) {
        return stream(shadowPositions[checkGroup(group)], "shadows", "shadows(true)");
    }

    /**
     * A group's shadow colours: red, green, blue, alpha per corner, 12 floats
     * per triangle, fading from the floor up to the shadow height.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the model's direct buffer
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public FloatBuffer shadowColors(int group) {
        return stream(shadowColors[checkGroup(group)], "shadows", "shadows(true)");
    }

    /**
     * The last frame position of the animation; positions run from 0 to it
     * ({@link #setFrame(float)}).
     *
     * @return the file's total frames, 0 for a model without animation
     * @since 1.1.0
     */
    public int lastFrame() {
        live();
        return frames;
    }

    /**
     * The last frame position of the animation, as {@link #lastFrame()}; the
     * name is misleading, since the value is no count (the positions 0 to it
     * are one more).
     *
     * @return the file's total frames, 0 for a model without animation
     * @deprecated use {@link #lastFrame()}, which returns the same value
     */
    @Deprecated
    public int frameCount() {
        return lastFrame();
    }

    /**
     * The animation speed that {@link #setTime(double)} plays at: the file's
     * frames per second ({@link #fileFramesPerSecond()}) when that is a
     * finite number above 0, else 24.
     *
     * @return frames per second, a finite number above 0
     */
    public float framesPerSecond() {
        live();
        return rate;
    }

    /**
     * The frames per second as the file stores them, whatever their value
     * (0, negative or not a number in some files); {@link #framesPerSecond()}
     * is what playback uses.
     *
     * @return the file's value
     * @since 1.1.0
     */
    public float fileFramesPerSecond() {
        live();
        return fps;
    }

    /**
     * Whether the model has an animation: frames and joints.
     *
     * @return true when posing can move the model
     */
    public boolean hasAnimation() {
        live();
        return animated;
    }

    /**
     * Names a range of frame positions, for {@link Ms3dInstance#play(String)}
     * and {@link Ms3dInstance#crossFade(String, double)}. Instances made
     * before the definition can play it too.
     *
     * @param name the clip's name, not empty and not defined before
     * @param firstFrame its first frame position, 0 to {@code lastFrame}
     * @param lastFrame its last frame position, up to {@link #lastFrame()}
     * @return the clip
     * @throws IllegalArgumentException when the name is null, empty or taken, or the range is not inside
     *     0 to {@link #lastFrame()}
     */
    public Clip defineClip(String name, float firstFrame, float lastFrame) {
        live();
        Clip clip = checkClip(name, firstFrame, lastFrame);
        synchronized (this) {
            List<Clip> now = new ArrayList<>(clips);
            if (find(now, name) != null) throw new IllegalArgumentException("a clip named \"" + name + "\" is defined");
            now.add(clip);
            clips = Collections.unmodifiableList(now);
        }
        return clip;
    }

    /**
     * Defines a clip for every range of a list read beside the file
     * ({@link ClipList}), all or none. The list's first frame number becomes
     * the frame position of the model's first key, to the nearest whole
     * position (0 for a model without keys), and the list's frames follow it
     * one position each: with the
     * ninja's list, read with 1, "1-14 Walk (normal)" is positions 1 to 14.
     * The list's marks become events of their clips ({@link #defineEvent}).
     *
     * @param list the ranges
     * @return the clips defined, in the list's order
     * @throws IllegalArgumentException when the list is null, or a name is taken or a range does not fit inside 0
     *     to {@link #lastFrame()} (then none is defined)
     */
    public List<Clip> defineClips(ClipList list) {
        live();
        if (list == null) throw new IllegalArgumentException("clip list is null");
        long start = (long) firstKey - list.firstFrameNumber();
        List<Clip> made = new ArrayList<>();
        synchronized (this) {
            List<Clip> now = new ArrayList<>(clips);
            for (ClipList.Range r : list.ranges()) {
                Clip c = checkClip(r.name(), start + r.first(), start + r.last());
                if (find(now, c.name()) != null)
                    throw new IllegalArgumentException("a clip named \"" + c.name() + "\" is defined");
                now.add(c);
                made.add(c);
            }
            clips = Collections.unmodifiableList(now);
        }
        for (ClipList.Mark m : list.marks()) {
            Clip c = requireClip(m.clip());
            addEvent(c.firstFrame(), c.lastFrame(), start + m.frame(), m.name());
        }
        return Collections.unmodifiableList(made);
    }

    private Clip checkClip(String name, float firstFrame, float lastFrame) {
        if (name == null || name.isEmpty()) throw new IllegalArgumentException("clip name is null or empty");
        if (!(firstFrame >= 0 && firstFrame <= lastFrame && lastFrame <= frames))
            throw new IllegalArgumentException("clip \"" + name + "\" range " + firstFrame + ".." + lastFrame
                    + " is not inside 0.." + frames);
        return new Clip(name, firstFrame, lastFrame);
    }

    private static Clip find(List<Clip> list, String name) {
        for (Clip c : list) {
            if (c.name().equals(name)) return c;
        }
        return null;
    }

    /**
     * The defined clips, in the order of their definition.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<Clip> clips() {
        live();
        return clips;
    }

    /**
     * Finds a clip by name.
     *
     * @param name a clip's {@link Clip#name()}
     * @return the clip, or null when none has that name
     */
    public Clip clip(String name) {
        live();
        return find(clips, name);
    }

    /** The defined clips, for instances (which outlive a close). */
    List<Clip> clipsNow() {
        return clips;
    }

    /**
     * Defines an event at a frame of a clip: each time a playing instance's
     * clip reaches that frame, {@code update} tells its listener
     * ({@link PlaybackListener#onEvent(String, String)}). A {@link ClipList}'s
     * mark lines define events through {@link #defineClips(ClipList)}.
     * Instances take the event at their next update.
     *
     * @param clip a defined clip's name
     * @param frame a frame position inside the clip's range
     * @param event the event's name
     * @throws IllegalArgumentException when there is no such clip, the frame is outside it, or the event's name is
     *     null or empty
     */
    public void defineEvent(String clip, float frame, String event) {
        live();
        Clip c = requireClip(clip);
        addEvent(c.firstFrame(), c.lastFrame(), frame, event);
    }

    /** The clip of a name, for an instance's play; throws listing the defined clips when there is none. */
    Clip requireClip(String name) {
        if (name == null) throw new IllegalArgumentException("the clip name is null");
        List<Clip> list = clips;
        Clip c = find(list, name);
        if (c == null) throw new IllegalArgumentException("no clip named \"" + name + "\"; the model has " + list);
        return c;
    }

    /**
     * Poses the skeleton at a frame position; the next {@link #fill()} writes the pose.
     *
     * @param frame 0 to {@link #lastFrame()}; fractions interpolate between keys
     * @throws IllegalArgumentException when the frame is outside that range or not a number
     */
    public void setFrame(float frame) {
        live();
        Pose.checkFrame(frame, frames);
        pose(frame);
    }

    /**
     * Poses the model at a time: {@code seconds} × {@link #framesPerSecond()}
     * frames, looping over 0 to {@link #lastFrame()} (or clamped to it with
     * {@link Options#clamp(boolean)}). A file whose frames per second is not a
     * positive number plays at 24. Every finite time, however large, gives a
     * frame position of the animation.
     *
     * @param seconds time since the animation started, any finite value
     * @throws IllegalArgumentException when {@code seconds} is not finite
     */
    public void setTime(double seconds) {
        live();
        pose(frameAtAllFrames(seconds));
    }

    @Override
    float[] range(String clip) {
        Clip c = requireClip(clip);
        return new float[] {c.firstFrame(), c.lastFrame()};
    }

    @Override
    String clipOf(float first, float last) {
        for (Clip c : clipsNow()) {
            if (c.firstFrame() == first && c.lastFrame() == last) return c.name();
        }
        return null;
    }

    /**
     * Plays a clip from its start, looping, and poses the model there;
     * {@link #update(double)} advances it. Same as {@code play(clip, true)}.
     *
     * @param clip the clip's name
     * @throws IllegalArgumentException when the model has no clip of that name (the message lists those it has)
     * @throws IllegalStateException when the model is closed
     */
    public void play(String clip) {
        play(clip, true);
    }

    /**
     * Whether a clip plays: one that loops, or one played once that has not reached its end.
     *
     * @return true while a clip plays
     * @throws IllegalStateException when the model is closed
     */
    public boolean playing() {
        return player.playing();
    }

    /**
     * A layer of clips over the model's own playback, as
     * {@link Ms3dInstance#layer(int)} is over an instance's.
     *
     * @param index 1 to {@link AnimationLayer#COUNT}
     * @return the layer, the same object for the same index
     * @throws IllegalArgumentException when the index is outside 1 to {@link AnimationLayer#COUNT}
     * @throws IllegalStateException when the model is closed
     */
    public AnimationLayer layer(int index) {
        return player.layer(index, this);
    }

    /**
     * Root motion of the model's own playback, as
     * {@link Ms3dInstance#setRootMotion(boolean)}.
     *
     * @param on true to take the travel out, false (the default) to leave it in the pose
     * @throws IllegalStateException when the model is closed
     */
    public void setRootMotion(boolean on) {
        player.setRootMotion(on);
    }

    /**
     * The root joint's travel of the last {@link #update(double)} with root
     * motion on, as {@link Ms3dInstance#rootMotion(float[])}.
     *
     * @param out receives x, y (always 0) and z; at least 3 floats
     * @throws IllegalArgumentException when out is null or shorter than 3
     * @throws IllegalStateException when the model is closed
     */
    public void rootMotion(float[] out) {
        player.rootMotion(out);
    }

    /** The frame position of {@link #setTime(double)} at a time; also for the instances. */
    @Override
    float frameAtAllFrames(double seconds) {
        return Pose.frameAt(seconds, rate, 0, frames, options.clamp(), false);
    }

    /**
     * Writes the current pose into the buffers: positions, and normals and
     * shadow when enabled; then updates the bounds and sphere.
     *
     * @return true when something was written, false when nothing changed since the last fill
     */
    public boolean fill() {
        if (!dirty) {
            // Nothing to write: no native call, so no need to enter the guard.
            live();
            return false;
        }
        pose.fill();
        dirty = false;
        return true;
    }

    /**
     * Stretches the model along x and y from the next {@link #fill()} on:
     * every skinned position's x is multiplied by {@code x} and its y by
     * {@code y}; z and the normals keep their scale. The bounds and sphere
     * follow the stretched positions. Default 1, 1.
     *
     * @param x factor for x, a finite number above 0
     * @param y factor for y, a finite number above 0
     * @throws IllegalArgumentException when a factor is not a finite number above 0
     */
    public void setScale(float x, float y) {
        live();
        Pose.checkScale(x, y);
        if (x == scaleX && y == scaleY) return;
        pose.setScale(x, y);
        scaleX = x;
        scaleY = y;
        dirty = true;
    }

    /**
     * The factor on x of {@link #setScale(float, float)}.
     *
     * @return the factor, 1 by default
     */
    public float scaleX() {
        live();
        return scaleX;
    }

    /**
     * The factor on y of {@link #setScale(float, float)}.
     *
     * @return the factor, 1 by default
     */
    public float scaleY() {
        live();
        return scaleY;
    }

    /**
     * The model in the form a vertex shader skins it (bind pose, joints and
     * weights per corner), made at the first call; with
     * {@link #skinPalette(FloatBuffer)} per frame it draws what
     * {@link #fill()} writes, without the fill.
     *
     * @return the same object at every call
     */
    public SkinningData skinningData() {
        guard.enter();
        try {
            if (skinning == null) skinning = new SkinningData(record, triangles);
            return skinning;
        } finally {
            guard.exit();
        }
    }

    /**
     * Writes the joint palette of the current pose (the last
     * {@link #setFrame(float)} or {@link #setTime(double)}; no {@link #fill()}
     * needed): for each of the {@link SkinningData#paletteJoints()} joints, its
     * posed matrix times the inverse of its bind matrix, as the three rows of
     * a 4×4 matrix, 12 floats, joint by joint from index 0 of {@code out}
     * (as {@code glUniform4fv} takes three {@code vec4} per joint). The scale of
     * {@link #setScale(float, float)} is not in it. Allocates nothing.
     *
     * @param out a direct buffer in native byte order with room for
     *     {@link SkinningData#paletteFloats()} floats; its position and limit are not used or changed
     * @return the number of joints written
     * @throws IllegalArgumentException when {@code out} is null, not direct, not in native order or too small
     */
    public int skinPalette(FloatBuffer out) {
        live();
        return pose.skinPalette(out, true, 12 * Math.min(jointNames.length, 256));
    }

    /**
     * Sets how high the shadow reaches, as a fraction of the model's height:
     * corners above it get no shadow colour. Default 0.5. Takes effect at the
     * next {@link #fill()}.
     *
     * @param height the fraction, a finite number above 0
     * @throws IllegalArgumentException when height is not a finite number above 0
     * @throws IllegalStateException when the model was loaded without shadows
     */
    public void setShadowHeight(float height) {
        live();
        requireShadows();
        Pose.checkShadowHeight(height);
        if (height == shadowHeight) return;
        pose.setShadowHeight(height);
        shadowHeight = height;
        dirty = true;
    }

    /**
     * Sets the shadow's grey level and alpha at the floor (defaults 0.8 and
     * 1.0); they fall linearly to 0 at the shadow height. Takes effect at the
     * next {@link #fill()}.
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
        dirty = true;
    }

    /**
     * Makes a new animated instance of this model: its own pose, playback
     * and buffers over the model's shared data, posed at frame 0 and filled.
     * The model's own pose is not touched. It reads only what the model fixed
     * at load, so it may be made on any thread, beside calls on the model;
     * the instance may then be used on any thread, beside the model and its
     * other instances.
     *
     * @return the instance; close it when done
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    public Ms3dInstance newInstance() {
        return newInstance(Layout.CORNERS);
    }

    /**
     * Makes a new animated instance in a layout: {@link Layout#CORNERS} as
     * {@link #newInstance()}, or {@link Layout#INDEXED}, whose streams hold
     * each distinct vertex of a group once, drawn with {@link #indices(int)}.
     *
     * @param layout how the instance writes its streams
     * @return the instance; close it when done
     * @throws IllegalArgumentException when layout is null
     * @throws IllegalStateException when the model is closed
     * @throws OutOfMemoryError when there is no memory for the instance
     */
    public Ms3dInstance newInstance(Layout layout) {
        return newInstance(layout, instance -> new Ms3dInstance(this, instance, layout));
    }

    /**
     * A group's triangles over the distinct vertices of an
     * {@link Layout#INDEXED} instance: 3 unsigned 16-bit indices per
     * triangle, for {@code glDrawElements(GL_TRIANGLES, 3 * triangleCount(group),
     * GL_UNSIGNED_SHORT, indices)}. Made once and shared by every instance;
     * each call gives its own read-only view (position 0), valid after
     * {@link #close()}.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return a direct, read-only buffer in native order
     * @throws IllegalArgumentException when the group is outside the model
     * @throws IllegalStateException when the model is closed
     * @throws UnsupportedOperationException when the group has more than 65,535 distinct vertices, which 16
     *     bits cannot number
     */
    public ShortBuffer indices(int group) {
        return indices(group, triangleCount(group));
    }

    /**
     * Number of joints of the skeleton.
     *
     * @return the joint count, 0 for a model without a skeleton
     */
    public int jointCount() {
        live();
        return jointNames.length;
    }

    private int checkJoint(int joint) {
        live();
        checkJoint(joint, jointNames.length, null);
        return joint;
    }

    /** Checks a joint index against a count and, when given, an output matrix. */
    static void checkJoint(int joint, int count, float[] out) {
        if (joint < 0 || joint >= count)
            throw new IllegalArgumentException("joint " + joint + " outside 0.." + (count - 1));
        if (out != null && out.length < 16)
            throw new IllegalArgumentException("the matrix array holds " + out.length + " floats, not 16");
    }

    /**
     * A joint's name as the file stores it.
     *
     * @param joint 0 to {@link #jointCount()} - 1
     * @return the name
     * @throws IllegalArgumentException when the joint is outside the model
     */
    public String jointName(int joint) {
        return jointNames[checkJoint(joint)];
    }

    /**
     * A joint's parent: the first joint whose name is the joint's parent name.
     *
     * @param joint 0 to {@link #jointCount()} - 1
     * @return the parent's index, or -1 for a root
     * @throws IllegalArgumentException when the joint is outside the model
     */
    public int jointParent(int joint) {
        return jointParents[checkJoint(joint)];
    }

    /**
     * Finds a joint by its name, compared exactly.
     *
     * @param name a joint's name
     * @return the index of the first joint of that name, or -1 when there is none (or name is null)
     */
    public int jointIndex(String name) {
        live();
        for (int j = 0; j < jointNames.length; j++) {
            if (jointNames[j].equals(name)) return j;
        }
        return -1;
    }

    /**
     * A joint's bind pose in model space, as a column-major 4×4 matrix (for
     * {@code glUniformMatrix4fv}).
     *
     * @param joint 0 to {@link #jointCount()} - 1
     * @param out receives the 16 floats
     * @throws IllegalArgumentException when the joint is outside the model, or out is null or shorter than 16
     */
    public void bindTransform(int joint, float[] out) {
        live();
        if (out == null) throw new IllegalArgumentException("the matrix array is null");
        checkJoint(joint, jointNames.length, out);
        System.arraycopy(bindTransforms, 16 * joint, out, 0, 16);
    }

    /**
     * The model's materials, in file order; groups refer to them by index.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<Material> materials() {
        live();
        return materials;
    }

    /**
     * The index of a group's material in {@link #materials()}.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the index, or -1 when the group has no material
     * @throws IllegalArgumentException when the group is outside the model
     */
    public int materialIndex(int group) {
        return groupMaterial[checkGroup(group)];
    }

    /**
     * The texture name of a group's material.
     *
     * @param group 0 to {@link #groupCount()} - 1
     * @return the name as stored in the file, or null when the group has no material or no texture
     * @throws IllegalArgumentException when the group is outside the model
     */
    public String textureName(int group) {
        int m = groupMaterial[checkGroup(group)];
        return m < 0 ? null : materials.get(m).texture();
    }

    /**
     * The distinct texture names of the materials, in the order the materials first use them.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<String> textureNames() {
        live();
        return textureNames;
    }

    /**
     * The transparency mode of the file's model extras.
     *
     * @return the mode, 0 when the file has no extras
     */
    public int transparencyMode() {
        live();
        return MsModel.ms3dGetTransparencyMode(record);
    }

    /**
     * The alpha reference of the file's model extras.
     *
     * @return the reference, 0 when the file has no extras
     */
    public float alphaRef() {
        live();
        return MsModel.ms3dGetAlphaRef(record);
    }

    /**
     * Frees the native model. A second call does nothing; every other method
     * throws {@link IllegalStateException} afterwards. The buffers are Java
     * memory and keep the last pose.
     */
    @Override
    public void close() {
        super.close();
    }
}
