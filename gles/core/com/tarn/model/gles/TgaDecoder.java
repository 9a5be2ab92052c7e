// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.io.IOException;

/**
 * Decodes Truevision TGA images, which neither ImageIO nor Android's
 * BitmapFactory read: true-colour (15, 16, 24, 32 bits), grey (8 bits, or 16
 * with alpha) and colour-mapped (8 or 16-bit indices) images, uncompressed or
 * run-length encoded, stored from the bottom or the top, left to right or
 * right to left. Every read is checked against the data: a short or
 * inconsistent file is refused with an {@link IOException}, never read past.
 */
public final class TgaDecoder {
    private static final int HEADER = 18;

    private TgaDecoder() {}

    /**
     * Decodes a TGA file, at most {@link TextureImage#MAX_PIXELS} pixels of it.
     *
     * @param data the whole file
     * @return the image
     * @throws IOException when the file is short, inconsistent or of a kind not read
     */
    public static TextureImage decode(byte[] data) throws IOException {
        return decode(data, TextureImage.MAX_PIXELS);
    }

    /**
     * Decodes a TGA file within a pixel budget: a larger image is sampled at
     * every n-th pixel of each row and column, n from
     * {@link TextureImage#sampleStep}, before anything of its size is
     * allocated. Every pixel is still read and checked.
     *
     * @param data the whole file
     * @param maxPixels the most pixels the image may have, 1 or more
     * @return the image
     * @throws IOException when the file is short, inconsistent or of a kind not read
     * @since 1.1.0
     */
    public static TextureImage decode(byte[] data, int maxPixels) throws IOException {
        if (maxPixels < 1) throw new IllegalArgumentException("pixel budget " + maxPixels);
        if (data.length < HEADER) throw new IOException("TGA: " + data.length + " bytes, shorter than the header");
        int idLength = u8(data, 0), mapType = u8(data, 1), type = u8(data, 2);
        int mapFirst = u16(data, 3), mapLength = u16(data, 5), mapDepth = u8(data, 7);
        int width = u16(data, 12), height = u16(data, 14), depth = u8(data, 16), descriptor = u8(data, 17);
        boolean rle = type >= 9;
        int kind = rle ? type - 8 : type;
        if (kind < 1 || kind > 3) throw new IOException("TGA: image type " + type + " is not an image this reads");
        if (width == 0 || height == 0 || width > TextureImage.MAX_SIZE || height > TextureImage.MAX_SIZE)
            throw new IOException("TGA: image size " + width + "x" + height);
        boolean alphaBits = (descriptor & 0x0f) != 0;
        int pos = HEADER + idLength;
        int[] palette = null;
        if (mapType == 1) {
            int entryBytes = (mapDepth + 7) / 8;
            if (entryBytes < 2 || entryBytes > 4) throw new IOException("TGA: colour map entries of " + mapDepth + " bits");
            long mapBytes = (long) mapLength * entryBytes;
            if (pos > data.length || mapBytes > data.length - pos) throw new IOException("TGA: colour map past the end");
            palette = new int[mapFirst + mapLength];
            for (int i = 0; i < mapLength; i++)
                palette[mapFirst + i] = pixel(data, pos + i * entryBytes, entryBytes, 2, alphaBits);
            pos += (int) mapBytes;
        } else if (mapType != 0) {
            throw new IOException("TGA: colour map type " + mapType);
        }
        if (kind == 1 && palette == null) throw new IOException("TGA: colour-mapped image without a colour map");
        int bytes = (depth + 7) / 8;
        boolean valid = kind == 1 ? depth == 8 || depth == 16
                : kind == 2 ? depth == 15 || depth == 16 || depth == 24 || depth == 32 : depth == 8 || depth == 16;
        if (!valid) throw new IOException("TGA: " + depth + " bits per pixel in an image of type " + type);
        if (pos > data.length) throw new IOException("TGA: image id past the end");
        long pixels = (long) width * height;
        long left = data.length - pos;
        // An uncompressed image needs all its bytes; a run-length packet of
        // 1 + bytes encodes at most 128 pixels.
        if (!rle && pixels * bytes > left) throw new IOException("TGA: " + left + " bytes of pixels, " + pixels * bytes + " needed");
        if (rle && pixels > left / (1 + bytes) * 128 + 128) throw new IOException("TGA: too little data for " + pixels + " pixels");

        int step = TextureImage.sampleStep(width, height, maxPixels);
        int outWidth = TextureImage.ceilDiv(width, step);
        TextureImage image = TextureImage.allocate(outWidth, TextureImage.ceilDiv(height, step));
        boolean fromTop = (descriptor & 0x20) != 0, fromRight = (descriptor & 0x10) != 0;
        int n = (int) pixels, i = 0;
        while (i < n) {
            int count = 1;
            boolean run = false;
            if (rle) {
                if (pos >= data.length) throw new IOException("TGA: run-length data ends at pixel " + i + " of " + n);
                int h = u8(data, pos++);
                count = (h & 0x7f) + 1;
                run = (h & 0x80) != 0;
                if (count > n - i) throw new IOException("TGA: a run-length packet passes the last pixel");
            }
            int needed = run ? bytes : count * bytes;
            if (needed > data.length - pos) throw new IOException("TGA: pixel data ends at pixel " + i + " of " + n);
            for (int k = 0; k < count; k++) {
                int at = run ? pos : pos + k * bytes;
                int argb;
                if (kind == 1) {
                    int index = bytes == 1 ? u8(data, at) : u16(data, at);
                    if (index >= palette.length) throw new IOException("TGA: colour index " + index + " outside the map");
                    argb = palette[index];
                } else {
                    argb = pixel(data, at, bytes, kind, alphaBits);
                }
                int x = (i + k) % width, y = (i + k) / width;
                if (fromRight) x = width - 1 - x;
                if (!fromTop) y = height - 1 - y;
                if (x % step == 0 && y % step == 0) image.setArgb(y / step * outWidth + x / step, argb);
            }
            pos += needed;
            i += count;
        }
        return image;
    }

    /** One stored pixel of {@code bytes} bytes as 0xAARRGGBB; kind 2 true colour, 3 grey. */
    private static int pixel(byte[] d, int at, int bytes, int kind, boolean alphaBits) {
        if (kind == 3) {
            int grey = u8(d, at);
            int alpha = bytes == 2 ? u8(d, at + 1) : 0xff;
            return alpha << 24 | grey << 16 | grey << 8 | grey;
        }
        switch (bytes) {
            case 2: {
                int v = u16(d, at);
                int r = (v >> 10) & 0x1f, g = (v >> 5) & 0x1f, b = v & 0x1f;
                int alpha = alphaBits && (v & 0x8000) == 0 ? 0 : 0xff;
                return alpha << 24 | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            }
            case 3:
                return 0xff000000 | u8(d, at + 2) << 16 | u8(d, at + 1) << 8 | u8(d, at);
            default: {
                int alpha = alphaBits ? u8(d, at + 3) : 0xff;
                return alpha << 24 | u8(d, at + 2) << 16 | u8(d, at + 1) << 8 | u8(d, at);
            }
        }
    }

    private static int u8(byte[] d, int at) {
        return d[at] & 0xff;
    }

    private static int u16(byte[] d, int at) {
        return (d[at] & 0xff) | (d[at + 1] & 0xff) << 8;
    }
}
