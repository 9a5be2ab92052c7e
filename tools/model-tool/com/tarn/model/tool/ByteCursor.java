// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.nio.charset.StandardCharsets;

/**
 * Little-endian reader over a file's bytes for the tool's own look at a file.
 * A read past the end throws {@link Truncated} naming the section being read,
 * so a cut file is reported by what it lacks.
 */
final class ByteCursor {
    /** The data ended inside {@link #section}. */
    static final class Truncated extends Exception {
        private static final long serialVersionUID = 1L;
        final String section;
        final int offset;

        Truncated(String section, int offset) {
            super(section);
            this.section = section;
            this.offset = offset;
        }
    }

    private final byte[] data;
    private int position;
    /** Name of the part of the file being read, for the truncation message. */
    String section = "header";

    ByteCursor(byte[] data) {
        this.data = data;
    }

    int position() {
        return position;
    }

    int remaining() {
        return data.length - position;
    }

    private void need(long n) throws Truncated {
        if (n < 0 || n > data.length - position) throw new Truncated(section, data.length);
    }

    /** Moves to byte {@code at} (0 to the data's length), where the next read starts. */
    void seek(long at) throws Truncated {
        if (at < 0 || at > data.length) throw new Truncated(section, data.length);
        position = (int) at;
    }

    void skip(long n) throws Truncated {
        need(n);
        position += (int) n;
    }

    int u8() throws Truncated {
        need(1);
        return data[position++] & 0xff;
    }

    int u16() throws Truncated {
        need(2);
        int v = (data[position] & 0xff) | (data[position + 1] & 0xff) << 8;
        position += 2;
        return v;
    }

    short s16() throws Truncated {
        return (short) u16();
    }

    int i32() throws Truncated {
        need(4);
        int v = (data[position] & 0xff) | (data[position + 1] & 0xff) << 8 | (data[position + 2] & 0xff) << 16
                | (data[position + 3] & 0xff) << 24;
        position += 4;
        return v;
    }

    float f32() throws Truncated {
        return Float.intBitsToFloat(i32());
    }

    /** A fixed-width text field: its text ends at the first 0 byte. */
    String text(int width) throws Truncated {
        need(width);
        int n = 0;
        while (n < width && data[position + n] != 0) n++;
        String s = new String(data, position, n, StandardCharsets.ISO_8859_1);
        position += width;
        return s;
    }
}
