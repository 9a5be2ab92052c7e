// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.AnimationLayer;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;

/**
 * An MS3D model through the library's Java layer ({@link Ms3dModel}): one batch per group. With layers
 * ({@code --layer}) it is posed through an instance of the model, each layer's clip looping from the animation's
 * start (frame 0).
 */
final class Ms3dScene extends Scene {
    /** Relative height at which the shadow colours fade out. */
    static final float SHADOW_HEIGHT = 0.5f;

    private final Ms3dModel model;
    private final float fps;
    /** The posed instance and its layers' clips, or null when no layer is asked for. */
    private Ms3dInstance instance;
    private String[] layerClips;

    Ms3dScene(ModelFile file, boolean shadow, float[] fit, Textures textures) throws ToolException {
        this(file, shadow, fit, textures, null, List.of(), null);
    }

    /**
     * The model with {@code layers} over its animation, their clips from {@code clips} (a list file, or null) or
     * frame ranges.
     */
    Ms3dScene(ModelFile file, boolean shadow, float[] fit, Textures textures, String clips, List<Options.Layer> layers,
            PrintStream err) throws ToolException {
        super(file, shadow);
        model = file.loadMs3d(new Ms3dModel.Options().shadows(shadow));
        if (shadow) model.setShadowHeight(SHADOW_HEIGHT);
        float f = model.framesPerSecond();
        fps = f > 0 && f <= 1000 ? f : 24;
        List<String> groups = groupNames(file, model.groupCount());
        textures.checkGroups(groups);
        for (int g = 0; g < model.groupCount(); g++) {
            int m = model.materialIndex(g);
            float[] color = {0.75f, 0.75f, 0.78f};
            if (m >= 0) {
                float[] d = model.materials().get(m).diffuse();
                color = new float[] {d[0], d[1], d[2]};
            }
            Batch b = new Batch(model.triangleCount(g), false, shadow, color,
                    textures.buffered(textures.group(g, groups, model.textureName(g))));
            model.texCoords(g).get(0, b.texCoords);
            batches.add(b);
        }
        if (fit != null) stretchToFit(model, fit);
        if (clips != null) Convert.defineClips(clips, model, err);
        if (!layers.isEmpty()) {
            try {
                layer(layers);
            } catch (ToolException | RuntimeException e) {
                close();
                throw e;
            }
        }
    }

    private void layer(List<Options.Layer> layers) throws ToolException {
        layerClips = new String[layers.size()];
        for (int i = 0; i < layers.size(); i++) {
            Options.Layer l = layers.get(i);
            layerClips[i] = clip(l.clip);
            if (model.jointIndex(l.joint) < 0) {
                List<String> names = new ArrayList<>();
                for (int j = 0; j < model.jointCount(); j++) names.add(model.jointName(j));
                throw ToolException.usage("--layer " + l.clip + ":" + l.joint + ": " + file.file.getName() + " has no joint \""
                        + l.joint + "\" (joints: " + String.join(", ", names) + ")");
            }
        }
        instance = model.newInstance();
        instance.setScale(model.scaleX(), model.scaleY());
        for (int i = 0; i < layers.size(); i++) {
            AnimationLayer layer = instance.layer(i + 1);
            layer.mask(layers.get(i).joint);
            layer.additive(layers.get(i).additive);
        }
    }

    /** The clip a {@code --layer} names: one the model defines, or a FIRST-LAST range defined under that name. */
    private String clip(String name) throws ToolException {
        if (model.clip(name) != null) return name;
        int cut = name.indexOf('-', 1);
        if (cut > 0) {
            try {
                float a = Float.parseFloat(name.substring(0, cut)), b = Float.parseFloat(name.substring(cut + 1));
                if (!(a >= 0 && a <= b && b <= model.lastFrame()))
                    throw ToolException.usage("--layer " + name + ": the range must lie inside frames 0 to "
                            + Format.num(model.lastFrame()));
                model.defineClip(name, a, b);
                return name;
            } catch (NumberFormatException e) {
                // not a range: an unknown clip, reported below
            }
        }
        List<String> names = new ArrayList<>();
        for (Ms3dModel.Clip c : model.clips()) names.add(c.name());
        throw ToolException.usage("--layer: " + file.file.getName() + " has no clip \"" + name + "\" ("
                + (names.isEmpty() ? "no clips; give --clips FILE" : "clips: " + String.join(", ", names))
                + ", or a frame range FIRST-LAST)");
    }

    /**
     * The names of the library's groups, by number, as {@code --texture} names
     * them: the file's (the library keeps every group in the file's order), or
     * the numbers should the counts differ.
     */
    static List<String> groupNames(ModelFile file, int groups) {
        if (file.ms3d.groupNames.size() == groups) return file.ms3d.groupNames;
        List<String> names = new ArrayList<>();
        for (int g = 0; g < groups; g++) names.add(Integer.toString(g));
        return names;
    }

    /**
     * Stretches the model's x and y so that the box of the pose at load (frame
     * 0) gets the fit size (width, height); an axis without extent keeps its
     * scale.
     */
    static void stretchToFit(Ms3dModel model, float[] fit) {
        float[] min = model.boundsMin(), max = model.boundsMax();
        model.setScale(max[0] > min[0] ? fit[0] / (max[0] - min[0]) : 1,
                max[1] > min[1] ? fit[1] / (max[1] - min[1]) : 1);
    }

    /** MS3D frames run from 0 to the total frames (key times are in frames). */
    @Override
    float lastFrame() {
        return model.lastFrame();
    }

    @Override
    float fps() {
        return fps;
    }

    @Override
    void pose(float frame) {
        if (instance == null) {
            model.setFrame(frame);
            model.fill();
        } else {
            // Each frame from the layers' start at frame 0, so that a pose does not depend on the frames rendered before it.
            instance.setFrame(frame);
            for (int i = 0; i < layerClips.length; i++) instance.layer(i + 1).play(layerClips[i], true);
            instance.update(frame / fps);
            instance.fill();
        }
        for (int g = 0; g < batches.size(); g++) {
            Batch b = batches.get(g);
            (instance != null ? instance.positions(g) : model.positions(g)).get(0, b.positions);
            (instance != null ? instance.normals(g) : model.normals(g)).get(0, b.normals);
            if (shadow) {
                (instance != null ? instance.shadowPositions(g) : model.shadowPositions(g)).get(0, b.shadowPositions);
                (instance != null ? instance.shadowColors(g) : model.shadowColors(g)).get(0, b.shadowColors);
            }
        }
    }

    @Override
    float[] sphere() {
        if (instance == null) return sphere(model.sphereCenter(), model.sphereRadius());
        // The box's sphere: the instance's bounds hold the layered pose.
        float[] min = instance.boundsMin(), max = instance.boundsMax(), c = new float[3];
        double r2 = 0;
        for (int k = 0; k < 3; k++) {
            c[k] = (min[k] + max[k]) / 2;
            r2 += (double) (max[k] - min[k]) * (max[k] - min[k]) / 4;
        }
        return sphere(c, (float) Math.sqrt(r2));
    }

    @Override
    public void close() {
        if (instance != null) instance.close();
        model.close();
    }
}
