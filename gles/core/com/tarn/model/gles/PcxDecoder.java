// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.io.IOException;

/**
 * Decodes ZSoft PCX images, the usual format of MD2 skins, which neither
 * ImageIO nor Android's BitmapFactory read: 8 bits per pixel with one plane
 * and the 256-colour palette at the end of the file, or with three (RGB) or
 * four (RGBA) planes; run-length encoded or stored. Every read is checked
 * against the data: a short or inconsistent file is refused with an
 * {@link IOException}.
 */
public final class PcxDecoder {
    private static final int HEADER = 128;
    /** The palette of an 8-bit image: a marker byte 12 and 256 RGB triples at the end. */
    private static final int PALETTE = 1 + 768;

    private PcxDecoder() {}

    /**
     * Decodes a PCX file, at most {@link TextureImage#MAX_PIXELS} pixels of it.
     *
     * @param data the whole file
     * @return the image
     * @throws IOException when the file is short, inconsistent or of a kind not read
     */
    public static TextureImage decode(byte[] data) throws IOException {
        return decode(data, TextureImage.MAX_PIXELS);
    }

    /**
     * Decodes a PCX file within a pixel budget: a larger image is sampled at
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
        if (data.length < HEADER) throw new IOException("PCX: " + data.length + " bytes, shorter than the header");
        if (u8(data, 0) != 0x0a) throw new IOException("PCX: no PCX signature");
        int encoding = u8(data, 2), bits = u8(data, 3);
        int width = u16(data, 8) - u16(data, 4) + 1, height = u16(data, 10) - u16(data, 6) + 1;
        int planes = u8(data, 65), lineBytes = u16(data, 66);
        if (encoding > 1) throw new IOException("PCX: encoding " + encoding);
        if (bits != 8 || (planes != 1 && planes != 3 && planes != 4))
            throw new IOException("PCX: " + bits + " bits in " + planes + " planes; 8 bits in 1, 3 or 4 planes are read");
        if (width < 1 || height < 1 || width > TextureImage.MAX_SIZE || height > TextureImage.MAX_SIZE)
            throw new IOException("PCX: image size " + width + "x" + height);
        if (lineBytes < width) throw new IOException("PCX: " + lineBytes + " bytes per line for " + width + " pixels");
        int end = data.length;
        int[] palette = null;
        if (planes == 1) {
            if (data.length < HEADER + PALETTE || u8(data, data.length - PALETTE) != 12)
                throw new IOException("PCX: the 256-colour palette at the end is missing");
            end = data.length - PALETTE;
            palette = new int[256];
            for (int i = 0; i < 256; i++) {
                int p = data.length - 768 + 3 * i;
                palette[i] = 0xff000000 | u8(data, p) << 16 | u8(data, p + 1) << 8 | u8(data, p + 2);
            }
        }
        int scan = planes * lineBytes;
        long total = (long) scan * height, left = end - HEADER;
        // A stored image needs all its bytes; a run of two bytes gives at most 63.
        if (encoding == 0 ? total > left : total > left * 32)
            throw new IOException("PCX: too little data for " + width + "x" + height + " pixels");

        int step = TextureImage.sampleStep(width, height, maxPixels);
        int outWidth = TextureImage.ceilDiv(width, step);
        TextureImage image = TextureImage.allocate(outWidth, TextureImage.ceilDiv(height, step));
        byte[] line = new byte[scan];
        int pos = HEADER;
        int runLeft = 0, runValue = 0;
        for (int y = 0; y < height; y++) {
            for (int i = 0; i < scan; i++) {
                if (encoding == 0) {
                    line[i] = data[pos++];
                    continue;
                }
                if (runLeft == 0) {
                    if (pos >= end) throw new IOException("PCX: pixel data ends in line " + y + " of " + height);
                    int b = u8(data, pos++);
                    if ((b & 0xc0) == 0xc0) {
                        if (pos >= end) throw new IOException("PCX: pixel data ends in line " + y + " of " + height);
                        runLeft = b & 0x3f;
                        runValue = u8(data, pos++);
                    } else {
                        runLeft = 1;
                        runValue = b;
                    }
                    if (runLeft == 0) {
                        i--;
                        continue;
                    }
                }
                line[i] = (byte) runValue;
                runLeft--;
            }
            if (y % step != 0) continue;
            for (int x = 0; x < width; x += step) {
                int argb;
                if (planes == 1) {
                    argb = palette[line[x] & 0xff];
                } else {
                    int alpha = planes == 4 ? line[3 * lineBytes + x] & 0xff : 0xff;
                    argb = alpha << 24 | (line[x] & 0xff) << 16 | (line[lineBytes + x] & 0xff) << 8
                            | (line[2 * lineBytes + x] & 0xff);
                }
                image.setArgb(y / step * outWidth + x / step, argb);
            }
        }
        return image;
    }

    private static int u8(byte[] d, int at) {
        return d[at] & 0xff;
    }

    private static int u16(byte[] d, int at) {
        return (d[at] & 0xff) | (d[at + 1] & 0xff) << 8;
    }
}
