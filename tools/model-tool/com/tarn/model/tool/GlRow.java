// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Instance;
import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.GlesMesh;
import java.awt.image.BufferedImage;
import java.util.ArrayList;
import java.util.List;

/**
 * {@code render --instances N}: a row of N instances of one model, side by
 * side across the view, drawn through {@code GlesRenderer} with a model matrix each.
 * The model's own mesh lends them its texture coordinates and textures. Each
 * instance runs at its own time: with two clips in the file (MD2
 * animations, or clips the MS3D model defines) it plays the first, started a
 * fraction of a second after its left neighbour, and half way through the
 * frames cross-fades into the second; otherwise instance i shows the frame a
 * further i / N of the animation along.
 */
final class GlRow implements Render.Painter {
    /** Seconds between neighbours' starts, and the length of the cross-fade. */
    static final double STAGGER = 0.25, FADE = 0.5;

    private final GlPainter painter;
    private final GlScene scene;
    private final Ms3dInstance[] ms3d;
    private final Md2Instance[] md2;
    private final GlesMesh[] meshes;
    private final float first, last, fps, fadeAt, spacing;
    /** The clips played and faded into, or null to pose by frame. */
    private final String[] clips;
    private float previous = Float.NaN;
    private boolean faded;

    /**
     * @param fadeAt the frame at which the row cross-fades into the second clip
     * @param radius the radius of the sphere that frames one instance: neighbours stand two radii apart
     */
    GlRow(ModelFile file, Options o, Textures textures, float first, float last, float fps, float fadeAt, float radius)
            throws ToolException {
        this.first = first;
        this.last = last;
        this.fps = fps;
        this.fadeAt = fadeAt;
        spacing = spacing(radius);
        painter = Render.GlFrames.painter(o);
        int n = o.instances;
        meshes = new GlesMesh[n];
        List<AutoCloseable> made = new ArrayList<>();
        try {
            scene = new GlScene(file, o.shadow, o.fit, painter.renderer, o.gpuSkinning, textures);
            made.add(scene);
            Ms3dModel m = scene.ms3d();
            Md2Model d = scene.md2();
            ms3d = m != null ? new Ms3dInstance[n] : null;
            md2 = m != null ? null : new Md2Instance[n];
            for (int i = 0; i < n; i++) {
                if (m != null) {
                    ms3d[i] = m.newInstance();
                    made.add(ms3d[i]);
                    // With --gpu-skinning an MS3D instance's mesh sends its palette only.
                    meshes[i] = o.gpuSkinning ? painter.renderer.addGpuSkinned(ms3d[i], scene.mesh)
                                              : painter.renderer.add(ms3d[i], scene.mesh);
                } else {
                    md2[i] = d.newInstance();
                    made.add(md2[i]);
                    meshes[i] = painter.renderer.add(md2[i], scene.mesh);
                }
                made.add(meshes[i]);
            }
            List<String> names = new ArrayList<>();
            if (m != null) m.clips().forEach(c -> names.add(c.name()));
            else d.animations().forEach(a -> names.add(a.name()));
            clips = names.size() >= 2 ? new String[] {names.get(0), names.get(1)} : null;
        } catch (ToolException | RuntimeException e) {
            for (int i = made.size() - 1; i >= 0; i--) close(made.get(i));
            painter.close();
            throw e;
        }
    }

    /** The model's scene, whose mesh the instances' meshes share. */
    GlScene scene() {
        return scene;
    }

    /** Neighbours' distance for a framing radius. */
    static float spacing(float radius) {
        return 2 * radius;
    }

    /** The sphere that frames a row of n around the sphere of one. */
    static float[] framing(float[] sphere, int n) {
        return new float[] {sphere[0], sphere[1], sphere[2], sphere[3] + spacing(sphere[3]) * (n - 1) / 2};
    }

    @Override
    public BufferedImage paint(float frame, Camera camera) {
        if (clips == null) {
            float span = last - first;
            for (int i = 0; i < meshes.length; i++) {
                float f = span > 0 ? first + (float) ((frame - first + (double) i * span / meshes.length) % span) : frame;
                if (ms3d != null) ms3d[i].setFrame(f);
                else md2[i].setFrame(f);
            }
        } else if (Float.isNaN(previous)) {
            for (int i = 0; i < meshes.length; i++) {
                play(i, clips[0]);
                update(i, (meshes.length - 1 - i) * STAGGER);
            }
        } else {
            double seconds = (frame - previous) / fps;
            boolean fade = !faded && frame >= fadeAt;
            for (int i = 0; i < meshes.length; i++) {
                if (fade) crossFade(i, clips[1]);
                update(i, seconds);
            }
            faded |= fade;
        }
        previous = frame;
        return painter.paintRow(meshes, spacing, camera);
    }

    private void play(int i, String clip) {
        if (ms3d != null) ms3d[i].play(clip);
        else md2[i].play(clip);
    }

    private void crossFade(int i, String clip) {
        if (ms3d != null) ms3d[i].crossFade(clip, FADE);
        else md2[i].crossFade(clip, FADE);
    }

    private void update(int i, double seconds) {
        if (ms3d != null) ms3d[i].update(seconds);
        else md2[i].update(seconds);
    }

    private static void close(AutoCloseable c) {
        try {
            c.close();
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    @Override
    public void close() {
        for (int i = meshes.length - 1; i >= 0; i--) {
            meshes[i].close();
            if (ms3d != null) ms3d[i].close();
            else md2[i].close();
        }
        scene.close();
        painter.close();
    }
}
