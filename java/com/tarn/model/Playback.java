// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/** What both model classes share: reading a stream and turning time into frames. */
final class Playback {
    private Playback() {}

    /**
     * Every byte of the stream; the stream is read to its end and left open.
     * (InputStream.readAllBytes needs Android API level 33; this loop runs on
     * every level the library supports.)
     */
    static byte[] readAll(InputStream in) throws IOException {
        if (in == null) throw new IllegalArgumentException("input stream is null");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[16384];
        for (int n; (n = in.read(chunk)) != -1; ) out.write(chunk, 0, n);
        return out.toByteArray();
    }

    /**
     * The frame position at {@code seconds} of an animation of {@code span}
     * frame steps starting at {@code first}, played at {@code fps} frames per
     * second. Looping, the position runs from {@code first} through
     * {@code first + span} and starts again; clamped, it stops at either end.
     * {@code holdLast}: a looping position past {@code first + span - 1}
     * shows that frame whole (an MD2 fill does not blend the last frame of a
     * sequence back into its first).
     */
    static float frameAt(double seconds, double fps, int first, int span, boolean clamp, boolean holdLast) {
        if (Double.isNaN(seconds) || Double.isInfinite(seconds))
            throw new IllegalArgumentException("time must be a finite number of seconds, not " + seconds);
        if (span <= 0) return first;
        double steps = seconds * fps;
        double p;
        if (clamp) {
            double end = holdLast ? span - 1 : span;
            p = steps < 0 ? 0 : Math.min(steps, end);
        } else {
            p = steps - Math.floor(steps / span) * span;
            if (p >= span) p = 0;  // rounding of a tiny negative time
            if (!(p >= 0 && p < span)) p = wrap(seconds, fps, span);
            if (holdLast && p > span - 1) p = span - 1;
        }
        return (float) (first + p);
    }

    /**
     * The looping position for times so large that the plain formula loses
     * it: beyond 2^53 frame steps the product and the quotient round by more
     * than a span, and past about 1e307 seconds the product overflows. The
     * remainder of a division ({@code %}) is exact for any finite values, so
     * the steps are reduced first (or, when they overflow, the seconds by the
     * loop's length in seconds) and then taken into [0, span).
     */
    private static double wrap(double seconds, double fps, int span) {
        double steps = seconds * fps;
        double r = Double.isInfinite(steps) ? (seconds % (span / fps)) * fps % span : steps % span;
        if (r < 0) r += span;
        return r >= 0 && r < span ? r : 0;
    }

    /** Checks that a frame position is a finite number inside [0, last]. */
    static void checkFrame(float frame, float last) {
        if (!(frame >= 0 && frame <= last))
            throw new IllegalArgumentException("frame " + frame + " outside 0.." + last);
    }
}
