// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.ms3d.MsModel;

/** An MS3D model in the library: one batch per group. */
final class Ms3dScene extends Scene {
    /** Relative height at which the shadow colours fade out. */
    static final float SHADOW_HEIGHT = 0.5f;

    private final long handle;
    private final MsModel.Config config = new MsModel.Config();
    private final MsModel.RenderBuffer[] buffers;
    private final int totalFrames;
    private final float fps;
    private boolean released;

    Ms3dScene(ModelFile file, boolean shadow, float[] fit) throws ToolException {
        super(file, shadow);
        config.enableShadow = shadow;
        long[] out = new long[1];
        int result = MsModel.ms3dLoadModel(file.data.length, file.data, config, out);
        handle = out[0];
        if (result != 0) {
            if (handle != 0) MsModel.ms3dReleaseModel(handle);
            released = true;
            throw ToolException.input(file.name + ": the library rejected the file as an MS3D model");
        }
        MsModel.ms3dSetupJoints(handle);
        totalFrames = MsModel.ms3dGetTotalFrames(handle);
        float f = MsModel.ms3dGetAnimationFps(handle);
        fps = f > 0 && f <= 1000 ? f : 24;
        buffers = MsModel.newRenderBuffers(handle, true, shadow);
        Textures textures = new Textures(file.file);
        int materials = MsModel.ms3dGetNumMaterials(handle);
        for (int g = 0; g < buffers.length; g++) {
            int triangles = MsModel.ms3dGetNumTriangles(handle, g);
            int m = MsModel.ms3dGetMaterialIndex(handle, g) & 0xff;
            float[] color = {0.75f, 0.75f, 0.78f};
            if (m < materials) {
                float[][] c = new float[4][4];
                MsModel.ms3dGetMaterial(handle, m, c[0], c[1], c[2], c[3], new float[1], new float[1], new short[1],
                        new byte[128]);
                color = new float[] {c[1][0], c[1][1], c[1][2]};
            }
            byte[] name = new byte[129];
            String texture = MsModel.ms3dGetGroupTexture(handle, g, name) == 1 ? MsModel.text(name) : null;
            Batch b = new Batch(triangles, false, shadow, color, textures.find(texture));
            buffers[g].texCoordBuffer.get(0, b.texCoords);
            batches.add(b);
        }
        config.enableNormal = true;
        config.scaleX = 1;
        config.scaleY = 1;
        if (fit != null) {
            pose(firstFrame());
            float[] min = new float[3], max = new float[3];
            MsModel.ms3dGetSphereMin(handle, min);
            MsModel.ms3dGetSphereMax(handle, max);
            if (max[0] > min[0]) config.scaleX = fit[0] / (max[0] - min[0]);
            if (max[1] > min[1]) config.scaleY = fit[1] / (max[1] - min[1]);
        }
    }

    @Override
    float firstFrame() {
        return 0;
    }

    /** MS3D frames run from 0 to the total frames (key times are in frames). */
    @Override
    float lastFrame() {
        return Math.max(0, totalFrames);
    }

    @Override
    float fps() {
        return fps;
    }

    @Override
    void pose(float frame) {
        MsModel.ms3dSetFrame(handle, frame);
        MsModel.ms3dSetDirtFlag(handle, 1);
        MsModel.ms3dFillRenderBuffer(handle, config, buffers);
        if (shadow) MsModel.ms3dSetShadowHeight(handle, SHADOW_HEIGHT);
        for (int g = 0; g < buffers.length; g++) {
            Batch b = batches.get(g);
            MsModel.RenderBuffer rb = buffers[g];
            rb.vertexBuffer.get(0, b.positions);
            rb.normalBuffer.get(0, b.normals);
            if (shadow) {
                MsModel.ms3dGetShadowVertexBuffer(handle, g, rb.vertexShadowBuffer);
                MsModel.ms3dGetShadowColorBuffer(handle, g, rb.colorShadowBuffer);
                rb.vertexShadowBuffer.get(0, b.shadowPositions);
                rb.colorShadowBuffer.get(0, b.shadowColors);
            }
        }
    }

    @Override
    float[] sphere() {
        float[] c = new float[3];
        MsModel.ms3dGetSphereCenter(handle, c);
        return new float[] {c[0], c[1], c[2], MsModel.ms3dGetSphereRadius(handle)};
    }

    @Override
    public void close() {
        if (released) return;
        released = true;
        MsModel.ms3dReleaseModel(handle);
    }
}
