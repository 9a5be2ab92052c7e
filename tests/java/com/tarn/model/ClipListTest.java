// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/** Frame-range lists read beside model files, and the clips they define. */
class ClipListTest {
    static ClipList ninjaList() throws IOException {
        try (InputStream in = Files.newInputStream(ModelFiles.sharedFile("models/ms3d/licenses/ninja animation ranges.txt"))) {
            return ClipList.read(in, 1);
        }
    }

    @Test
    void readsTheNinjaListAndReportsItsProse() throws IOException {
        ClipList list = ninjaList();
        assertEquals(20, list.ranges().size());
        assertEquals("Walk (normal) 1-14", list.ranges().get(0).toString());
        assertEquals("Up to block position (play backwards to lower sword if you want) 69-72",
                list.ranges().get(5).toString());
        assertEquals("Idle 3 251-300", list.ranges().get(19).toString());
        List<Integer> unread = new ArrayList<>();
        for (ClipList.Line l : list.unreadLines()) unread.add(l.number());
        assertEquals(List.of(1, 3, 5, 28, 30, 32, 34, 36), unread);
        assertTrue(list.unreadLines().get(7).text().startsWith("Note for Irrlicht"));
    }

    /** The list's frame 1 is the ninja's first key, position 1: its clips start where their keys do. */
    @Test
    void theNinjaClipsKeepMilkShapeFrameNumbers() throws IOException {
        ClipList list = ninjaList();
        try (Ms3dModel model = Ms3dModel.load(ModelFiles.shared("models/ms3d/ninja.ms3d"))) {
            List<Ms3dModel.Clip> clips = model.defineClips(list);
            assertEquals(model.clips(), clips);
            assertEquals(new Ms3dModel.Clip("Walk (normal)", 1, 14), model.clip("Walk (normal)"));
            assertEquals(new Ms3dModel.Clip("Idle 3", 251, 300), model.clip("Idle 3"));
            assertEquals(300, model.lastFrame());
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> model.defineClips(list));
            assertTrue(e.getMessage().contains("Walk (normal)"), e.getMessage());
            assertEquals(20, model.clips().size(), "a refused list defines nothing");
        }
    }

    @Test
    void rangeLinesAndTheLinesNotRead() {
        String text = "\uFEFF1-2 bom\n"
                + "1-14\tWalk\n"
                + "  3 - 9   Run fast  \r\n"
                + "\n"
                + "   \t \n"
                + "9-3\tBackwards\n"
                + "0-4\tBelow the first number\n"
                + "5-\tNo end\n"
                + "12-20\n"
                + "12-20   \t\n"
                + "1-14\tWalk\n"
                + "12345678-12345679 Too many frames\n"
                + "7-8x Glued\n"
                + "Walk 1-14\n"
                + "-3-4 Minus\n"
                + "20-20 One frame";
        ClipList list = ClipList.parse(text, 1);
        assertEquals("[bom 1-2, Walk 1-14, Run fast 3-9, One frame 20-20]", list.ranges().toString());
        List<Integer> unread = new ArrayList<>();
        for (ClipList.Line l : list.unreadLines()) unread.add(l.number());
        assertEquals(List.of(6, 7, 8, 9, 10, 11, 12, 13, 14, 15), unread);
        assertEquals("line 11: 1-14\tWalk", list.unreadLines().get(5).toString());
        assertEquals("[Below 0-4]", ClipList.parse("0-4 Below", 0).ranges().toString());
        assertThrows(IllegalArgumentException.class, () -> ClipList.parse(null, 1));
        assertThrows(IllegalArgumentException.class, () -> ClipList.parse("1-2 a", -1));
        assertThrows(IllegalArgumentException.class, () -> ClipList.read(null, 1));
    }

    /** Mark lines under a range line; the same text as the C reader's test reads the same. */
    @Test
    void markLinesNameMomentsOfTheClipAbove() {
        String text = "@3 before any range\n1-14\tWalk\n@4\tleft foot\n  @11.5 right foot \n@15 outside\n@5x glued\n"
                + "@6\n9-3 Backwards\n@2 under an unread range: Walk's\n20-20 One";
        ClipList list = ClipList.parse(text, 1);
        assertEquals("[Walk @4.0 left foot, Walk @11.5 right foot, Walk @2.0 under an unread range: Walk's]",
                list.marks().toString());
        List<Integer> unread = new ArrayList<>();
        for (ClipList.Line l : list.unreadLines()) unread.add(l.number());
        assertEquals(List.of(1, 5, 6, 7, 8), unread);
    }

    @Test
    void definedClipsAreCheckedAndListed() throws IOException {
        byte[] robot = InstanceTest.file("source:samples/robot.ms3d");
        try (Ms3dModel model = Ms3dModel.load(robot)) {
            assertEquals(List.of(), model.clips());
            Ms3dModel.Clip wave = model.defineClip("wave", 2.5f, 10);
            assertEquals(List.of(wave), model.clips());
            assertEquals(wave, model.clip("wave"));
            assertNull(model.clip("jump"));
            assertNull(model.clip(null));
            int last = model.lastFrame();
            model.defineClip("all", 0, last);
            for (Object[] bad : new Object[][] {{"wave", 0f, 1f}, {"", 0f, 1f}, {null, 0f, 1f}, {"x", 3f, 2f},
                         {"x", -1f, 2f}, {"x", 0f, last + 0.5f}, {"x", Float.NaN, 2f}}) {
                assertThrows(IllegalArgumentException.class,
                        () -> model.defineClip((String) bad[0], (float) bad[1], (float) bad[2]), bad[0] + "");
            }
            assertThrows(IllegalArgumentException.class, () -> model.defineClips(null));
            // A range past the animation refuses the whole list.
            assertThrows(IllegalArgumentException.class,
                    () -> model.defineClips(ClipList.parse("1-3 a\n1-" + (last + 5) + " b", 1)));
            assertEquals(2, model.clips().size());
        }
    }
}
