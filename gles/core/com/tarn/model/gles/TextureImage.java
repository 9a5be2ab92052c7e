// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * A decoded texture: 8-bit RGBA pixels, rows from the top of the picture down,
 * in a direct buffer ready for {@code glTexImage2D}. Row 0 is texture
 * coordinate t = 0, as the model formats define it.
 */
public final class TextureImage {
    /** The largest width or height accepted from a file. */
    public static final int MAX_SIZE = 8192;

    /** Width in pixels. */
    public final int width;
    /** Height in pixels. */
    public final int height;
    /** width × height × 4 bytes, red first. */
    public final ByteBuffer rgba;

    private TextureImage(int width, int height, ByteBuffer rgba) {
        this.width = width;
        this.height = height;
        this.rgba = rgba;
    }

    /**
     * An image of this size with every byte 0.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @return the image
     * @throws IllegalArgumentException when a side is below 1 or above {@link #MAX_SIZE}
     */
    public static TextureImage allocate(int width, int height) {
        if (width < 1 || height < 1 || width > MAX_SIZE || height > MAX_SIZE)
            throw new IllegalArgumentException("image size " + width + "x" + height + " outside 1 to " + MAX_SIZE);
        return new TextureImage(width, height,
                ByteBuffer.allocateDirect(width * height * 4).order(ByteOrder.nativeOrder()));
    }

    /**
     * An image from packed pixels.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @param argb at least width × height pixels 0xAARRGGBB, row-major from the top
     * @return the image
     * @throws IllegalArgumentException when a side is outside 1 to {@link #MAX_SIZE} or pixels are missing
     */
    public static TextureImage fromArgb(int width, int height, int[] argb) {
        TextureImage image = allocate(width, height);
        if (argb.length < width * height) throw new IllegalArgumentException("too few pixels");
        for (int i = 0; i < width * height; i++) image.setArgb(i, argb[i]);
        return image;
    }

    /**
     * One pixel.
     *
     * @param index y × width + x
     * @return the pixel as 0xAARRGGBB
     */
    public int argb(int index) {
        int p = 4 * index;
        return (rgba.get(p + 3) & 0xff) << 24 | (rgba.get(p) & 0xff) << 16 | (rgba.get(p + 1) & 0xff) << 8
                | (rgba.get(p + 2) & 0xff);
    }

    void setArgb(int index, int argb) {
        int p = 4 * index;
        rgba.put(p, (byte) (argb >> 16));
        rgba.put(p + 1, (byte) (argb >> 8));
        rgba.put(p + 2, (byte) argb);
        rgba.put(p + 3, (byte) (argb >>> 24));
    }

    /**
     * This image when both sides are powers of two, else a copy scaled up to
     * the next powers of two by repeating pixels: OpenGL ES 2.0 repeats only
     * such textures.
     *
     * @return this image, or the scaled copy
     */
    public TextureImage powerOfTwo() {
        int w = Integer.highestOneBit(width), h = Integer.highestOneBit(height);
        if (w == width && h == height) return this;
        w = w == width ? w : 2 * w;
        h = h == height ? h : 2 * h;
        TextureImage out = allocate(w, h);
        for (int y = 0; y < h; y++) {
            int sy = (int) ((long) y * height / h);
            for (int x = 0; x < w; x++) out.setArgb(y * w + x, argb(sy * width + (int) ((long) x * width / w)));
        }
        return out;
    }
}
