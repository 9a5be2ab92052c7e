// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import com.tarn.model.Ms3dModel;
import com.tarn.model.SkinningData;
import com.tarn.model.ms3d.MsModel;
import java.nio.FloatBuffer;

/**
 * An MS3D model skinned by the GPU: per group the bind pose, joints and
 * weights in static buffer objects, uploaded once; per draw the joint palette
 * of the model's current pose (worked out again only when the frame position
 * changed) and the scale, as uniforms. The model is never filled.
 */
final class SkinnedMs3dGeometry extends GpuPosedGeometry {
    private static final int POSITIONS = 0, NORMALS = 1, JOINTS = 2, WEIGHTS = 3;
    private final GpuSkinning skinning;
    private final Ms3dModel model;
    private final SkinningData data;
    private final int joints;
    private final boolean normals;
    private final FloatBuffer palette;
    private float paletteFrame = Float.NaN;

    SkinnedMs3dGeometry(GpuSkinning skinning, Ms3dModel model, SkinningData data) {
        super(4 * data.groupCount());
        this.skinning = skinning;
        this.model = model;
        this.data = data;
        joints = data.paletteJoints();
        normals = model.options().normals();
        palette = MsModel.newFloatBuffer(Math.max(1, data.paletteFloats()));

    }

    @Override
    public void create(GlesRenderer renderer) {
        skinning.ms3dProgram(); // made again after a lost context
        for (int g = 0; g < data.groupCount(); g++) {
            int triangles = model.triangleCount(g);
            vbo[4 * g + POSITIONS] = renderer.upload(data.bindPositions(g), 9 * triangles, Gles.GL_STATIC_DRAW);
            if (normals)
                vbo[4 * g + NORMALS] = renderer.upload(data.bindNormals(g), 9 * triangles, Gles.GL_STATIC_DRAW);
            vbo[4 * g + JOINTS] = renderer.upload(data.joints(g), 12 * triangles, Gles.GL_STATIC_DRAW);
            vbo[4 * g + WEIGHTS] = renderer.upload(data.weights(g), 12 * triangles, Gles.GL_STATIC_DRAW);
        }
    }

    @Override
    public SurfaceProgram surfaceProgram(GlesRenderer renderer) {
        return skinning.ms3dProgram();
    }

    @Override
    public void beginSurface(GlesRenderer renderer) {
        Gles gl = renderer.gl();
        float frame = model.frame();
        // The palette follows the pose alone, and the pose the frame position.
        if (!(frame == paletteFrame)) {
            model.skinPalette(palette);
            paletteFrame = frame;
        }
        if (joints > 0) gl.glUniform4fv(skinning.ms3dPalette, 3 * joints, palette);
        gl.glUniform3f(skinning.ms3dScale, model.scaleX(), model.scaleY(), 1);
        gl.glUniform1f(skinning.ms3dNormals, normals ? 1 : 0);
    }

    @Override
    public void bindSurface(GlesRenderer renderer, int part) {
        Gles gl = renderer.gl();
        renderer.attribute(Shaders.POSITION, vbo[4 * part + POSITIONS], 3);
        renderer.normals(vbo[4 * part + NORMALS]);
        gl.glEnableVertexAttribArray(SkinningShaders.JOINTS);
        renderer.attribute(SkinningShaders.JOINTS, vbo[4 * part + JOINTS], 4);
        gl.glEnableVertexAttribArray(SkinningShaders.WEIGHTS);
        renderer.attribute(SkinningShaders.WEIGHTS, vbo[4 * part + WEIGHTS], 4);
    }

    @Override
    public void endSurface(GlesRenderer renderer) {
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.JOINTS);
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.WEIGHTS);
    }
}
