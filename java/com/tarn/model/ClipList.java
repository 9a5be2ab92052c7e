// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * Named frame ranges read from the plain-text lists that model packs ship
 * beside their files, such as
 *
 * <pre>
 * hey guys heres all the ranges for the ninja model...
 *
 * 1-14	Walk (normal)
 * 15-30	Stealth Walk
 * </pre>
 *
 * <p>A range line is two whole numbers joined by a dash, then white space and
 * the clip's name (the rest of the line, trimmed); the range includes both
 * frames. A mark line names a moment of the clip of the range line above it,
 * for {@link PlaybackListener#onEvent}: {@code @}, the frame number (a
 * fraction allowed) inside that range, white space and the event's name:
 *
 * <pre>
 * 1-14	Walk (normal)
 * &#64;4	left foot
 * &#64;11	right foot
 * </pre>
 *
 * <p>(Lists written before marks existed read the same: no range line starts
 * with {@code @}.) The lists number frames from 1 or from 0, as their authors chose:
 * {@code firstFrameNumber} says which number names the first frame of the
 * animation. Every other line that is not blank is reported in
 * {@link #unreadLines()} instead of being guessed at: prose, a range that runs
 * backwards or starts below the first frame number, a number too large, a
 * range without a name, a name used before, a mark outside its clip or
 * before any range.
 *
 * <p>{@link Ms3dModel#defineClips(ClipList)} gives the ranges to a model: the
 * first frame number becomes the frame position of the model's first key
 * (MilkShape numbers frames from 1 and keys frame 1 at position 1, so a list
 * of its frame numbers read with 1 keeps its numbers as positions). A list is
 * immutable and may be shared between threads.
 */
public final class ClipList {
    /** A line that was not read as a clip: its number in the text (from 1) and its text. */
    public static final class Line {
        private final int number;
        private final String text;

        Line(int number, String text) {
            this.number = number;
            this.text = text;
        }

        /**
         * Where the line is.
         *
         * @return its number, 1 for the first line
         */
        public int number() {
            return number;
        }

        /**
         * The line as it stands, without its line break.
         *
         * @return the text
         */
        public String text() {
            return text;
        }

        @Override
        public String toString() {
            return "line " + number + ": " + text;
        }
    }

    /** A named range as the list gives it, in the list's frame numbers. */
    public static final class Range {
        private final String name;
        private final int first, last;

        Range(String name, int first, int last) {
            this.name = name;
            this.first = first;
            this.last = last;
        }

        /**
         * The clip's name.
         *
         * @return the name, not empty
         */
        public String name() {
            return name;
        }

        /**
         * The list's number of the range's first frame.
         *
         * @return the number, the list's first frame number or more
         */
        public int first() {
            return first;
        }

        /**
         * The list's number of the range's last frame.
         *
         * @return the number, {@link #first()} or more
         */
        public int last() {
            return last;
        }

        @Override
        public String toString() {
            return name + " " + first + "-" + last;
        }
    }

    /** A named moment of a clip as the list gives it, in the list's frame numbers. */
    public static final class Mark {
        private final String clip;
        private final float frame;
        private final String name;

        Mark(String clip, float frame, String name) {
            this.clip = clip;
            this.frame = frame;
            this.name = name;
        }

        /**
         * The clip the mark belongs to: the range line above it.
         *
         * @return the clip's name
         */
        public String clip() {
            return clip;
        }

        /**
         * The list's number of the mark's frame.
         *
         * @return the number, inside its clip's range
         */
        public float frame() {
            return frame;
        }

        /**
         * The event's name.
         *
         * @return the name, not empty
         */
        public String name() {
            return name;
        }

        @Override
        public String toString() {
            return clip + " @" + frame + " " + name;
        }
    }

    private final int firstFrameNumber;
    private final List<Range> ranges;
    private final List<Mark> marks;
    private final List<Line> unread;

    private ClipList(int firstFrameNumber, List<Range> ranges, List<Mark> marks, List<Line> unread) {
        this.firstFrameNumber = firstFrameNumber;
        this.ranges = Collections.unmodifiableList(ranges);
        this.marks = Collections.unmodifiableList(marks);
        this.unread = Collections.unmodifiableList(unread);
    }

    /**
     * Reads a list from a stream of UTF-8 text, to its end; the stream is not closed.
     *
     * @param in the text
     * @param firstFrameNumber the number the list gives the first frame of the animation (often 1)
     * @return the clips and the lines not read
     * @throws IOException when reading fails
     * @throws IllegalArgumentException when {@code in} is null or {@code firstFrameNumber} is negative
     */
    public static ClipList read(InputStream in, int firstFrameNumber) throws IOException {
        if (in == null) throw new IllegalArgumentException("input stream is null");
        return read(new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8)), firstFrameNumber);
    }

    /**
     * Reads a list from text.
     *
     * @param text the whole list
     * @param firstFrameNumber the number the list gives the first frame of the animation (often 1)
     * @return the clips and the lines not read
     * @throws IllegalArgumentException when {@code text} is null or {@code firstFrameNumber} is negative
     */
    public static ClipList parse(String text, int firstFrameNumber) {
        if (text == null) throw new IllegalArgumentException("text is null");
        try {
            return read(new BufferedReader(new StringReader(text)), firstFrameNumber);
        } catch (IOException e) {
            throw new AssertionError(e);  // a StringReader does not fail
        }
    }

    private static ClipList read(BufferedReader reader, int firstFrameNumber) throws IOException {
        if (firstFrameNumber < 0)
            throw new IllegalArgumentException("first frame number must be 0 or more, not " + firstFrameNumber);
        List<Range> ranges = new ArrayList<>();
        List<Mark> marks = new ArrayList<>();
        List<Line> unread = new ArrayList<>();
        Set<String> names = new HashSet<>();
        int number = 0;
        for (String line; (line = reader.readLine()) != null; ) {
            number++;
            if (number == 1 && line.startsWith("\uFEFF")) line = line.substring(1);
            if (line.trim().isEmpty()) continue;
            Range range = rangeLine(line, firstFrameNumber);
            Mark mark = range == null && !ranges.isEmpty() ? markLine(line, ranges.get(ranges.size() - 1)) : null;
            if (range != null && names.add(range.name())) {
                ranges.add(range);
            } else if (mark != null) {
                marks.add(mark);
            } else {
                unread.add(new Line(number, line));
            }
        }
        return new ClipList(firstFrameNumber, ranges, marks, unread);
    }

    /** The range of a range line, or null when the line is not one. */
    private static Range rangeLine(String line, int firstFrameNumber) {
        int[] at = {skipSpace(line, 0)};
        long first = number(line, at);
        at[0] = skipSpace(line, at[0]);
        if (first < 0 || at[0] >= line.length() || line.charAt(at[0]) != '-') return null;
        at[0] = skipSpace(line, at[0] + 1);
        long last = number(line, at);
        if (last < 0 || at[0] >= line.length() || !Character.isWhitespace(line.charAt(at[0]))) return null;
        String name = line.substring(at[0]).trim();
        if (name.isEmpty() || first < firstFrameNumber || last < first) return null;
        return new Range(name, (int) first, (int) last);
    }

    /**
     * The mark of a mark line under {@code clip}, or null when the line is
     * not one: the frame is whole + digits / 10^count, each exact, as the
     * library's C reader takes it.
     */
    private static Mark markLine(String line, Range clip) {
        int[] at = {skipSpace(line, 0)};
        if (at[0] >= line.length() || line.charAt(at[0]) != '@') return null;
        at[0]++;
        long whole = number(line, at);
        if (whole < 0) return null;
        double frame = whole;
        if (at[0] < line.length() && line.charAt(at[0]) == '.') {
            int start = ++at[0];
            long digits = number(line, at);
            if (digits < 0) return null;
            frame += digits / Math.pow(10, at[0] - start);
        }
        if (at[0] >= line.length() || !Character.isWhitespace(line.charAt(at[0]))) return null;
        String name = line.substring(at[0]).trim();
        if (name.isEmpty() || frame < clip.first() || frame > clip.last()) return null;
        return new Mark(clip.name(), (float) frame, name);
    }

    private static int skipSpace(String line, int at) {
        while (at < line.length() && (line.charAt(at) == ' ' || line.charAt(at) == '\t')) at++;
        return at;
    }

    /**
     * The whole number of ASCII digits at {@code at[0]}, which moves past
     * them; -1 when there is none or it has more than 7 digits (no animation
     * has ten million frames, and a float holds every whole number up to
     * then exactly).
     */
    private static long number(String line, int[] at) {
        int start = at[0], end = start;
        while (end < line.length() && line.charAt(end) >= '0' && line.charAt(end) <= '9') end++;
        at[0] = end;
        if (end == start || end - start > 7) return -1;
        return Long.parseLong(line.substring(start, end));
    }

    /**
     * The number the list gives the first frame of the animation.
     *
     * @return the number given to the reader
     */
    public int firstFrameNumber() {
        return firstFrameNumber;
    }

    /**
     * The ranges, in the order of their lines.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<Range> ranges() {
        return ranges;
    }

    /**
     * The marks, in the order of their lines.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<Mark> marks() {
        return marks;
    }

    /**
     * The lines that are not blank and were not read as clips or marks, in order.
     *
     * @return an unmodifiable list, possibly empty
     */
    public List<Line> unreadLines() {
        return unread;
    }

    @Override
    public String toString() {
        return ranges + ", " + unread.size() + " lines not read";
    }
}
