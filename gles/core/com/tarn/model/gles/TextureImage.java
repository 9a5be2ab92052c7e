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
    /**
     * The most pixels the decoders make of one image (16 MiB of RGBA): a
     * larger one is decoded at every second, third… pixel of each row and
     * column, so that no file, however small, makes the decoders allocate
     * more. Phone Java heaps are 128 to 512 MiB.
     *
     * @since 1.1.0
     */
    public static final int MAX_PIXELS = 2048 * 2048;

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
     * The step at which an image must be sampled to fit a pixel budget: the
     * smallest whole number n for which ceil(width / n) × ceil(height / n)
     * is at most {@code maxPixels}.
     *
     * @param width width in pixels, 1 or more
     * @param height height in pixels, 1 or more
     * @param maxPixels the budget, 1 or more
     * @return the step, 1 when the image fits as it is
     * @since 1.1.0
     */
    public static int sampleStep(int width, int height, int maxPixels) {
        if (width < 1 || height < 1 || maxPixels < 1)
            throw new IllegalArgumentException("image " + width + "x" + height + ", budget " + maxPixels);
        int step = 1;
        while ((long) ceilDiv(width, step) * ceilDiv(height, step) > maxPixels) step++;
        return step;
    }

    static int ceilDiv(int a, int b) {
        return (a + b - 1) / b;
    }

    /**
     * This image when both sides are powers of two, else a copy scaled up to
     * the next powers of two by repeating pixels: OpenGL ES 2.0 repeats only
     * such textures.
     *
     * @return this image, or the scaled copy
     * @deprecated scaling always up doubles an image that is just over a
     *     power of two, and nothing bounds the size; use
     *     {@link #powerOfTwo(int)}
     */
    @Deprecated
    public TextureImage powerOfTwo() {
        int w = Integer.highestOneBit(width), h = Integer.highestOneBit(height);
        return scaled(w == width ? w : 2 * w, h == height ? h : 2 * h);
    }

    /**
     * This image when both sides are powers of two no larger than
     * {@code maxSize}, else a copy scaled (by taking the nearest pixel) to
     * the power of two nearest to each side, up or down (the larger on a
     * tie), and down to {@code maxSize} where that is smaller: OpenGL ES 2.0
     * repeats and mipmaps only textures whose sides are powers of two, and
     * takes none larger than its {@code GL_MAX_TEXTURE_SIZE}.
     *
     * @param maxSize the largest side the GL takes, 1 or more
     * @return this image, or the scaled copy
     * @since 1.1.0
     */
    public TextureImage powerOfTwo(int maxSize) {
        if (maxSize < 1) throw new IllegalArgumentException("largest side " + maxSize);
        int limit = Integer.highestOneBit(maxSize);
        return scaled(Math.min(nearestPowerOfTwo(width), limit), Math.min(nearestPowerOfTwo(height), limit));
    }

    /** The power of two nearest to n, the larger one on a tie. */
    static int nearestPowerOfTwo(int n) {
        int low = Integer.highestOneBit(n);
        if (low == n) return n;
        return n - low < 2 * low - n ? low : 2 * low;
    }

    /** This image at w × h by taking the nearest pixel; this image itself at its own size. */
    private TextureImage scaled(int w, int h) {
        if (w == width && h == height) return this;
        TextureImage out = allocate(w, h);
        for (int y = 0; y < h; y++) {
            int sy = (int) ((long) y * height / h);
            for (int x = 0; x < w; x++) out.setArgb(y * w + x, argb(sy * width + (int) ((long) x * width / w)));
        }
        return out;
    }
}
