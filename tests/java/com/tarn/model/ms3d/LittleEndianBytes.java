// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

/** Assembles the bytes of a little-endian file, field by field, for the test fixtures. */
final class LittleEndianBytes {
    private final ByteArrayOutputStream out = new ByteArrayOutputStream();

    void reset() {
        out.reset();
    }

    byte[] toByteArray() {
        return out.toByteArray();
    }

    void u8(int v) {
        out.write(v & 0xFF);
    }

    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }

    void i32(int v) {
        u16(v);
        u16(v >> 16);
    }

    void f32(float v) {
        i32(Float.floatToRawIntBits(v));
    }

    /** A text field of fixed width: the text's bytes, then zeros. */
    void text(String s, int width) {
        byte[] b = s.getBytes(StandardCharsets.ISO_8859_1);
        for (int i = 0; i < width; i++) u8(i < b.length ? b[i] : 0);
    }
}
