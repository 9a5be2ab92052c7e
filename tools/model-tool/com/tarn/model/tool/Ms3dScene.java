// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Ms3dModel;
import java.util.ArrayList;
import java.util.List;

/** An MS3D model through the library's Java layer ({@link Ms3dModel}): one batch per group. */
final class Ms3dScene extends Scene {
    /** Relative height at which the shadow colours fade out. */
    static final float SHADOW_HEIGHT = 0.5f;

    private final Ms3dModel model;
    private final float fps;

    Ms3dScene(ModelFile file, boolean shadow, float[] fit, Textures textures) throws ToolException {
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
        model.setFrame(frame);
        model.fill();
        for (int g = 0; g < batches.size(); g++) {
            Batch b = batches.get(g);
            model.positions(g).get(0, b.positions);
            model.normals(g).get(0, b.normals);
            if (shadow) {
                model.shadowPositions(g).get(0, b.shadowPositions);
                model.shadowColors(g).get(0, b.shadowColors);
            }
        }
    }

    @Override
    float[] sphere() {
        return sphere(model.sphereCenter(), model.sphereRadius());
    }

    @Override
    public void close() {
        model.close();
    }
}
