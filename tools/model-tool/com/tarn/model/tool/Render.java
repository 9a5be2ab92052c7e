// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.util.Locale;
import javax.imageio.ImageIO;

/**
 * {@code model-tool render}: poses a model through the library frame by frame
 * and writes one PNG or an animated GIF. The camera stays fixed over the
 * frames rendered: it frames the union of the library's bounding spheres of
 * those frames (with the shadow's mirror image when there is one), so that a
 * GIF does not jump and a model that walks away stays in the picture.
 */
final class Render {
    private Render() {}

    /** Viewing direction per format: MS3D models face +Z, MD2 models face +X. */
    static double yaw(ModelFile file) {
        return file.format == ModelFile.Format.MS3D ? 30 : 60;
    }

    static final double PITCH = 18;

    /** The frame positions to render, checked against the animation. */
    static float[] frames(Options o, Scene scene, boolean gif) throws ToolException {
        float first = scene.firstFrame(), last = scene.lastFrame();
        if (o.frame != null) {
            check(o.frame, scene);
            return new float[] {o.frame};
        }
        float a = first, b = last, step = 1;
        if (o.frames != null) {
            a = o.frames[0];
            b = o.frames[1];
            step = o.frames[2];
            check(a, scene);
            check(b, scene);
        } else if (!gif) {
            return new float[] {first};
        }
        long n = (long) Math.floor((b - a) / step + 1e-4) + 1;
        if (n > 10000) throw ToolException.usage("--frames " + Format.num(a) + ":" + Format.num(b) + ":"
                + Format.num(step) + " makes " + n + " frames; 10000 at most");
        float[] out = new float[(int) n];
        for (int i = 0; i < n; i++) out[i] = Math.min(b, a + i * step);
        return out;
    }

    private static void check(float f, Scene scene) throws ToolException {
        if (f < scene.firstFrame() || f > scene.lastFrame())
            throw ToolException.input(scene.file.name + ": frame " + Format.num(f) + " is outside the animation (frames "
                    + scene.rangeText() + ")");
    }

    /** The camera for these frames of a model: see the class comment. */
    static Camera camera(Scene scene, float[] frames, Options o) {
        return new Camera(sphere(scene, frames), o.width, o.height, yaw(scene.file), PITCH);
    }

    /** The union of the framing spheres of these frames of a model. */
    static float[] sphere(Scene scene, float[] frames) {
        float[] sphere = null;
        for (float f : frames) {
            scene.pose(f);
            sphere = Scene.union(sphere, scene.framingSphere());
        }
        return sphere;
    }

    /** Renders one file to {@code target} (a .png or .gif path). */
    static void renderFile(ModelFile file, Options o, File target, PrintStream out, PrintStream err)
            throws ToolException {
        String lower = target.getName().toLowerCase(Locale.ROOT);
        boolean gif = lower.endsWith(".gif");
        if (!gif && !lower.endsWith(".png"))
            throw ToolException.usage("--out " + target + ": the output must end in .png or .gif");
        Textures textures = new Textures(file.file, o);
        try (Scene scene = Scene.open(file, o, textures, err)) {
            float[] frames = frames(o, scene, gif);
            if (!gif && frames.length > 1)
                throw ToolException.usage("a .png holds one frame: use --frame, or write a .gif for --frames");
            float[] sphere = sphere(scene, frames);
            Camera camera = new Camera(o.instances > 0 ? GlRow.framing(sphere, o.instances) : sphere, o.width, o.height,
                    yaw(file), PITCH);
            File dir = target.getAbsoluteFile().getParentFile();
            if (dir != null && !dir.isDirectory() && !dir.mkdirs())
                throw new ToolException(ToolException.OUTPUT, target + ": cannot create the directory " + dir);
            try (Painter painter = o.instances > 0
                            ? new GlRow(file, o, textures, scene.firstFrame(), scene.lastFrame(), scene.fps(),
                                    frames[frames.length / 2], sphere[3])
                            : o.gl ? new GlFrames(file, o, textures) : new SoftwareFrames(scene, o)) {
                textures.report(err);
                if (o.gpuSkinning) {
                    GlScene drawn = painter instanceof GlRow ? ((GlRow) painter).scene() : ((GlFrames) painter).scene;
                    out.println(file.file.getName() + ": " + drawn.mesh.skinning());
                }
                if (!gif) {
                    BufferedImage image = painter.paint(frames[0], camera);
                    if (!ImageIO.write(image, "png", target)) throw new IOException("no PNG writer");
                    out.println("wrote " + target.getPath() + " (frame " + Format.num(frames[0]) + ", " + o.width + "x"
                            + o.height + details(o) + ")");
                    return;
                }
                float step = frames.length > 1 ? frames[1] - frames[0] : 1;
                // On a terminal the progress line counts up in place; elsewhere it is one line.
                boolean terminal = System.console() != null;
                String what = "model-tool: rendering " + file.file.getName() + ": ";
                if (!terminal) err.println(what + frames.length + " frames to " + target.getPath());
                try (GifWriter writer = new GifWriter(target, scene.fps() / step)) {
                    for (int i = 0; i < frames.length; i++) {
                        if (terminal) {
                            err.print("\r" + what + "frame " + (i + 1) + " of " + frames.length);
                            err.flush();
                        }
                        writer.write(painter.paint(frames[i], camera));
                    }
                } finally {
                    if (terminal) err.println();
                }
                out.println("wrote " + target.getPath() + " (" + frames.length + " frames " + Format.num(frames[0])
                        + " to " + Format.num(frames[frames.length - 1]) + ", " + o.width + "x" + o.height
                        + details(o) + ")");
            }
        } catch (IOException e) {
            throw new ToolException(ToolException.OUTPUT, target + ": cannot write: " + e.getMessage());
        }
    }

    /** What the output line says of the options beyond the frames and size. */
    private static String details(Options o) {
        return (o.instances > 0 ? ", " + o.instances + " instances" : "") + (o.shadow ? ", with shadow" : "")
                + (o.gl ? ", OpenGL ES" : "") + (o.layers.isEmpty() ? "" : ", " + o.layers.size() + " layer"
                        + (o.layers.size() > 1 ? "s" : ""));
    }

    /** Draws one frame of a model with a fixed camera. */
    interface Painter extends AutoCloseable {
        BufferedImage paint(float frame, Camera camera) throws ToolException;

        @Override
        void close();
    }

    /** The software rasteriser over the scene's batches. */
    static final class SoftwareFrames implements Painter {
        private final Scene scene;
        private final Rasterizer raster;
        private final boolean shadow;

        SoftwareFrames(Scene scene, Options o) {
            this.scene = scene;
            raster = new Rasterizer(o.width, o.height);
            shadow = o.shadow;
        }

        @Override
        public BufferedImage paint(float frame, Camera camera) {
            scene.pose(frame);
            return raster.render(scene.batches, camera, shadow);
        }

        @Override
        public void close() {}
    }

    /** The GLES renderer in an offscreen OpenGL ES 2 context ({@code --gl}). */
    static final class GlFrames implements Painter {
        private final GlPainter painter;
        final GlScene scene;

        GlFrames(ModelFile file, Options o, Textures textures) throws ToolException {
            painter = painter(o);
            try {
                scene = new GlScene(file, o.shadow, o.fit, painter.renderer, o.gpuSkinning, textures);
            } catch (ToolException | RuntimeException e) {
                painter.close();
                throw e;
            }
        }

        /** An offscreen OpenGL ES 2 context of the output size, or the reason there is none. */
        static GlPainter painter(Options o) throws ToolException {
            try {
                return new GlPainter(o.width, o.height);
            } catch (RuntimeException | LinkageError e) {
                throw new ToolException(ToolException.ENVIRONMENT, "render --gl: no OpenGL ES 2 context (" + e.getMessage()
                        + "); it needs JOGL (libjogl2-java, libjogl2-jni) and an X display in DISPLAY"
                        + " (the model-tool launcher starts xvfb-run when DISPLAY is unset)");
            }
        }

        @Override
        public BufferedImage paint(float frame, Camera camera) {
            scene.setFrame(frame);
            return painter.paint(scene.mesh, camera);
        }

        @Override
        public void close() {
            scene.close();
            painter.close();
        }
    }

    /** The default output of a file: out/NAME.gif, or out/NAME.png for a single --frame. */
    static File defaultTarget(ModelFile file, Options o, String dir) {
        return new File(dir, file.stem() + (o.frame != null ? ".png" : ".gif"));
    }
}
