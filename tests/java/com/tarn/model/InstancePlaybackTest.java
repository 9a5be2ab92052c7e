// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Clip playback of instances: clips against the poses of plain frames, the
 * ends of a cross-fade, a cross-fade asked during another, clips played once
 * and backwards.
 */
class InstancePlaybackTest {
    /** A model of either format with two clips "a" and "b", and its instances. */
    static final class Subject implements AutoCloseable {
        final NativeModel model;

        Subject(String file) throws IOException {
            byte[] bytes = InstanceTest.file(file);
            if (file.endsWith(".ms3d")) {
                Ms3dModel m = Ms3dModel.load(bytes, InstanceTest.ms3dOptions());
                int last = m.lastFrame();
                m.defineClip("a", 1, last * 0.4f);
                m.defineClip("b", last * 0.5f, last);
                model = m;
            } else {
                model = Md2Model.load(bytes, InstanceTest.md2Options());
            }
        }

        /** The names of the two clips. */
        String[] clips() {
            if (model instanceof Ms3dModel) return new String[] {"a", "b"};
            List<Md2Model.Animation> a = ((Md2Model) model).animations();
            return new String[] {a.get(0).name(), a.get(a.size() > 2 ? 2 : a.size() - 1).name()};
        }

        NativeInstance instance() {
            return InstanceThreadsTest.newInstance(model);
        }

        @Override
        public void close() {
            model.close();
        }
    }

    static List<int[]> pose(NativeInstance in) {
        in.fill();
        return in instanceof Ms3dInstance ? InstanceTest.pose((Ms3dInstance) in) : InstanceTest.pose((Md2Instance) in);
    }

    static boolean same(List<int[]> a, List<int[]> b) {
        for (int i = 0; i < a.size(); i++)
            if (!Arrays.equals(a.get(i), b.get(i))) return false;
        return true;
    }

    /** The largest difference of two poses' positions (stream 0), in model units. */
    static double distance(List<int[]> a, List<int[]> b) {
        double d = 0;
        for (int i = 0; i < a.get(0).length; i++)
            d = Math.max(d, Math.abs(Float.intBitsToFloat(a.get(0)[i]) - Float.intBitsToFloat(b.get(0)[i])));
        return d;
    }


    /** An MD2 animation played by an instance is where the model's play and setTime put it. */
    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    @ParameterizedTest
    @ValueSource(strings = {"source:samples/fish.md2", "system:MD2/faerie.md2"})
    void md2ClipsFollowTheModelsSetTime(String file) throws IOException {
        try (Md2Model model = Md2Model.load(InstanceTest.file(file), InstanceTest.md2Options())) {
            for (Md2Model.Animation a : model.animations()) {
                for (double t : new double[] {0, 0.05, 0.333, a.durationSeconds() * 0.99, a.durationSeconds() * 2.3}) {
                    try (Md2Instance in = model.newInstance()) {
                        in.play(a.name());
                        in.update(t);
                        model.play(a.name());
                        model.setTime(t);
                        model.fill();
                        in.fill();
                        assertTrue(same(InstanceTest.pose(model), InstanceTest.pose(in)), a + " at " + t);
                    }
                }
            }
        }
    }

    /** Right at a cross-fade the pose is the old clip's; when it ends, the new clip's at its own time. */
    @ParameterizedTest
    @ValueSource(strings = {"source:samples/robot.ms3d", "source:samples/fish.md2", "shared:models/ms3d/ninja.ms3d"})
    void crossFadeEndsOnEachClipExactly(String file) throws IOException {
        try (Subject s = new Subject(file); NativeInstance fading = s.instance(); NativeInstance old = s.instance();
                NativeInstance fresh = s.instance()) {
            String[] c = s.clips();
            for (NativeInstance in : new NativeInstance[] {fading, old}) {
                in.speed(1.25f);
                in.play(c[0]);
                in.update(0.3);
            }
            fading.crossFade(c[1], 0.5);
            assertTrue(same(pose(old), pose(fading)), "weight 0: the old clip's pose");
            fresh.speed(1.25f);
            fresh.play(c[1]);
            for (int i = 0; i < 4; i++) {
                fading.update(0.1);
                fresh.update(0.1);
            }
            assertFalse(same(pose(fresh), pose(fading)), "inside the fade: a blend");
            for (int i = 0; i < 3; i++) {
                fading.update(0.1);
                fresh.update(0.1);
            }
            assertTrue(same(pose(fresh), pose(fading)), "after the fade: the new clip's pose");
            assertEquals(fresh.frame(), fading.frame());
        }
    }

    /** A cross-fade during a cross-fade starts from the blend on screen, without a jump. */
    @ParameterizedTest
    @ValueSource(strings = {"source:samples/robot.ms3d", "source:samples/fish.md2", "shared:models/ms3d/ninja.ms3d"})
    void crossFadeDuringACrossFadeStartsFromTheBlend(String file) throws IOException {
        try (Subject s = new Subject(file); NativeInstance in = s.instance(); NativeInstance fresh = s.instance()) {
            String[] c = s.clips();
            in.play(c[0]);
            in.update(0.2);
            in.crossFade(c[1], 1.0);
            in.update(0.4);
            List<int[]> blend = pose(in);
            in.crossFade(c[0], 0.5);
            List<int[]> after = pose(in);
            assertTrue(same(blend, after), "the new fade starts at the blended pose");
            // A step later the pose has moved a little from the blend; restarting from
            // either clip's own pose instead would jump.
            in.update(0.02);
            List<int[]> step = pose(in);
            fresh.play(c[0]);
            List<int[]> restart = pose(fresh);
            assertTrue(distance(blend, step) < distance(blend, restart),
                    "a step moves less (" + distance(blend, step) + ") than a restart (" + distance(blend, restart) + ")");
            fresh.update(0.5);
            in.update(0.48);
            assertTrue(same(pose(fresh), pose(in)), "the second fade ends on its clip");
        }
    }

    /** Played once, a clip stops on its last frame (its first, backwards) and is finished. */
    @Test
    void clipsPlayedOnceStopAtTheirEnds() throws IOException {
        for (String file : new String[] {"source:samples/robot.ms3d", "source:samples/fish.md2"}) {
            try (Subject s = new Subject(file); NativeInstance in = s.instance(); NativeInstance at = s.instance()) {
                String clip = s.clips()[1];
                float[] range = in.player.range(clip);
                assertFalse(in.playing());
                in.play(clip, false);
                assertTrue(in.playing());
                in.update(0.05);
                assertFalse(in.finished());
                in.update(1000);
                assertTrue(in.finished(), file);
                assertFalse(in.playing(), file);
                at.setFrame(range[1]);
                assertTrue(same(pose(at), pose(in)), file + ": the last frame");
                in.speed(-2);
                in.play(clip, false);
                in.update(1000);
                assertTrue(in.finished(), file);
                at.setFrame(range[0]);
                assertTrue(same(pose(at), pose(in)), file + ": backwards, the first frame");
                in.setFrame(range[0]);
                assertFalse(in.finished());
                in.play(clip);  // looping never finishes
                in.update(1000.3);
                assertTrue(in.playing());
                assertFalse(in.finished());
                assertNotEquals(0, in.frame());
            }
        }
    }

    @Test
    void md2AnimationsTellTheirDuration() throws IOException {
        byte[] faerie = InstanceTest.file("system:MD2/faerie.md2");
        try (Md2Model at10 = Md2Model.load(faerie);
                Md2Model at20 = Md2Model.load(faerie, new Md2Model.Options().framesPerSecond(20))) {
            Md2Model.Animation stand = at10.animations().get(0);
            assertEquals(stand.frameCount() / 10.0, stand.durationSeconds());
            assertEquals(stand.frameCount() / 20.0, at20.animations().get(0).durationSeconds());
            assertNotEquals(stand, at20.animations().get(0));
        }
    }
}
