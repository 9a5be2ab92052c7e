// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Model;

/**
 * An MD2 model through the library's Java layer ({@link Md2Model}): one
 * batch, with the normals that match the positions, and with back normals
 * (which light the faces seen from behind) when a shadow or a fit size is
 * wanted.
 */
final class Md2Scene extends Scene {
    /** MD2 files carry no rate; their animations are made for 10 frames per second. */
    static final float FPS = 10;

    private final Md2Model model;
    private final Batch batch;
    /** Whether the batch has back normals. */
    private final boolean back;

    Md2Scene(ModelFile file, boolean shadow, float[] fit, Textures textures) throws ToolException {
        super(file, shadow);
        back = shadow || fit != null;
        Md2Model.Options options = new Md2Model.Options().packed(file.md2.compressed).shadows(shadow)
                .backNormals(back).framesPerSecond(FPS);
        if (fit != null) options.fitSize(fit[0], fit[1]);
        model = file.loadMd2(options);
        textures.checkGroups(java.util.Collections.singletonList(file.stem()));
        java.awt.image.BufferedImage skin = textures.buffered(textures.skin(model.textureNames()));
        batch = new Batch(model.triangleCount(), back, shadow, new float[] {0.8f, 0.78f, 0.72f}, skin);
        model.texCoords().get(0, batch.texCoords);
        if (shadow) model.shadowColors().get(0, batch.shadowColors);
        batches.add(batch);
    }

    @Override
    float lastFrame() {
        return model.frameCount() - 1;
    }

    @Override
    float fps() {
        return FPS;
    }

    @Override
    void pose(float frame) {
        model.setFrame(frame);
        model.fill();
        model.positions().get(0, batch.positions);
        model.normals().get(0, batch.normals);
        if (back) model.backNormals().get(0, batch.backNormals);
        if (shadow) model.shadowPositions().get(0, batch.shadowPositions);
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
