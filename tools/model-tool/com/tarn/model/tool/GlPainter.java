// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.gles.Gles;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.desktop.OffscreenGl;
import java.awt.image.BufferedImage;

/**
 * {@code render --gl}: draws frames through {@link GlesRenderer} in an
 * offscreen OpenGL ES 2 context, at the software rasteriser's sample grid
 * (SUPERSAMPLE times the output size) and averaged down the same way, so
 * that both paths give pictures of the same size and camera.
 */
final class GlPainter implements AutoCloseable {
    final OffscreenGl context;
    final GlesRenderer renderer;
    /** The samples of the last frame, 0xRRGGBB, row-major from the top. */
    final int[] samples;
    private final int outWidth, outHeight;
    private final float[] matrix = new float[16];

    GlPainter(int width, int height) {
        this(width, height, null);
    }

    /** {@code wrap}, when given, stands between the renderer and the GL (the tests count and alter calls). */
    GlPainter(int width, int height, java.util.function.UnaryOperator<Gles> wrap) {
        outWidth = width;
        outHeight = height;
        context = new OffscreenGl(width * Rasterizer.SUPERSAMPLE, height * Rasterizer.SUPERSAMPLE);
        Gles gl = wrap == null ? context.gl() : wrap.apply(context.gl());
        renderer = new GlesRenderer(gl);
        samples = new int[context.width * context.height];
    }

    /**
     * Draws the mesh as its model is posed now (the renderer fills it) and
     * returns the picture at the output size.
     *
     * @throws IllegalStateException when the GL reports an error
     */
    BufferedImage paint(GlesMesh mesh, Camera camera) {
        drawSamples(mesh, camera);
        return Rasterizer.downsample(samples, outWidth, outHeight);
    }

    /** Draws the mesh into {@link #samples} at the sample grid. */
    void drawSamples(GlesMesh mesh, Camera camera) {
        begin(camera);
        renderer.draw(mesh);
        end();
    }

    /**
     * Draws the meshes side by side on the floor across the view (along the
     * camera's right, level), {@code spacing} apart and centred on the
     * model's place, and returns the picture at the output size.
     *
     * @throws IllegalStateException when the GL reports an error
     */
    BufferedImage paintRow(GlesMesh[] meshes, float spacing, Camera camera) {
        begin(camera);
        double level = Math.hypot(camera.right[0], camera.right[2]);
        double ax = level > 0 ? camera.right[0] / level : 1, az = level > 0 ? camera.right[2] / level : 0;
        float[] model = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < meshes.length; i++) {
            double along = spacing * (i - (meshes.length - 1) / 2.0);
            model[12] = (float) (along * ax);
            model[14] = (float) (along * az);
            renderer.draw(meshes[i], model, 0);
        }
        end();
        return Rasterizer.downsample(samples, outWidth, outHeight);
    }

    private void begin(Camera camera) {
        int bg = Rasterizer.BACKGROUND;
        renderer.beginFrame(context.width, context.height, ((bg >> 16) & 0xff) / 255f, ((bg >> 8) & 0xff) / 255f,
                (bg & 0xff) / 255f);
        viewProjection(camera, matrix);
        renderer.setViewProjection(matrix, 0);
        double[] light = camera.light();
        renderer.setLight((float) light[0], (float) light[1], (float) light[2]);
    }

    private void end() {
        int error = context.gl().glGetError();
        if (error != Gles.GL_NO_ERROR) throw new IllegalStateException("GL error 0x" + Integer.toHexString(error));
        context.read(samples);
    }

    /**
     * The camera's projection as an OpenGL matrix (column by column): clip x
     * and y put a point where {@link Camera#project} puts it, w is its view
     * depth, and z spans the depth of the framed sphere.
     */
    static void viewProjection(Camera c, float[] m) {
        double sx = 2 * c.focal / (2 * c.cx), sy = 2 * c.focal / (2 * c.cy);
        double near = Math.max(c.distance - 1.5 * c.radius, 0.01 * c.distance);
        double far = c.distance + 1.5 * c.radius;
        double a = (far + near) / (far - near), b = -2 * far * near / (far - near);
        double[][] rows = {
            {sx * c.right[0], sx * c.right[1], sx * c.right[2], -sx * dot(c.right, c.eye)},
            {sy * c.up[0], sy * c.up[1], sy * c.up[2], -sy * dot(c.up, c.eye)},
            {a * c.forward[0], a * c.forward[1], a * c.forward[2], -a * dot(c.forward, c.eye) + b},
            {c.forward[0], c.forward[1], c.forward[2], -dot(c.forward, c.eye)},
        };
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++) m[col * 4 + row] = (float) rows[row][col];
    }

    private static double dot(double[] u, double[] v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    }

    @Override
    public void close() {
        renderer.close();
        context.close();
    }
}
