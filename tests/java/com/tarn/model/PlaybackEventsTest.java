// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * Playback that games reach for, from Java, on the ninja and its own clip
 * list (with a mark line added): listener calls in time order, a clip
 * started from onEnd, a queue behind a loop, a fade into a clip played once,
 * an upper-body layer.
 */
class PlaybackEventsTest {
    static Ms3dModel ninja() throws IOException {
        Ms3dModel model = Ms3dModel.load(ModelFiles.shared("models/ms3d/ninja.ms3d"));
        String list;
        try (InputStream in = Files.newInputStream(
                     ModelFiles.sharedFile("models/ms3d/licenses/ninja animation ranges.txt"))) {
            list = new String(Playback.readAll(in), java.nio.charset.StandardCharsets.UTF_8);
        }
        model.defineClips(ClipList.parse(list.replace("1-14\tWalk (normal)", "1-14\tWalk (normal)\n@7 step"), 1));
        return model;
    }

    /** Records what it hears; plays "Idle 3" when the walk ends. */
    static final class Recorder implements PlaybackListener {
        final List<String> heard = new ArrayList<>();
        Ms3dInstance playOnEnd;

        @Override
        public void onLoop(String clip) {
            heard.add("loop " + clip);
        }

        @Override
        public void onEnd(String clip) {
            heard.add("end " + clip);
            if (playOnEnd != null && clip.equals("Walk (normal)")) playOnEnd.play("Idle 3", true);
        }

        @Override
        public void onEvent(String clip, String event) {
            heard.add(event + " " + clip);
        }
    }

    @Test
    void theListenerHearsEachOccurrenceInOrderAndMayStartAClip() throws IOException {
        try (Ms3dModel model = ninja(); Ms3dInstance in = model.newInstance()) {
            double step = 1 / model.framesPerSecond();
            Recorder r = new Recorder();
            in.setListener(r);
            in.play("Walk (normal)");
            in.update(13 * 2.5 * step);  // two and a half cycles
            assertEquals(List.of("step Walk (normal)", "loop Walk (normal)", "step Walk (normal)",
                                 "loop Walk (normal)", "step Walk (normal)"),
                    r.heard);
            r.heard.clear();
            r.playOnEnd = in;
            in.play("Walk (normal)", false);
            in.update(18 * step);  // 13 steps to the end, 5 into Idle 3
            assertEquals(List.of("step Walk (normal)", "end Walk (normal)"), r.heard);
            assertEquals("Idle 3", in.clip());
            assertEquals(5 * step, in.clipTime(), 1e-6);
            assertEquals(256f, in.frame(), 1e-4f);
            in.setFrame(3);
            assertNull(in.clip());
        }
    }

    @Test
    void aQueuedClipStartsWhereALoopEndsItsCycle() throws IOException {
        try (Ms3dModel model = ninja(); Ms3dInstance in = model.newInstance()) {
            double step = 1 / model.framesPerSecond();
            Recorder r = new Recorder();
            in.setListener(r);
            in.play("Walk (normal)");
            in.update(6 * step);
            in.queue("Stealth Walk", false, 0);
            in.queue("Death 1 - Fall back onto ground", false, 0.25);
            in.update(9 * step);  // 7 steps to the cycle's end, 2 into the stealth walk
            assertEquals(List.of("step Walk (normal)", "end Walk (normal)"), r.heard);
            assertEquals("Stealth Walk", in.clip());
            assertEquals(17f, in.frame(), 1e-4f);
            in.update(16 * step);  // through the stealth walk, 3 steps into the fall
            assertEquals("Death 1 - Fall back onto ground", in.clip());
            assertTrue(in.playing());
            in.update(1);
            assertTrue(in.finished(), "the fall plays once");
            assertThrows(IllegalArgumentException.class, () -> in.queue("no such clip", true, 0));
        }
    }

    @Test
    void aCrossFadeIntoAClipPlayedOnceStopsAtItsEnd() throws IOException {
        try (Ms3dModel model = ninja(); Ms3dInstance in = model.newInstance()) {
            in.play("Walk (normal)");
            in.update(0.2);
            in.crossFade("Death 1 - Fall back onto ground", 0.25, false);
            for (int i = 0; i < 60; i++) in.update(1.0 / 60);
            assertTrue(in.finished());
            assertEquals(173f, in.frame());
            in.setClipTime(0.08);
            assertEquals(168f, in.frame(), 1e-4f);
            assertFalse(in.finished());
        }
    }

    @Test
    void anUpperBodyLayerLeavesTheLegsToTheWalk() throws IOException {
        try (Ms3dModel model = ninja(); Ms3dInstance walk = model.newInstance();
                Ms3dInstance shooter = model.newInstance()) {
            walk.play("Walk (normal)");
            shooter.play("Walk (normal)");
            AnimationLayer upper = shooter.layer(1);
            upper.mask("Joint9");
            upper.play("Punch and swipe sword", true);
            walk.update(0.3);
            shooter.update(0.3);
            float[] a = new float[16], b = new float[16];
            int leg = model.jointIndex("Joint19");
            walk.jointTransform(leg, a);
            shooter.jointTransform(leg, b);
            assertArrayEquals(a, b, "a joint outside the mask");
            int hand = model.jointIndex("Joint29");
            walk.jointTransform(hand, a);
            shooter.jointTransform(hand, b);
            assertFalse(java.util.Arrays.equals(a, b), "a joint inside the mask");
            upper.stop(0);
            shooter.update(0);
            walk.update(0);
            shooter.jointTransform(hand, b);
            walk.jointTransform(hand, a);
            assertArrayEquals(a, b, "a stopped layer");
            assertThrows(IllegalArgumentException.class, () -> shooter.layer(AnimationLayer.COUNT + 1));
            assertThrows(IllegalArgumentException.class, () -> upper.mask("no such joint"));
            assertThrows(IllegalArgumentException.class, () -> upper.weight(2));
        }
    }

    /** The root's heading about y in a joint transform: its z axis seen from above. */
    private static float heading(float[] m) {
        return (float) Math.atan2(m[8], m[10]);
    }

    @Test
    void rootMotionWithTheTurnReportsWhatThePoseNoLongerTurns() throws IOException {
        try (Ms3dModel model = Ms3dModel.load(ModelFiles.shared("models/ms3d/Woman4.ms3d"));
                Ms3dInstance turning = model.newInstance(); Ms3dInstance held = model.newInstance()) {
            model.defineClip("walk", 0, 266);
            turning.setRootMotion(true);
            held.setRootMotion(true, true);
            turning.play("walk");
            held.play("walk");
            float[] m = new float[16];
            held.jointTransform(0, m);
            float start = heading(m);
            turning.jointTransform(0, m);
            float was = heading(m);
            double turned = 0, reported = 0;
            for (int i = 0; i < 400; i++) {
                turning.update(1.0 / 60);
                held.update(1.0 / 60);
                turning.jointTransform(0, m);
                float now = heading(m);
                turned += Math.IEEEremainder(now - was, 2 * Math.PI);
                was = now;
                assertEquals(0f, turning.rootTurn());
                reported += held.rootTurn();
                held.jointTransform(0, m);
                assertEquals(start, heading(m), 1e-4f);
            }
            assertTrue(Math.abs(turned) > 0.5, "the walk turns: " + turned);
            assertEquals(turned, reported, 1e-3);
        }
        assertThrows(IllegalStateException.class, () -> {
            try (Ms3dModel model = Ms3dModel.load(ModelFiles.shared("models/ms3d/Woman4.ms3d"))) {
                Ms3dInstance in = model.newInstance();
                in.close();
                in.rootTurn();
            }
        });
    }

    /** An instance's setClipTime is a playing model's setTime; setAnimationTime an instance's setTime. */
    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    @Test
    void clipTimeAndAnimationTimeSayWhichTimeTheyMean() throws IOException {
        try (Md2Model model = Md2Model.load(ModelFiles.system("MD2/faerie.md2")); Md2Instance in = model.newInstance()) {
            model.play("run");
            model.setTime(0.3);
            in.play("run");
            in.setClipTime(0.3);
            assertEquals(model.frame(), in.frame());
            assertEquals(43f, in.frame(), 1e-4f);
            assertEquals("run", in.clip());
            in.setAnimationTime(0.3);
            assertEquals(3f, in.frame(), 1e-4f);
            assertNull(in.clip());
            assertThrows(IllegalStateException.class, () -> in.setClipTime(0.3));
        }
    }
}
