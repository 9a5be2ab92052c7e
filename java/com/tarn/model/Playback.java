// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;

/** What both model classes share: reading a stream to its end. */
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
}
