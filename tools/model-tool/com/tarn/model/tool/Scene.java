// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.util.ArrayList;
import java.util.List;

/**
 * A model loaded into the library and driven as an app drives it: load,
 * set up, then per frame set the frame, mark dirty and fill; the tool reads
 * the filled buffers into {@link Batch}es and rasterises them.
 */
abstract class Scene implements AutoCloseable {
    final ModelFile file;
    final boolean shadow;
    final List<Batch> batches = new ArrayList<>();

    Scene(ModelFile file, boolean shadow) {
        this.file = file;
        this.shadow = shadow;
    }

    /**
     * Loads the file. {@code fit} (width, height) or null: MD2 uses the
     * library's fit-to-size fill; MS3D stretches by the fill's scale factors
     * so that the bind-pose box has that size.
     */
    static Scene open(ModelFile file, boolean shadow, float[] fit) throws ToolException {
        return open(file, shadow, fit, new Textures(file.file));
    }

    /** Loads the file with the textures chosen by {@code textures}. */
    static Scene open(ModelFile file, boolean shadow, float[] fit, Textures textures) throws ToolException {
        return file.format == ModelFile.Format.MS3D ? new Ms3dScene(file, shadow, fit, textures)
                : new Md2Scene(file, shadow, fit, textures);
    }

    /** The scene {@code render} draws: the model with the options' shadow, fit and layers. */
    static Scene open(ModelFile file, Options o, Textures textures, java.io.PrintStream err)
            throws ToolException {
        if (file.format == ModelFile.Format.MS3D)
            return new Ms3dScene(file, o.shadow, o.fit, textures, o.clips, o.layers, err);
        if (o.clips != null || !o.layers.isEmpty())
            throw ToolException.usage("--clips and --layer: " + file.file.getName() + " is MD2, which has no layers");
        return new Md2Scene(file, o.shadow, o.fit, textures);
    }

    /** First and last frame position of the animation; both formats start at frame 0. */
    float firstFrame() {
        return 0;
    }

    abstract float lastFrame();

    /** Frames per second for the animated output. */
    abstract float fps();

    /** Poses the model at a frame and fills every batch from the library's buffers. */
    abstract void pose(float frame);

    /** The library's bounding sphere after the last fill: x, y, z, radius. */
    abstract float[] sphere();

    /** A sphere as {@link #sphere()} gives it, from a model's centre and radius. */
    static float[] sphere(float[] center, float radius) {
        return new float[] {center[0], center[1], center[2], radius};
    }

    /** Frees the model in the library. */
    @Override
    public abstract void close();

    /**
     * The sphere to frame: the library's, and with a shadow also the part of
     * its mirror image in the shadow plane that the shadow colours show (they
     * fade out at half the model's height, so half a radius below the plane
     * suffices). The plane is read off the first corner: a shadow corner is
     * the corner reflected in it.
     */
    float[] framingSphere() {
        float[] s = sphere();
        if (!shadow) return s;
        for (Batch b : batches) {
            if (b.triangles == 0) continue;
            float plane = 0.5f * (b.positions[1] + b.shadowPositions[1]);
            float[] mirror = {s[0], plane - 0.5f * s[3], s[2], 0.5f * s[3]};
            return union(s, mirror);
        }
        return s;
    }

    /** The smallest sphere holding both spheres (x, y, z, r). */
    static float[] union(float[] a, float[] b) {
        if (a == null) return b.clone();
        double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        double d = Math.sqrt(dx * dx + dy * dy + dz * dz);
        if (d + b[3] <= a[3]) return a.clone();
        if (d + a[3] <= b[3]) return b.clone();
        double r = (d + a[3] + b[3]) / 2;
        double k = (r - a[3]) / d;
        return new float[] {(float) (a[0] + dx * k), (float) (a[1] + dy * k), (float) (a[2] + dz * k), (float) r};
    }

    /** "0 to 72" for messages. */
    String rangeText() {
        return Format.num(firstFrame()) + " to " + Format.num(lastFrame());
    }
}
