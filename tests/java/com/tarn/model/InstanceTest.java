// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Instances of one model against separately loaded models, their own pose
 * apart from the model's, their lifetime and their misuse.
 */
class InstanceTest {
    /** A file named as "source:samples/x", "shared:models/...", "system:MD2/..."; skipped when missing. */
    static byte[] file(String name) throws IOException {
        String path = name.substring(name.indexOf(':') + 1);
        if (name.startsWith("shared:")) return ModelFiles.shared(path);
        if (name.startsWith("system:")) return ModelFiles.system(path);
        return Files.readAllBytes(Path.of(System.getProperty("model.source"), path));
    }

    /** Every stream of a pose, with its bounds, as the bits of its floats. */
    static List<int[]> streams(List<FloatBuffer> buffers, float[] min, float[] max) {
        List<int[]> out = new ArrayList<>();
        for (FloatBuffer b : buffers) out.add(bits(b));
        out.add(bits(FloatBuffer.wrap(min)));
        out.add(bits(FloatBuffer.wrap(max)));
        return out;
    }

    static int[] bits(FloatBuffer b) {
        int[] out = new int[b.capacity()];
        for (int i = 0; i < out.length; i++) out[i] = Float.floatToRawIntBits(b.get(i));
        return out;
    }

    /** The streams of an MS3D pose, group by group, given by a model's or an instance's getters. */
    interface Ms3dStreams {
        FloatBuffer get(int group, int stream);
    }

    static List<int[]> ms3dPose(int groups, Ms3dStreams streams, float[] min, float[] max) {
        List<FloatBuffer> b = new ArrayList<>();
        for (int g = 0; g < groups; g++)
            for (int s = 0; s < 5; s++) b.add(streams.get(g, s));
        return streams(b, min, max);
    }

    static List<int[]> pose(Ms3dModel m) {
        return ms3dPose(m.groupCount(), (g, s) -> s == 0 ? m.positions(g) : s == 1 ? m.normals(g)
                : s == 2 ? m.texCoords(g) : s == 3 ? m.shadowPositions(g) : m.shadowColors(g), m.boundsMin(),
                m.boundsMax());
    }

    static List<int[]> pose(Ms3dInstance m) {
        return ms3dPose(m.groupCount(), (g, s) -> s == 0 ? m.positions(g) : s == 1 ? m.normals(g)
                : s == 2 ? m.texCoords(g) : s == 3 ? m.shadowPositions(g) : m.shadowColors(g), m.boundsMin(),
                m.boundsMax());
    }

    static List<int[]> pose(Md2Model m) {
        return streams(List.of(m.positions(), m.normals(), m.backNormals(), m.texCoords(), m.shadowPositions(),
                m.shadowColors()), m.boundsMin(), m.boundsMax());
    }

    static List<int[]> pose(Md2Instance m) {
        return streams(List.of(m.positions(), m.normals(), m.backNormals(), m.texCoords(), m.shadowPositions(),
                m.shadowColors()), m.boundsMin(), m.boundsMax());
    }

    static void assertSamePose(List<int[]> expected, List<int[]> actual, String what) {
        assertEquals(expected.size(), actual.size(), what);
        for (int i = 0; i < expected.size(); i++) assertArrayEquals(expected.get(i), actual.get(i), what + ", stream " + i);
    }

    static Ms3dModel.Options ms3dOptions() {
        return new Ms3dModel.Options().shadows(true);
    }

    static Md2Model.Options md2Options() {
        return new Md2Model.Options().shadows(true).backNormals(true);
    }

    static final double[] TIMES = {0.37, 1.9, 7.25};

    @ParameterizedTest
    @ValueSource(strings = {"source:samples/robot.ms3d", "shared:models/ms3d/ninja.ms3d",
            "shared:models/ms3d/Woman4.ms3d", "shared:models/ms3d/TBone.ms3d"})
    void ms3dInstancesAtTheirTimesFillWhatSeparateModelsFill(String name) throws IOException {
        byte[] bytes = file(name);
        try (Ms3dModel model = Ms3dModel.load(bytes, ms3dOptions())) {
            List<int[]> atLoad = pose(model);
            List<Ms3dInstance> instances = new ArrayList<>();
            try {
                for (double t : TIMES) instances.add(model.newInstance());
                for (int i = 0; i < TIMES.length; i++) {
                    instances.get(i).setTime(TIMES[i]);
                    assertTrue(instances.get(i).fill());
                    assertFalse(instances.get(i).fill(), "a second fill without a new pose writes nothing");
                }
                for (int i = 0; i < TIMES.length; i++) {
                    try (Ms3dModel alone = Ms3dModel.load(bytes, ms3dOptions())) {
                        alone.setTime(TIMES[i]);
                        alone.fill();
                        assertEquals(alone.frame(), instances.get(i).frame(), name);
                        assertSamePose(pose(alone), pose(instances.get(i)), name + " at " + TIMES[i] + " s");
                    }
                }
                assertSamePose(atLoad, pose(model), name + ": the model's own pose");
            } finally {
                for (Ms3dInstance i : instances) i.close();
            }
        }
    }

    @ParameterizedTest
    @ValueSource(strings = {"source:samples/fish.md2", "system:MD2/faerie.md2", "system:MD2/sydney.md2"})
    void md2InstancesAtTheirTimesFillWhatSeparateModelsFill(String name) throws IOException {
        byte[] bytes = file(name);
        try (Md2Model model = Md2Model.load(bytes, md2Options())) {
            List<int[]> atLoad = pose(model);
            List<Md2Instance> instances = new ArrayList<>();
            try {
                for (double t : TIMES) instances.add(model.newInstance());
                for (int i = 0; i < TIMES.length; i++) {
                    instances.get(i).setAnimationTime(TIMES[i]);
                    instances.get(i).fill();
                }
                for (int i = 0; i < TIMES.length; i++) {
                    try (Md2Model alone = Md2Model.load(bytes, md2Options())) {
                        alone.setAnimationTime(TIMES[i]);
                        alone.fill();
                        assertSamePose(pose(alone), pose(instances.get(i)), name + " at " + TIMES[i] + " s");
                    }
                }
                assertSamePose(atLoad, pose(model), name + ": the model's own pose");
            } finally {
                for (Md2Instance i : instances) i.close();
            }
        }
    }

    @Test
    void aFreshInstanceIsTheModelAtFrameZero() throws IOException {
        try (Ms3dModel model = Ms3dModel.load(file("source:samples/robot.ms3d"), ms3dOptions());
                Ms3dInstance instance = model.newInstance()) {
            assertSamePose(pose(model), pose(instance), "MS3D");
        }
        try (Md2Model model = Md2Model.load(file("source:samples/fish.md2"), md2Options());
                Md2Instance instance = model.newInstance()) {
            assertSamePose(pose(model), pose(instance), "MD2");
        }
    }

    /** Closing in any order: the data stay while any instance is open, and closed objects refuse calls. */
    @Test
    void modelAndInstancesCloseInAnyOrder() throws IOException {
        byte[] bytes = file("source:samples/robot.ms3d");
        Ms3dModel model = Ms3dModel.load(bytes, ms3dOptions());
        Ms3dInstance first = model.newInstance();
        Ms3dInstance second = model.newInstance();
        model.close();
        assertThrows(IllegalStateException.class, model::newInstance);
        assertThrows(IllegalStateException.class, () -> model.positions(0));
        first.setTime(1.3);
        first.fill();
        try (Ms3dModel alone = Ms3dModel.load(bytes, ms3dOptions())) {
            alone.setTime(1.3);
            alone.fill();
            assertSamePose(pose(alone), pose(first), "after the model's close");
        }
        first.close();
        first.close();  // a second close does nothing
        second.setFrame(2);
        assertTrue(second.fill());
        second.close();
        for (Runnable call : new Runnable[] {() -> first.setFrame(1), () -> first.setTime(1), first::fill,
                     () -> first.update(0.1), () -> first.play("x"), () -> first.positions(0), first::boundsMin,
                     first::playing, first::finished, () -> first.speed(2), () -> first.jointTransform(0, new float[16]),
                     () -> first.crossFade("x", 1)}) {
            IllegalStateException e = assertThrows(IllegalStateException.class, call::run);
            assertTrue(e.getMessage().contains("Ms3dInstance is closed"), e.getMessage());
        }
    }

    @Test
    void misuseThrowsAsTheModelsDo() throws IOException {
        try (Ms3dModel model = Ms3dModel.load(file("source:samples/robot.ms3d"));
                Ms3dInstance in = model.newInstance()) {
            model.defineClip("wave", 2, 10);
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> in.play("walk"));
            assertTrue(e.getMessage().contains("\"walk\"") && e.getMessage().contains("wave"), e.getMessage());
            assertThrows(IllegalArgumentException.class, () -> in.play(null));
            assertThrows(IllegalArgumentException.class, () -> in.crossFade("wave", -1));
            assertThrows(IllegalArgumentException.class, () -> in.crossFade("wave", Double.NaN));
            assertThrows(IllegalArgumentException.class, () -> in.setFrame(-1));
            assertThrows(IllegalArgumentException.class, () -> in.setFrame(model.lastFrame() + 1));
            assertThrows(IllegalArgumentException.class, () -> in.setFrame(Float.NaN));
            assertThrows(IllegalArgumentException.class, () -> in.setTime(Double.POSITIVE_INFINITY));
            assertThrows(IllegalArgumentException.class, () -> in.update(-0.1));
            assertThrows(IllegalArgumentException.class, () -> in.update(Double.NaN));
            assertThrows(IllegalArgumentException.class, () -> in.speed(Float.NaN));
            assertThrows(IllegalArgumentException.class, () -> in.positions(model.groupCount()));
            assertThrows(IllegalArgumentException.class, () -> in.setScale(0, 1));
            assertThrows(IllegalStateException.class, () -> in.setShadowHeight(0.5f));  // loaded without shadows
            assertThrows(IllegalStateException.class, () -> in.shadowPositions(0));
            assertThrows(IllegalArgumentException.class, () -> in.jointTransform(model.jointCount(), new float[16]));
            assertThrows(IllegalArgumentException.class, () -> in.jointTransform(0, new float[15]));
            assertThrows(IllegalArgumentException.class, () -> in.jointTransform(0, null));
        }
        try (Md2Model model = Md2Model.load(file("source:samples/fish.md2"));
                Md2Instance in = model.newInstance()) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> in.play("fly"));
            assertTrue(e.getMessage().contains("\"fly\"") && e.getMessage().contains("swim"), e.getMessage());
            assertThrows(IllegalArgumentException.class, () -> in.setFrame(model.frameCount() - 0.5f));
            assertThrows(IllegalStateException.class, in::backNormals);
        }
    }
}
