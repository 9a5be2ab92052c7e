// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/**
 * A model's own playback and an instance's, given the same calls, fill the
 * same bits and tell their listeners the same events at the same updates.
 */
class ModelPlaybackTest {
    /** The playback calls both a model and an instance take. */
    interface Driver {
        void play(String clip, boolean loop);

        void crossFade(String clip, double seconds, boolean loop);

        void queue(String clip, boolean loop, double fadeSeconds);

        void update(double seconds);

        void setClipTime(double seconds);

        void setFrame(float frame);

        void setListener(PlaybackListener listener);

        String clip();

        double clipTime();

        float frame();

        List<int[]> pose();
    }

    /** A listener writing each call, with the update it came in, into a list. */
    static PlaybackListener recorder(List<String> out, int[] update) {
        return new PlaybackListener() {
            @Override
            public void onLoop(String clip) {
                out.add(update[0] + " loop " + clip);
            }

            @Override
            public void onEnd(String clip) {
                out.add(update[0] + " end " + clip);
            }

            @Override
            public void onEvent(String clip, String event) {
                out.add(update[0] + " event " + clip + " " + event);
            }
        };
    }

    /**
     * Runs one schedule on both: a loop, a listener, a cross-fade into a
     * clip played once with a loop queued behind it, 150 updates of 1/60 s,
     * a clip time, and a still frame at the position held before playback
     * (which must pose again, not count as unchanged).
     */
    static void sameSchedule(Driver model, Driver instance, String a, String b, Runnable extra) {
        List<List<String>> heard = new ArrayList<>();
        int[] update = {0};
        for (Driver d : new Driver[] {model, instance}) {
            List<String> events = new ArrayList<>();
            heard.add(events);
            d.setFrame(0);
            d.pose();
            d.play(a, true);
            d.setListener(recorder(events, update));
        }
        extra.run();
        for (int step = 0; step < 150; step++) {
            update[0] = step;
            if (step == 40) {
                for (Driver d : new Driver[] {model, instance}) {
                    d.crossFade(b, 0.25, false);
                    d.queue(a, true, 0.1);
                }
            }
            model.update(1 / 60.0);
            instance.update(1 / 60.0);
            if (step % 7 == 0 || step > 40 && step < 60) {
                assertEquals(instance.clip(), model.clip(), "clip at update " + step);
                assertEquals(instance.clipTime(), model.clipTime(), "clip time at update " + step);
                assertEquals(instance.frame(), model.frame(), "frame at update " + step);
                assertPose(instance.pose(), model.pose(), "update " + step);
            }
        }
        assertEquals(heard.get(1), heard.get(0));
        assertFalse(heard.get(0).isEmpty(), "the schedule crosses loops and ends");
        model.setClipTime(0.2);
        instance.setClipTime(0.2);
        assertPose(instance.pose(), model.pose(), "clip time 0.2");
        model.setFrame(0);
        instance.setFrame(0);
        assertEquals(0f, model.frame());
        assertPose(instance.pose(), model.pose(), "frame 0 after playback");
    }

    static void assertPose(List<int[]> expected, List<int[]> actual, String when) {
        for (int i = 0; i < expected.size(); i++) assertArrayEquals(expected.get(i), actual.get(i), when);
    }

    @Test
    void ms3dModelPlaysAsItsInstanceWithALayerAndEvents() throws IOException {
        try (Ms3dModel m = Ms3dModel.load(InstanceTest.file("source:samples/robot.ms3d"), InstanceTest.ms3dOptions());
                Ms3dInstance in = m.newInstance()) {
            int last = m.lastFrame();
            m.defineClip("a", 1, last * 0.4f);
            m.defineClip("b", last * 0.5f, last);
            m.defineEvent("a", last * 0.2f, "step");
            Driver model = new Driver() {
                public void play(String clip, boolean loop) { m.play(clip, loop); }
                public void crossFade(String clip, double s, boolean loop) { m.crossFade(clip, s, loop); }
                public void queue(String clip, boolean loop, double s) { m.queue(clip, loop, s); }
                public void update(double s) { m.update(s); }
                public void setClipTime(double s) { m.setClipTime(s); }
                public void setFrame(float f) { m.setFrame(f); }
                public void setListener(PlaybackListener l) { m.setListener(l); }
                public String clip() { return m.clip(); }
                public double clipTime() { return m.clipTime(); }
                public float frame() { return m.frame(); }
                public List<int[]> pose() { m.fill(); return InstanceTest.pose(m); }
            };
            Driver instance = new Driver() {
                public void play(String clip, boolean loop) { in.play(clip, loop); }
                public void crossFade(String clip, double s, boolean loop) { in.crossFade(clip, s, loop); }
                public void queue(String clip, boolean loop, double s) { in.queue(clip, loop, s); }
                public void update(double s) { in.update(s); }
                public void setClipTime(double s) { in.setClipTime(s); }
                public void setFrame(float f) { in.setFrame(f); }
                public void setListener(PlaybackListener l) { in.setListener(l); }
                public String clip() { return in.clip(); }
                public double clipTime() { return in.clipTime(); }
                public float frame() { return in.frame(); }
                public List<int[]> pose() { in.fill(); return InstanceTest.pose(in); }
            };
            String joint = m.jointName(1);
            sameSchedule(model, instance, "a", "b", () -> {
                for (AnimationLayer l : new AnimationLayer[] {m.layer(1), in.layer(1)}) {
                    l.play("b", true);
                    l.mask(joint);
                    l.weight(0.5f);
                }
                for (AnimationLayer l : new AnimationLayer[] {m.layer(2), in.layer(2)}) {
                    l.additive(true);
                    l.play("a", true);
                }
            });
        }
    }

    @Test
    void md2ModelPlaysAsItsInstanceWithLoopBlend() throws IOException {
        try (Md2Model m = Md2Model.load(InstanceTest.file("source:samples/fish.md2"), InstanceTest.md2Options());
                Md2Instance in = m.newInstance()) {
            List<Md2Model.Animation> list = m.animations();
            String a = list.get(0).name(), b = list.get(list.size() - 1).name();
            m.defineEvent(a, list.get(0).firstFrame() + 1, "fin");
            Driver model = new Driver() {
                public void play(String clip, boolean loop) { m.play(clip, loop); }
                public void crossFade(String clip, double s, boolean loop) { m.crossFade(clip, s, loop); }
                public void queue(String clip, boolean loop, double s) { m.queue(clip, loop, s); }
                public void update(double s) { m.update(s); }
                public void setClipTime(double s) { m.setClipTime(s); }
                public void setFrame(float f) { m.setFrame(f); }
                public void setListener(PlaybackListener l) { m.setListener(l); }
                public String clip() { return m.clip(); }
                public double clipTime() { return m.clipTime(); }
                public float frame() { return m.frame(); }
                public List<int[]> pose() { m.fill(); return InstanceTest.pose(m); }
            };
            Driver instance = new Driver() {
                public void play(String clip, boolean loop) { in.play(clip, loop); }
                public void crossFade(String clip, double s, boolean loop) { in.crossFade(clip, s, loop); }
                public void queue(String clip, boolean loop, double s) { in.queue(clip, loop, s); }
                public void update(double s) { in.update(s); }
                public void setClipTime(double s) { in.setClipTime(s); }
                public void setFrame(float f) { in.setFrame(f); }
                public void setListener(PlaybackListener l) { in.setListener(l); }
                public String clip() { return in.clip(); }
                public double clipTime() { return in.clipTime(); }
                public float frame() { return in.frame(); }
                public List<int[]> pose() { in.fill(); return InstanceTest.pose(in); }
            };
            sameSchedule(model, instance, a, b, () -> {
                m.setLoopBlend(true);
                in.setLoopBlend(true);
            });
            // The model's setTime keeps its meaning: a time into the animation played.
            assertEquals(a, m.playing().name());
        }
    }
}
