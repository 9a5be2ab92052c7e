// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.awt.image.BufferedImage;
import java.util.Arrays;
import java.util.List;

/**
 * A small software rasteriser for the library's triangle streams: z-buffer,
 * Lambert shading from the interpolated normals, the material's diffuse
 * colour or the texture, back faces lit by the back normals where the library
 * gives them, and the shadow triangles with their RGBA colours blended over
 * the background (nearest shadow surface per pixel, as a depth-tested pass
 * would draw it). It renders at twice the output size and averages down.
 */
final class Rasterizer {
    static final int SUPERSAMPLE = 2;
    /** Background, a white with a touch of blue, so that the grey shadow shows. */
    static final int BACKGROUND = 0xf8f9fb;
    static final double AMBIENT = 0.3;

    final int outWidth, outHeight;
    private final int w, h;
    private final float[] depth;
    private final int[] pixels;
    private final float[] shadowDepth;
    private final float[] shadowRgba;
    private final double[] p0 = new double[3], p1 = new double[3], p2 = new double[3];

    Rasterizer(int width, int height) {
        outWidth = width;
        outHeight = height;
        w = width * SUPERSAMPLE;
        h = height * SUPERSAMPLE;
        depth = new float[w * h];
        pixels = new int[w * h];
        shadowDepth = new float[w * h];
        shadowRgba = new float[4 * w * h];
    }

    /** Renders one posed frame of the batches with a camera set up for the output size. */
    BufferedImage render(List<Batch> batches, Camera outputCamera, boolean withShadow) {
        Camera camera = outputCamera;
        Arrays.fill(depth, 0f);
        Arrays.fill(pixels, BACKGROUND);
        if (withShadow) {
            Arrays.fill(shadowDepth, 0f);
            Arrays.fill(shadowRgba, 0f);
            for (Batch b : batches)
                if (b.shadowPositions != null)
                    for (int t = 0; t < b.triangles; t++) shadowTriangle(camera, b, t);
            blendShadow();
        }
        double[] light = camera.light();
        for (Batch b : batches)
            for (int t = 0; t < b.triangles; t++) triangle(camera, light, b, t);
        return downsample(pixels, outWidth, outHeight);
    }

    /** Whether a surface of the model (not the shadow) covers sample {@code index} of the last render, at SUPERSAMPLE times the output size. */
    boolean covered(int index) {
        return depth[index] != 0f;
    }

    /** Sample {@code index} of the last render, 0xRRGGBB, before averaging down. */
    int sample(int index) {
        return pixels[index];
    }

    private boolean projectCorners(Camera camera, float[] pos, int t) {
        int k = 9 * t;
        camera.project(pos[k], pos[k + 1], pos[k + 2], p0);
        camera.project(pos[k + 3], pos[k + 4], pos[k + 5], p1);
        camera.project(pos[k + 6], pos[k + 7], pos[k + 8], p2);
        if (!(p0[2] > 1e-6 && p1[2] > 1e-6 && p2[2] > 1e-6)) return false;
        for (double[] p : new double[][] {p0, p1, p2}) {
            p[0] *= SUPERSAMPLE;
            p[1] *= SUPERSAMPLE;
            if (!Double.isFinite(p[0]) || !Double.isFinite(p[1])) return false;
        }
        return true;
    }

    private void shadowTriangle(Camera camera, Batch b, int t) {
        if (!projectCorners(camera, b.shadowPositions, t)) return;
        float[] c = b.shadowColors;
        int k = 12 * t;
        rasterise((pixel, l0, l1, l2, invZ) -> {
            if (invZ <= shadowDepth[pixel]) return;
            shadowDepth[pixel] = (float) invZ;
            for (int i = 0; i < 4; i++)
                shadowRgba[4 * pixel + i] = (float) (l0 * c[k + i] + l1 * c[k + 4 + i] + l2 * c[k + 8 + i]);
        }, false);
    }

    private void blendShadow() {
        for (int i = 0; i < pixels.length; i++) {
            if (shadowDepth[i] == 0f) continue;
            double a = clamp(shadowRgba[4 * i + 3]);
            int bg = pixels[i];
            int r = (int) Math.round(255 * clamp(shadowRgba[4 * i]) * a + ((bg >> 16) & 0xff) * (1 - a));
            int g = (int) Math.round(255 * clamp(shadowRgba[4 * i + 1]) * a + ((bg >> 8) & 0xff) * (1 - a));
            int bl = (int) Math.round(255 * clamp(shadowRgba[4 * i + 2]) * a + (bg & 0xff) * (1 - a));
            pixels[i] = r << 16 | g << 8 | bl;
        }
    }

    private void triangle(Camera camera, double[] light, Batch b, int t) {
        if (!projectCorners(camera, b.positions, t)) return;
        int k = 9 * t;
        float[] n = b.normals;
        // A triangle whose normals point away from the camera shows its back.
        double sx = n[k] + n[k + 3] + n[k + 6], sy = n[k + 1] + n[k + 4] + n[k + 7], sz = n[k + 2] + n[k + 5] + n[k + 8];
        float[] pos = b.positions;
        double vx = camera.eye[0] - (pos[k] + pos[k + 3] + pos[k + 6]) / 3;
        double vy = camera.eye[1] - (pos[k + 1] + pos[k + 4] + pos[k + 7]) / 3;
        double vz = camera.eye[2] - (pos[k + 2] + pos[k + 5] + pos[k + 8]) / 3;
        float[] normals = (sx * vx + sy * vy + sz * vz < 0 && b.backNormals != null) ? b.backNormals : n;
        float[] uv = b.texCoords;
        int u = 6 * t;
        BufferedImage tex = b.texture;
        float[] color = b.color;
        rasterise((pixel, l0, l1, l2, invZ) -> {
            if (invZ <= depth[pixel]) return;
            depth[pixel] = (float) invZ;
            double nx = l0 * normals[k] + l1 * normals[k + 3] + l2 * normals[k + 6];
            double ny = l0 * normals[k + 1] + l1 * normals[k + 4] + l2 * normals[k + 7];
            double nz = l0 * normals[k + 2] + l1 * normals[k + 5] + l2 * normals[k + 8];
            double len = Math.sqrt(nx * nx + ny * ny + nz * nz);
            double lambert = len > 0 ? Math.max(0, (nx * light[0] + ny * light[1] + nz * light[2]) / len) : 0;
            double shade = AMBIENT + (1 - AMBIENT) * lambert;
            double r, g, bl;
            if (tex != null) {
                double s = l0 * uv[u] + l1 * uv[u + 2] + l2 * uv[u + 4];
                double tt = l0 * uv[u + 1] + l1 * uv[u + 3] + l2 * uv[u + 5];
                int rgb = sample(tex, s, tt);
                r = ((rgb >> 16) & 0xff) / 255.0;
                g = ((rgb >> 8) & 0xff) / 255.0;
                bl = (rgb & 0xff) / 255.0;
            } else {
                r = color[0];
                g = color[1];
                bl = color[2];
            }
            pixels[pixel] = channel(r * shade) << 16 | channel(g * shade) << 8 | channel(bl * shade);
        }, true);
    }

    private static int sample(BufferedImage tex, double s, double t) {
        if (!Double.isFinite(s) || !Double.isFinite(t)) return 0x808080;
        int x = (int) Math.floor((s - Math.floor(s)) * tex.getWidth());
        int y = (int) Math.floor((t - Math.floor(t)) * tex.getHeight());
        x = Math.min(Math.max(x, 0), tex.getWidth() - 1);
        y = Math.min(Math.max(y, 0), tex.getHeight() - 1);
        return tex.getRGB(x, y);
    }

    private static double clamp(double v) {
        return v < 0 ? 0 : v > 1 ? 1 : v;
    }

    private static int channel(double v) {
        return (int) Math.round(255 * clamp(v));
    }

    private interface Fragment {
        /** Perspective-correct barycentric weights of the pixel and its interpolated 1/depth. */
        void shade(int pixel, double l0, double l1, double l2, double invZ);
    }

    /** Walks the pixels whose centres lie inside the projected triangle p0, p1, p2. */
    private void rasterise(Fragment fragment, boolean perspective) {
        double area = (p1[0] - p0[0]) * (p2[1] - p0[1]) - (p2[0] - p0[0]) * (p1[1] - p0[1]);
        if (area == 0 || !Double.isFinite(area)) return;
        int minX = (int) Math.max(0, Math.floor(Math.min(p0[0], Math.min(p1[0], p2[0]))));
        int maxX = (int) Math.min(w - 1, Math.ceil(Math.max(p0[0], Math.max(p1[0], p2[0]))));
        int minY = (int) Math.max(0, Math.floor(Math.min(p0[1], Math.min(p1[1], p2[1]))));
        int maxY = (int) Math.min(h - 1, Math.ceil(Math.max(p0[1], Math.max(p1[1], p2[1]))));
        double w0 = 1 / p0[2], w1 = 1 / p1[2], w2 = 1 / p2[2];
        for (int y = minY; y <= maxY; y++) {
            double py = y + 0.5;
            for (int x = minX; x <= maxX; x++) {
                double px = x + 0.5;
                double e0 = ((p1[0] - px) * (p2[1] - py) - (p2[0] - px) * (p1[1] - py)) / area;
                double e1 = ((p2[0] - px) * (p0[1] - py) - (p0[0] - px) * (p2[1] - py)) / area;
                double e2 = 1 - e0 - e1;
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                double a0 = e0 * w0, a1 = e1 * w1, a2 = e2 * w2;
                double invZ = a0 + a1 + a2;
                if (perspective) fragment.shade(y * w + x, a0 / invZ, a1 / invZ, a2 / invZ, invZ);
                else fragment.shade(y * w + x, e0, e1, e2, invZ);
            }
        }
    }

    /**
     * Averages each SUPERSAMPLE × SUPERSAMPLE block of samples (RGB, row-major,
     * SUPERSAMPLE times the output width) into one output pixel.
     */
    static BufferedImage downsample(int[] pixels, int outWidth, int outHeight) {
        int w = outWidth * SUPERSAMPLE;
        BufferedImage out = new BufferedImage(outWidth, outHeight, BufferedImage.TYPE_INT_RGB);
        int n = SUPERSAMPLE * SUPERSAMPLE;
        int[] row = new int[outWidth];
        for (int y = 0; y < outHeight; y++) {
            for (int x = 0; x < outWidth; x++) {
                int r = 0, g = 0, b = 0;
                for (int dy = 0; dy < SUPERSAMPLE; dy++)
                    for (int dx = 0; dx < SUPERSAMPLE; dx++) {
                        int p = pixels[(y * SUPERSAMPLE + dy) * w + x * SUPERSAMPLE + dx];
                        r += (p >> 16) & 0xff;
                        g += (p >> 8) & 0xff;
                        b += p & 0xff;
                    }
                row[x] = (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
            }
            out.setRGB(0, y, outWidth, 1, row, 0, outWidth);
        }
        return out;
    }
}
