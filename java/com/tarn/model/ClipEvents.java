// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;

/**
 * The events of one instance's playback: the model's events at frames of its
 * clips (an immutable {@link Table} that the model replaces when one is
 * defined, handed to the native instance before the next update that sees a
 * new table), the names of the clips the instance was asked to play (events
 * name the range they come from), and the listener the events of an update
 * go to.
 */
final class ClipEvents implements PlaybackNatives.Dispatch {
    /** Events at frames of clips, as the native marks take them; immutable. */
    static final class Table {
        static final Table EMPTY = new Table(new float[0], new int[0], new String[0]);

        /** Per event: its clip's first and last frame position and its frame position. */
        final float[] frames;
        /** Per event: its id, the index of its name. */
        final int[] ids;
        final String[] names;

        private Table(float[] frames, int[] ids, String[] names) {
            this.frames = frames;
            this.ids = ids;
            this.names = names;
        }

        /** This table and one more event. */
        Table with(float first, float last, float frame, String name) {
            int n = ids.length;
            float[] f = Arrays.copyOf(frames, 3 * n + 3);
            f[3 * n] = first;
            f[3 * n + 1] = last;
            f[3 * n + 2] = frame;
            int[] i = Arrays.copyOf(ids, n + 1);
            i[n] = n;
            String[] s = Arrays.copyOf(names, n + 1);
            s[n] = name;
            return new Table(f, i, s);
        }
    }

    interface Names {
        /** The name of a model clip of that range, or null. */
        String clipOf(float first, float last);
    }

    private final Names names;
    private final Map<Long, String> played = new HashMap<>();
    private PlaybackListener listener;
    private Table pushed;

    ClipEvents(Names names) {
        this.names = names;
    }

    private static long key(float first, float last) {
        return ((long) Float.floatToIntBits(first) << 32) | (Float.floatToIntBits(last) & 0xffffffffL);
    }

    /** The instance was asked to play (or queue) this clip by this name. */
    void named(String clip, float first, float last) {
        played.put(key(first, last), clip);
    }

    /** The name of the clip of a range: the name it was played by, else the model's. */
    String nameOf(float first, float last) {
        String n = played.get(key(first, last));
        return n != null ? n : names.clipOf(first, last);
    }

    void listener(PlaybackListener l) {
        listener = l;
    }

    PlaybackListener listener() {
        return listener;
    }

    /** Hands the model's table to the native instance when it is not the one it holds. */
    void push(long instance, Table table) {
        if (table == pushed) return;
        if (PlaybackNatives.setMarks(instance, table.frames, table.ids) < 0)
            throw new IllegalStateException("the library could not take the clip events (out of memory)");
        pushed = table;
    }

    private Table table() {
        return pushed != null ? pushed : Table.EMPTY;
    }

    @Override
    public boolean event(int kind, int id, float first, float last, float frame) {
        PlaybackListener l = listener;
        if (l == null) return true;
        String clip = nameOf(first, last);
        if (kind == PlaybackNatives.EVENT_LOOP) {
            l.onLoop(clip);
        } else if (kind == PlaybackNatives.EVENT_END) {
            l.onEnd(clip);
        } else if (kind == PlaybackNatives.EVENT_MARK && id >= 0 && id < table().names.length) {
            l.onEvent(clip, table().names[id]);
        }
        return true;
    }
}
