// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.md2.MdModel;

/**
 * An MD2 model in the library: one batch. It is filled by the plain fill
 * (positions and normals) unless a shadow or a fit size is wanted; then by
 * the fit-to-size fill, which also gives the shadow positions and the back
 * normals that light the faces seen from behind.
 */
final class Md2Scene extends Scene {
    /** MD2 files carry no rate; their animations are made for 10 frames per second. */
    static final float FPS = 10;

    private final long handle;
    private final MdModel.Config config = new MdModel.Config();
    private final MdModel.RenderBuffer buffer;
    private final int frames;
    private final Batch batch;
    /** Whether the fit-to-size fill is used. */
    private final boolean second;
    private boolean released;

    Md2Scene(ModelFile file, boolean shadow, float[] fit) throws ToolException {
        super(file, shadow);
        config.compressed = file.md2.compressed;
        config.enableShadow = shadow;
        // The loader turns positions (X, Y, Z) into (X, Z, -Y); with reverseNormal
        // the normals get the same turn, (nx, nz, -ny), and so face the way the
        // surfaces do.
        config.reverseNormal = true;
        config.regionFrame = 0;
        long[] out = new long[1];
        int result = MdModel.md2LoadModel(0, file.data, config, out);
        handle = out[0];
        if (result != 0) {
            if (handle != 0) MdModel.md2ReleaseModel(handle);
            released = true;
            throw ToolException.input(file.name + ": the library rejected the file as an MD2 model");
        }
        frames = MdModel.md2GetTotalFrames(handle);
        buffer = MdModel.newRenderBuffer(handle);
        Textures textures = new Textures(file.file);
        java.awt.image.BufferedImage skin = null;
        for (String s : file.md2.skins) {
            skin = textures.find(s);
            if (skin != null) break;
        }
        if (skin == null) skin = textures.find(file.stem() + ".png");
        second = shadow || fit != null;
        batch = new Batch(MdModel.md2GetNumTriangles(handle), second, shadow, new float[] {0.8f, 0.78f, 0.72f}, skin);
        buffer.texCoordBuffer.get(0, batch.texCoords);
        if (shadow) buffer.colorShadowBuffer.get(0, batch.shadowColors);
        batches.add(batch);
        config.enableNormal = true;
        config.enableBack = true;
        config.init = true;
        config.scaleX = 1;
        config.scaleY = 1;
        if (fit != null) {
            config.width = fit[0];
            config.height = fit[1];
            config.scale = 1;
        }
    }

    @Override
    float firstFrame() {
        return 0;
    }

    @Override
    float lastFrame() {
        return Math.max(0, frames - 1);
    }

    @Override
    float fps() {
        return FPS;
    }

    @Override
    void pose(float frame) {
        MdModel.md2SetFrame(handle, frame);
        MdModel.md2SetDirtFlag(handle, true);
        if (second) MdModel.md2FillRenderBufferII(handle, config, buffer);
        else MdModel.md2FillRenderBuffer(handle, config, buffer);
        buffer.vertexBuffer.get(0, batch.positions);
        buffer.normalBuffer.get(0, batch.normals);
        if (second) buffer.normalBackBuffer.get(0, batch.backNormals);
        if (shadow) buffer.vertexShadowBuffer.get(0, batch.shadowPositions);
    }

    @Override
    float[] sphere() {
        float[] c = new float[3];
        MdModel.md2GetSphereCenter(handle, c);
        return new float[] {c[0], c[1], c[2], MdModel.md2GetSphereRadius(handle)};
    }

    @Override
    public void close() {
        if (released) return;
        released = true;
        MdModel.md2ReleaseModel(handle);
    }
}
