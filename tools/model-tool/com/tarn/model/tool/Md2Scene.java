package com.tarn.model.tool;

import com.tarn.model.md2.MdModel;

/** An MD2 model in the library, filled with the fit-to-size fill: one batch. */
final class Md2Scene extends Scene {
    /** MD2 files carry no rate; their animations are made for 10 frames per second. */
    static final float FPS = 10;

    private final long handle;
    private final MdModel.Config config = new MdModel.Config();
    private final MdModel.RenderBuffer buffer;
    private final int frames;
    private final Batch batch;
    private boolean released;

    Md2Scene(ModelFile file, boolean shadow, float[] fit) throws ToolException {
        super(file, shadow);
        config.compressed = file.md2.compressed;
        config.enableShadow = shadow;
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
        batch = new Batch(MdModel.md2GetNumTriangles(handle), true, shadow, new float[] {0.8f, 0.78f, 0.72f}, skin);
        buffer.texCoordBuffer.get(0, batch.texCoords);
        if (shadow) buffer.colorShadowBuffer.get(0, batch.shadowColors);
        batches.add(batch);
        config.enableNormal = true;
        config.enableBack = true;
        config.init = true;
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
        MdModel.md2FillRenderBufferII(handle, config, buffer);
        buffer.vertexBuffer.get(0, batch.positions);
        buffer.normalBuffer.get(0, batch.normals);
        buffer.normalBackBuffer.get(0, batch.backNormals);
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
