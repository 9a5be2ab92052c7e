// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Replays the public API of the Java layer on every real file, with several
 * sets of options, and holds everything it hands out (every stream's bits,
 * bounds, frames, clips, joints, palettes, materials, names, the exception
 * class of each bad call) to the hashes in {@code tests/data/java-layer-replay.txt}.
 * The hashes are per part of a model's life, so a difference names where it is.
 *
 * <p>Run with {@code MODEL_REPLAY_WRITE=1} to write the hashes of this build
 * instead (files absent here keep their lines).
 */
@SuppressWarnings({"deprecation", "try"})
class LayerReplayTest {
    private static final Path GOLDEN =
            Path.of(System.getProperty("model.source", "."), "tests/data/java-layer-replay.txt");
    private static final boolean WRITE = System.getenv("MODEL_REPLAY_WRITE") != null;
    private static final Map<String, String> written = new TreeMap<>();

    /** A digest per named part, fed with everything the API returns. */
    static final class Trace {
        final Map<String, String> parts = new TreeMap<>();
        private final String prefix;
        private String part;
        private MessageDigest md;

        Trace(String prefix) {
            this.prefix = prefix;
        }

        void part(String name) {
            end();
            part = prefix + "\t" + name;
            try {
                md = MessageDigest.getInstance("SHA-256");
            } catch (NoSuchAlgorithmException e) {
                throw new AssertionError(e);
            }
        }

        void end() {
            if (md == null) return;
            StringBuilder s = new StringBuilder();
            byte[] d = md.digest();
            for (int i = 0; i < 12; i++) s.append(String.format("%02x", d[i] & 0xff));
            parts.put(part, s.toString());
            md = null;
        }

        private final ByteBuffer word = ByteBuffer.allocate(8).order(ByteOrder.LITTLE_ENDIAN);
        private ByteBuffer floats = ByteBuffer.allocate(0);

        void i(long v) {
            word.clear();
            md.update(word.putLong(v).array());
        }

        void f(float v) {
            i(Float.floatToRawIntBits(v));
        }

        void d(double v) {
            i(Double.doubleToRawLongBits(v));
        }

        void z(boolean v) {
            i(v ? 1 : 0);
        }

        void s(String v) {
            if (v == null) {
                i(-1);
                return;
            }
            byte[] b = v.getBytes(StandardCharsets.UTF_8);
            i(b.length);
            md.update(b);
        }

        void fa(float[] a) {
            if (a == null) {
                i(-1);
                return;
            }
            i(a.length);
            for (float v : a) f(v);
        }

        /** Every float of a buffer, by capacity (position and limit aside). */
        void buf(FloatBuffer b) {
            i(b.capacity());
            if (floats.capacity() < 4 * b.capacity())
                floats = ByteBuffer.allocate(4 * b.capacity()).order(ByteOrder.LITTLE_ENDIAN);
            floats.clear();
            FloatBuffer dup = b.duplicate();
            dup.clear();
            floats.asFloatBuffer().put(dup);
            md.update(floats.array(), 0, 4 * b.capacity());
        }

        /** A call that returns nothing: what it threw, if anything. */
        void call(Runnable r) {
            try {
                r.run();
                s("ok");
            } catch (RuntimeException | Error e) {
                s(e.getClass().getName());
            }
        }

        /** A getter of a buffer that may throw. */
        void stream(Getter<FloatBuffer> g) {
            try {
                buf(g.get());
            } catch (RuntimeException e) {
                s(e.getClass().getName());
            }
        }

        interface Getter<T> {
            T get();
        }
    }

    @AfterAll
    static void writeGolden() throws IOException {
        if (!WRITE) return;
        Map<String, String> all = new TreeMap<>(golden());
        // A file replayed here replaces all of its old lines.
        for (String k : written.keySet()) all.keySet().removeIf(o -> o.startsWith(k.substring(0, k.indexOf('\t')) + "\t"));
        all.putAll(written);
        StringBuilder out = new StringBuilder();
        for (Map.Entry<String, String> e : all.entrySet()) out.append(e.getKey()).append('\t').append(e.getValue()).append('\n');
        Files.writeString(GOLDEN, out.toString());
    }

    private static Map<String, String> golden() throws IOException {
        Map<String, String> m = new TreeMap<>();
        if (!Files.exists(GOLDEN)) return m;
        for (String line : Files.readAllLines(GOLDEN)) {
            int cut = line.lastIndexOf('\t');
            if (cut > 0) m.put(line.substring(0, cut), line.substring(cut + 1));
        }
        return m;
    }

    private static void check(String file, Trace t) throws IOException {
        t.end();
        if (WRITE) {
            written.putAll(t.parts);
            return;
        }
        Map<String, String> expected = new TreeMap<>();
        for (Map.Entry<String, String> e : golden().entrySet())
            if (e.getKey().startsWith(file + "\t")) expected.put(e.getKey(), e.getValue());
        assertEquals(toText(expected), toText(t.parts), "the replay of " + file + " changed");
    }

    private static String toText(Map<String, String> m) {
        StringBuilder s = new StringBuilder();
        for (Map.Entry<String, String> e : m.entrySet()) s.append(e.getKey()).append(' ').append(e.getValue()).append('\n');
        return s.toString();
    }

    private static String shortName(String file) {
        return file.substring(file.lastIndexOf('/') + 1);
    }

    static FloatBuffer direct(int floats) {
        return ByteBuffer.allocateDirect(4 * floats).order(ByteOrder.nativeOrder()).asFloatBuffer();
    }

    /** Frame positions: whole ones, ones between keys, both ends. */
    static float[] frames(float last) {
        List<Float> l = new ArrayList<>(List.of(0f, last, last / 2, last / 3 + 0.37f, 0.5f, 1f, last - 0.25f));
        float[] out = new float[l.size()];
        for (int k = 0; k < out.length; k++) out[k] = l.get(k);
        return out;
    }

    static final double[] TIMES = {0, 0.1, 1.37, 2.5, -0.5, -123.456, 12345.678, 1e12, 1e300, -1e300};

    // ---- MS3D ----

    @ParameterizedTest
    @ValueSource(strings = {"source:samples/robot.ms3d", "shared:models/ms3d/ninja.ms3d",
            "shared:models/ms3d/TBone.ms3d", "shared:models/ms3d/Woman4.ms3d", "system:MS3D/Wuson.ms3d",
            "system:MS3D/jeep1.ms3d", "system:MS3D/twospheres.ms3d", "system:MS3D/twospheres_withmats.ms3d"})
    void ms3dReplaysAsRecorded(String file) throws IOException {
        byte[] bytes = InstanceTest.file(file);
        String name = shortName(file);
        Trace t = new Trace(name);
        Ms3dModel.Options[] sets = {new Ms3dModel.Options(), new Ms3dModel.Options().shadows(true).clamp(true),
                new Ms3dModel.Options().normals(false).shadows(true)};
        for (int o = 0; o < sets.length; o++) {
            try (Ms3dModel m = Ms3dModel.load(bytes, sets[o])) {
                replay(t, "options" + o, m);
            }
        }
        t.part("load-errors");
        ms3dLoad(t, null, new Ms3dModel.Options());
        ms3dLoad(t, bytes, null);
        ms3dLoad(t, new byte[12], new Ms3dModel.Options());
        for (int cut : new int[] {14, bytes.length / 3, bytes.length / 2, bytes.length - 1})
            ms3dLoad(t, java.util.Arrays.copyOf(bytes, cut), new Ms3dModel.Options());
        check(name, t);
    }

    private static void ms3dLoad(Trace t, byte[] b, Ms3dModel.Options o) {
        try (Ms3dModel m = Ms3dModel.load(b, o)) {
            t.s("loaded");
            t.i(m.groupCount());
            t.i(m.triangleCount());
            t.i(m.jointCount());
            t.i(m.lastFrame());
            for (int g = 0; g < m.groupCount(); g++) t.buf(m.positions(g));
        } catch (ModelFormatException e) {
            t.s(e.reason().name());
            t.s(e.section());
        } catch (RuntimeException e) {
            t.s(e.getClass().getName());
        }
    }

    private static void ms3dStreams(Trace t, int groups, Ms3dStreamsOf s) {
        for (int g = 0; g < groups; g++) {
            final int gg = g;
            t.stream(() -> s.get(gg, 0));
            t.stream(() -> s.get(gg, 1));
            t.stream(() -> s.get(gg, 2));
            t.stream(() -> s.get(gg, 3));
            t.stream(() -> s.get(gg, 4));
        }
    }

    interface Ms3dStreamsOf {
        FloatBuffer get(int group, int stream);
    }

    private static void modelPose(Trace t, Ms3dModel m) {
        ms3dStreams(t, m.groupCount(), (g, s) -> s == 0 ? m.positions(g) : s == 1 ? m.normals(g)
                : s == 2 ? m.texCoords(g) : s == 3 ? m.shadowPositions(g) : m.shadowColors(g));
        t.fa(m.boundsMin());
        t.fa(m.boundsMax());
        t.fa(m.sphereCenter());
        t.f(m.sphereRadius());
        t.f(m.frame());
    }

    private static void instancePose(Trace t, Ms3dInstance m) {
        ms3dStreams(t, m.groupCount(), (g, s) -> s == 0 ? m.positions(g) : s == 1 ? m.normals(g)
                : s == 2 ? m.texCoords(g) : s == 3 ? m.shadowPositions(g) : m.shadowColors(g));
        t.fa(m.boundsMin());
        t.fa(m.boundsMax());
        t.f(m.frame());
        t.z(m.playing());
        t.z(m.finished());
    }

    private static void replay(Trace t, String o, Ms3dModel m) {
        t.part(o + " facts");
        Ms3dModel.Options op = m.options();
        t.z(op.normals());
        t.z(op.shadows());
        t.z(op.clamp());
        t.s(m.frontFace().name());
        t.i(m.groupCount());
        t.i(m.triangleCount());
        for (int g = 0; g < m.groupCount(); g++) {
            t.i(m.triangleCount(g));
            t.i(m.materialIndex(g));
            t.s(m.textureName(g));
        }
        t.i(m.lastFrame());
        t.i(m.frameCount());
        t.f(m.framesPerSecond());
        t.f(m.fileFramesPerSecond());
        t.z(m.hasAnimation());
        t.i(m.transparencyMode());
        t.f(m.alphaRef());
        for (String s : m.textureNames()) t.s(s);
        for (Ms3dModel.Material mat : m.materials()) {
            t.fa(mat.ambient());
            t.fa(mat.diffuse());
            t.fa(mat.specular());
            t.fa(mat.emissive());
            t.f(mat.shininess());
            t.f(mat.transparency());
            t.i(mat.mode());
            t.s(mat.texture());
        }
        t.part(o + " joints");
        t.i(m.jointCount());
        float[] mat = new float[16];
        for (int j = 0; j < m.jointCount(); j++) {
            t.s(m.jointName(j));
            t.i(m.jointParent(j));
            t.i(m.jointIndex(m.jointName(j)));
            m.bindTransform(j, mat);
            t.fa(mat);
        }
        t.i(m.jointIndex("no such joint"));
        t.i(m.jointIndex(null));

        t.part(o + " load pose");
        modelPose(t, m);
        t.z(m.fill());

        t.part(o + " frames");
        for (float f : frames(m.lastFrame())) {
            t.call(() -> m.setFrame(f));
            t.z(m.fill());
            modelPose(t, m);
        }
        t.part(o + " times");
        for (double s : TIMES) {
            m.setTime(s);
            t.z(m.fill());
            modelPose(t, m);
        }
        t.part(o + " scale and shadow");
        m.setScale(1.5f, 0.75f);
        t.f(m.scaleX());
        t.f(m.scaleY());
        m.setFrame(m.lastFrame() / 3 + 0.37f);
        t.z(m.fill());
        modelPose(t, m);
        t.call(() -> m.setShadowHeight(0.3f));
        t.call(() -> m.setShadowParameters(0.5f, 0.7f));
        t.z(m.fill());
        modelPose(t, m);
        m.setScale(1, 1);
        t.z(m.fill());
        modelPose(t, m);

        t.part(o + " skinning");
        SkinningData sd = m.skinningData();
        t.i(sd.paletteJoints());
        t.i(sd.paletteFloats());
        t.i(sd.groupCount());
        for (int g = 0; g < sd.groupCount(); g++) {
            t.buf(sd.bindPositions(g));
            t.buf(sd.bindNormals(g));
            t.buf(sd.joints(g));
            t.buf(sd.weights(g));
        }
        FloatBuffer palette = direct(Math.max(1, sd.paletteFloats()));
        for (float f : frames(m.lastFrame())) {
            m.setFrame(f);
            t.i(m.skinPalette(palette));
            t.buf(palette);
        }

        t.part(o + " clips");
        float last = m.lastFrame();
        t.call(() -> m.defineClip("first", 0, last / 2));
        t.call(() -> m.defineClip("second", last / 2, last));
        t.call(() -> t.i(m.defineClips(ClipList.parse("1-3\tthree\n2-2 one\nprose\n", 1)).size()));
        for (Ms3dModel.Clip c : m.clips()) {
            t.s(c.toString());
            t.f(c.firstFrame());
            t.f(c.lastFrame());
        }
        t.s(String.valueOf(m.clip("second")));
        t.s(String.valueOf(m.clip("none")));

        try (Ms3dInstance in = m.newInstance()) {
            t.part(o + " instance made");
            t.i(in.groupCount());
            for (int g = 0; g < in.groupCount(); g++) t.i(in.triangleCount(g));
            instancePose(t, in);
            t.f(in.scaleX());
            t.f(in.scaleY());
            t.part(o + " instance frames");
            for (float f : frames(m.lastFrame())) {
                t.call(() -> in.setFrame(f));
                t.z(in.fill());
                instancePose(t, in);
            }
            for (double s : TIMES) {
                in.setTime(s);
                t.z(in.fill());
                instancePose(t, in);
            }
            t.part(o + " instance playback");
            List<String> names = new ArrayList<>();
            for (Ms3dModel.Clip c : m.clips()) names.add(c.name());
            for (String c : names) {
                in.play(c);
                for (int k = 0; k < 6; k++) {
                    in.update(0.13);
                    t.z(in.fill());
                    instancePose(t, in);
                }
            }
            if (!names.isEmpty()) {
                in.play(names.get(0), false);
                for (int k = 0; k < 40 && !in.finished(); k++) in.update(0.25);
                t.z(in.fill());
                instancePose(t, in);
                in.speed(-1.5f);
                in.play(names.get(names.size() - 1), false);
                in.update(0.3);
                t.z(in.fill());
                instancePose(t, in);
                in.speed(1);
                in.play(names.get(0));
                in.update(0.2);
                in.crossFade(names.get(names.size() - 1), 0.5);
                for (int k = 0; k < 4; k++) {
                    in.update(0.1);
                    t.z(in.fill());
                    instancePose(t, in);
                    if (k == 1) in.crossFade(names.get(0), 0.3);
                }
                in.crossFade(names.get(0), 0);
                t.z(in.fill());
                instancePose(t, in);
            }
            t.part(o + " instance joints and palette");
            m.setFrame(0);
            in.setFrame(m.lastFrame() / 2 + 0.25f);
            in.setScale(1.25f, 0.5f);
            t.f(in.scaleX());
            t.f(in.scaleY());
            t.z(in.fill());
            instancePose(t, in);
            for (int j = 0; j < m.jointCount(); j++) {
                in.jointTransform(j, mat);
                t.fa(mat);
            }
            FloatBuffer ip = direct(Math.max(1, 12 * m.jointCount()));
            t.i(in.skinPalette(ip));
            t.buf(ip);
            t.call(() -> in.setShadowHeight(0.25f));
            t.call(() -> in.setShadowParameters(0.4f, 0.6f));
            t.z(in.fill());
            instancePose(t, in);
            modelPose(t, m);

            t.part(o + " instance errors");
            t.call(() -> in.setFrame(-1));
            t.call(() -> in.setFrame(Float.NaN));
            t.call(() -> in.setFrame(m.lastFrame() + 1));
            t.call(() -> in.setTime(Double.NaN));
            t.call(() -> in.setTime(Double.POSITIVE_INFINITY));
            t.call(() -> in.play("no such clip"));
            t.call(() -> in.play(null));
            t.call(() -> in.crossFade("no such clip", 1));
            t.call(() -> in.crossFade(names.isEmpty() ? "x" : names.get(0), -1));
            t.call(() -> in.crossFade(names.isEmpty() ? "x" : names.get(0), Double.NaN));
            t.call(() -> in.speed(Float.NaN));
            t.call(() -> in.update(-1));
            t.call(() -> in.update(Double.NaN));
            t.call(() -> in.positions(-1));
            t.call(() -> in.normals(in.groupCount()));
            t.call(() -> in.triangleCount(-1));
            t.call(() -> in.setScale(0, 1));
            t.call(() -> in.setScale(1, Float.POSITIVE_INFINITY));
            t.call(() -> in.setShadowHeight(0));
            t.call(() -> in.setShadowParameters(Float.NaN, 1));
            t.call(() -> in.jointTransform(-1, new float[16]));
            t.call(() -> in.jointTransform(0, null));
            t.call(() -> in.jointTransform(0, new float[15]));
            t.call(() -> in.skinPalette(null));
            t.call(() -> in.skinPalette(FloatBuffer.allocate(4096)));
            t.call(() -> in.skinPalette(direct(11)));
            t.call(() -> in.skinPalette(
                    ByteBuffer.allocateDirect(4096).order(ByteOrder.nativeOrder() == ByteOrder.BIG_ENDIAN
                            ? ByteOrder.LITTLE_ENDIAN : ByteOrder.BIG_ENDIAN).asFloatBuffer()));
            in.close();
            t.call(in::close);
            t.call(() -> in.setFrame(0));
            t.call(() -> in.fill());
            t.call(() -> in.boundsMin());
            t.call(() -> in.frame());
            t.call(() -> in.positions(0));
            t.call(() -> in.skinPalette(direct(4096)));
        }

        t.part(o + " errors");
        t.call(() -> m.setFrame(-1));
        t.call(() -> m.setFrame(Float.NaN));
        t.call(() -> m.setFrame(m.lastFrame() + 0.5f));
        t.call(() -> m.setTime(Double.NaN));
        t.call(() -> m.setTime(Double.NEGATIVE_INFINITY));
        t.call(() -> m.positions(-1));
        t.call(() -> m.normals(m.groupCount()));
        t.call(() -> m.texCoords(-1));
        t.call(() -> m.triangleCount(m.groupCount()));
        t.call(() -> m.materialIndex(-1));
        t.call(() -> m.textureName(m.groupCount()));
        t.call(() -> m.setScale(-1, 1));
        t.call(() -> m.setScale(Float.NaN, 1));
        t.call(() -> m.setShadowHeight(-1));
        t.call(() -> m.setShadowHeight(Float.NaN));
        t.call(() -> m.setShadowParameters(1, Float.POSITIVE_INFINITY));
        t.call(() -> m.jointName(-1));
        t.call(() -> m.jointParent(m.jointCount()));
        t.call(() -> m.bindTransform(0, null));
        t.call(() -> m.bindTransform(0, new float[3]));
        t.call(() -> m.bindTransform(m.jointCount(), new float[16]));
        t.call(() -> m.skinPalette(null));
        t.call(() -> m.skinPalette(FloatBuffer.allocate(4096)));
        t.call(() -> m.skinPalette(direct(5)));
        t.call(() -> m.defineClip(null, 0, 0));
        t.call(() -> m.defineClip("", 0, 0));
        t.call(() -> m.defineClip("first", 0, 0));
        t.call(() -> m.defineClip("late", 0, m.lastFrame() + 1));
        t.call(() -> m.defineClip("backwards", 1, 0));
        t.call(() -> m.defineClips(null));
        t.call(() -> m.defineClips(ClipList.parse("1-100000 huge\n", 1)));
        t.s(String.valueOf(m.clips()));

        t.part(o + " closed");
        m.close();
        t.call(m::close);
        t.call(() -> m.setFrame(0));
        t.call(() -> m.setTime(0));
        t.call(() -> m.fill());
        t.call(() -> m.positions(0));
        t.call(() -> m.boundsMin());
        t.call(() -> m.frame());
        t.call(() -> m.skinningData());
        t.call(() -> m.skinPalette(direct(4096)));
        t.call(() -> m.newInstance());
        t.call(() -> m.jointCount());
        t.call(() -> m.materials());
        t.call(() -> m.alphaRef());
        t.call(() -> m.clips());
        t.call(() -> m.defineClip("after", 0, 0));
    }

    // ---- MD2 ----

    @ParameterizedTest
    @ValueSource(strings = {"source:samples/fish.md2", "system:MD2/faerie.md2", "system:MD2/sydney.md2"})
    void md2ReplaysAsRecorded(String file) throws IOException {
        byte[] bytes = InstanceTest.file(file);
        String name = shortName(file);
        Trace t = new Trace(name);
        Md2Model.Options[] sets = {new Md2Model.Options(),
                new Md2Model.Options().backNormals(true).shadows(true).regionFrame(1).fitSize(2, 3)
                        .framesPerSecond(7.5f).clamp(true),
                new Md2Model.Options().normals(false).reverseNormals(false).shadows(true),
                new Md2Model.Options().backNormals(true).reverseNormals(false).framesPerSecond(30)};
        for (int o = 0; o < sets.length; o++) {
            try (Md2Model m = Md2Model.load(bytes, sets[o])) {
                replay(t, "options" + o, m);
            } catch (ModelFormatException | RuntimeException e) {
                t.part("options" + o + " refused");
                t.s(e.getClass().getName());
            }
        }
        t.part("load-errors");
        md2Load(t, null, new Md2Model.Options());
        md2Load(t, bytes, null);
        md2Load(t, bytes, new Md2Model.Options().packed(false));
        md2Load(t, bytes, new Md2Model.Options().regionFrame(100000));
        md2Load(t, new byte[12], new Md2Model.Options());
        for (int cut : new int[] {68, bytes.length / 3, bytes.length / 2, bytes.length - 1})
            md2Load(t, java.util.Arrays.copyOf(bytes, cut), new Md2Model.Options());
        t.call(() -> new Md2Model.Options().framesPerSecond(0));
        t.call(() -> new Md2Model.Options().framesPerSecond(Float.NaN));
        t.call(() -> new Md2Model.Options().fitSize(-1, 1));
        t.call(() -> new Md2Model.Options().regionFrame(-1));
        check(name, t);
    }

    private static void md2Load(Trace t, byte[] b, Md2Model.Options o) {
        try (Md2Model m = Md2Model.load(b, o)) {
            t.s("loaded");
            t.i(m.triangleCount());
            t.i(m.frameCount());
            t.buf(m.positions());
        } catch (ModelFormatException e) {
            t.s(e.reason().name());
            t.s(e.section());
        } catch (RuntimeException e) {
            t.s(e.getClass().getName());
        }
    }

    private static void modelPose(Trace t, Md2Model m) {
        t.stream(m::positions);
        t.stream(m::normals);
        t.stream(m::backNormals);
        t.stream(m::texCoords);
        t.stream(m::shadowPositions);
        t.stream(m::shadowColors);
        t.i(m.shadowColorWrites());
        t.fa(m.boundsMin());
        t.fa(m.boundsMax());
        t.fa(m.sphereCenter());
        t.f(m.sphereRadius());
        t.f(m.frame());
        t.s(String.valueOf(m.playing()));
    }

    private static void instancePose(Trace t, Md2Instance m) {
        t.stream(m::positions);
        t.stream(m::normals);
        t.stream(m::backNormals);
        t.stream(m::texCoords);
        t.stream(m::shadowPositions);
        t.stream(m::shadowColors);
        t.fa(m.boundsMin());
        t.fa(m.boundsMax());
        t.f(m.frame());
        t.z(m.playing());
        t.z(m.finished());
    }

    private static void replay(Trace t, String o, Md2Model m) {
        t.part(o + " facts");
        Md2Model.Options op = m.options();
        t.z(op.normals());
        t.z(op.backNormals());
        t.z(op.shadows());
        t.z(op.packed());
        t.z(op.reverseNormals());
        t.i(op.regionFrame());
        t.f(op.fitWidth());
        t.f(op.fitHeight());
        t.f(op.framesPerSecond());
        t.z(op.clamp());
        t.s(m.frontFace().name());
        t.i(m.triangleCount());
        t.i(m.frameCount());
        t.i(m.lastFrame());
        for (String s : m.frameNames()) t.s(s);
        for (Md2Model.Animation a : m.animations()) {
            t.s(a.toString());
            t.s(a.name());
            t.i(a.firstFrame());
            t.i(a.frameCount());
            t.d(a.durationSeconds());
            t.z(a.equals(m.animation(a.name())));
        }
        t.s(String.valueOf(m.animation("no such animation")));
        for (String s : m.textureNames()) t.s(s);

        t.part(o + " load pose");
        modelPose(t, m);
        t.z(m.fill());

        t.part(o + " frames");
        for (float f : frames(m.lastFrame())) {
            t.call(() -> m.setFrame(f));
            t.z(m.fill());
            modelPose(t, m);
        }
        t.part(o + " times");
        for (double s : TIMES) {
            m.setTime(s);
            t.z(m.fill());
            modelPose(t, m);
        }
        t.part(o + " animations");
        List<Md2Model.Animation> anims = m.animations();
        for (int k = 0; k < anims.size(); k += Math.max(1, anims.size() / 4)) {
            t.s(m.play(anims.get(k).name()).name());
            for (double s : new double[] {0, 0.05, 0.33, 1.9, -0.7, 1e9}) {
                m.setTime(s);
                t.z(m.fill());
                modelPose(t, m);
            }
        }
        m.playAll();
        m.setTime(0.77);
        t.z(m.fill());
        modelPose(t, m);
        t.part(o + " shadow");
        t.call(() -> m.setShadowHeight(0.3f));
        t.z(m.fill());
        modelPose(t, m);
        t.call(() -> m.setShadowParameters(0.5f, 0.25f));
        t.call(() -> m.setShadowHeight(0.7f));
        t.z(m.fill());
        t.z(m.fill());
        modelPose(t, m);

        try (Md2Instance in = m.newInstance()) {
            t.part(o + " instance made");
            t.i(in.triangleCount());
            instancePose(t, in);
            t.part(o + " instance frames");
            for (float f : frames(m.lastFrame())) {
                t.call(() -> in.setFrame(f));
                t.z(in.fill());
                instancePose(t, in);
            }
            for (double s : TIMES) {
                in.setTime(s);
                t.z(in.fill());
                instancePose(t, in);
            }
            t.part(o + " instance playback");
            for (int k = 0; k < anims.size(); k += Math.max(1, anims.size() / 4)) {
                in.play(anims.get(k).name());
                for (int u = 0; u < 5; u++) {
                    in.update(0.17);
                    t.z(in.fill());
                    instancePose(t, in);
                }
            }
            String a0 = anims.get(0).name(), aN = anims.get(anims.size() - 1).name();
            in.play(a0, false);
            for (int k = 0; k < 200 && !in.finished(); k++) in.update(0.25);
            t.z(in.fill());
            instancePose(t, in);
            in.speed(-2);
            in.play(aN, false);
            in.update(0.15);
            t.z(in.fill());
            instancePose(t, in);
            in.speed(0.5f);
            in.play(a0);
            in.update(0.1);
            in.crossFade(aN, 0.4);
            for (int k = 0; k < 5; k++) {
                in.update(0.1);
                t.z(in.fill());
                instancePose(t, in);
                if (k == 2) in.crossFade(a0, 0.2);
            }
            t.part(o + " instance shadow");
            t.call(() -> in.setShadowHeight(0.2f));
            t.z(in.fill());
            instancePose(t, in);
            t.call(() -> in.setShadowParameters(0.9f, 0.1f));
            t.z(in.fill());
            instancePose(t, in);
            modelPose(t, m);

            t.part(o + " instance errors");
            t.call(() -> in.setFrame(-1));
            t.call(() -> in.setFrame(Float.NaN));
            t.call(() -> in.setFrame(m.frameCount()));
            t.call(() -> in.setTime(Double.NaN));
            t.call(() -> in.play("no such animation"));
            t.call(() -> in.play(null));
            t.call(() -> in.crossFade("no such animation", 1));
            t.call(() -> in.crossFade(a0, -1));
            t.call(() -> in.speed(Float.POSITIVE_INFINITY));
            t.call(() -> in.update(-0.1));
            t.call(() -> in.setShadowHeight(-2));
            t.call(() -> in.setShadowParameters(1, Float.NaN));
            in.close();
            t.call(in::close);
            t.call(() -> in.setFrame(0));
            t.call(() -> in.fill());
            t.call(() -> in.positions());
            t.call(() -> in.frame());
        }

        t.part(o + " errors");
        t.call(() -> m.setFrame(-1));
        t.call(() -> m.setFrame(Float.NaN));
        t.call(() -> m.setFrame(m.frameCount()));
        t.call(() -> m.setTime(Double.NaN));
        t.call(() -> m.play("no such animation"));
        t.call(() -> m.play(null));
        t.call(() -> m.setShadowHeight(0));
        t.call(() -> m.setShadowParameters(Float.NaN, 0));

        t.part(o + " closed");
        m.close();
        t.call(m::close);
        t.call(() -> m.setFrame(0));
        t.call(() -> m.setTime(0));
        t.call(() -> m.fill());
        t.call(() -> m.positions());
        t.call(() -> m.boundsMax());
        t.call(() -> m.sphereRadius());
        t.call(() -> m.animations());
        t.call(() -> m.play(anims.get(0).name()));
        t.call(() -> m.newInstance());
        t.call(() -> m.setShadowHeight(0.5f));
    }
}
