// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.SkinningData;
import com.tarn.model.ms3d.MsModel;
import java.nio.FloatBuffer;

/**
 * An MS3D model, or an instance of it, skinned by the GPU: per group the
 * bind pose, joints and weights in static buffer objects, uploaded once for
 * the model (an instance draws from its model's mesh's); per draw the joint
 * palette of the current pose and the scale, as uniforms. Nothing is filled.
 */
final class SkinnedMs3dGeometry extends GpuPosedGeometry {
    private static final int POSITIONS = 0, NORMALS = 1, JOINTS = 2, WEIGHTS = 3;
    private final GpuSkinning skinning;
    private final Ms3dModel model;
    /** The instance posed, or null when the model is. */
    private final Ms3dInstance instance;
    /** The geometry whose buffers are drawn: this one, or the model's mesh's for an instance. */
    private final SkinnedMs3dGeometry buffers;
    /** The mesh that owns {@link #buffers} for an instance; null for the model's own. */
    private final GlesMesh owner;
    private final SkinningData data;
    /** Palette entries sent: those a vertex can name. */
    private final int joints;
    private final boolean normals;
    private final FloatBuffer palette;
    private float paletteFrame = Float.NaN;

    /** The model's own mesh: uploads the model's skinning data. */
    SkinnedMs3dGeometry(GpuSkinning skinning, Ms3dModel model, SkinningData data) {
        super(4 * data.groupCount());
        this.skinning = skinning;
        this.model = model;
        this.instance = null;
        this.buffers = this;
        this.owner = null;
        this.data = data;
        joints = data.paletteJoints();
        normals = model.options().normals();
        palette = MsModel.newFloatBuffer(Math.max(1, data.paletteFloats()));
    }

    /** An instance's mesh: draws from the buffers of the model's GPU-skinned mesh. */
    SkinnedMs3dGeometry(GpuSkinning skinning, Ms3dInstance instance, GlesMesh modelMesh) {
        super(0);
        SkinnedMs3dGeometry base = (SkinnedMs3dGeometry) modelMesh.geometry;
        this.skinning = skinning;
        this.model = base.model;
        this.instance = instance;
        this.buffers = base;
        this.owner = modelMesh;
        this.data = base.data;
        joints = base.joints;
        normals = base.normals;
        // The instance's palette covers every joint of the model.
        palette = MsModel.newFloatBuffer(12 * Math.max(1, model.jointCount()));
    }

    @Override
    public void create(GlesRenderer renderer) {
        skinning.ms3dProgram(); // made again after a lost context
        if (buffers != this) return;
        for (int g = 0; g < data.groupCount(); g++) {
            int triangles = data.bindPositions(g).capacity() / 9;
            vbo[4 * g + POSITIONS] = renderer.upload(data.bindPositions(g), 9 * triangles, Gles.GL_STATIC_DRAW);
            if (normals)
                vbo[4 * g + NORMALS] = renderer.upload(data.bindNormals(g), 9 * triangles, Gles.GL_STATIC_DRAW);
            vbo[4 * g + JOINTS] = renderer.upload(data.joints(g), 12 * triangles, Gles.GL_STATIC_DRAW);
            vbo[4 * g + WEIGHTS] = renderer.upload(data.weights(g), 12 * triangles, Gles.GL_STATIC_DRAW);
        }
    }

    @Override
    public SurfaceProgram surfaceProgram(GlesRenderer renderer) {
        if (owner != null && owner.closed())
            throw new IllegalStateException("the model's mesh that this instance's mesh draws from is closed");
        return skinning.ms3dProgram();
    }

    @Override
    public void beginSurface(GlesRenderer renderer) {
        Gles gl = renderer.gl();
        if (instance != null) {
            // The instance's palette has its scale in it: the normals undo it,
            // as the fill leaves normals unscaled.
            instance.skinPalette(palette);
            gl.glUniform3f(skinning.ms3dScale, 1, 1, 1);
            gl.glUniform3f(skinning.ms3dNormalScale, 1 / instance.scaleX(), 1 / instance.scaleY(), 1);
        } else {
            float frame = model.frame();
            // The model's palette follows its pose alone, and the pose the frame position.
            if (!(frame == paletteFrame)) {
                model.skinPalette(palette);
                paletteFrame = frame;
            }
            gl.glUniform3f(skinning.ms3dScale, model.scaleX(), model.scaleY(), 1);
            gl.glUniform3f(skinning.ms3dNormalScale, 1, 1, 1);
        }
        if (joints > 0) gl.glUniform4fv(skinning.ms3dPalette, 3 * joints, palette);
        gl.glUniform1f(skinning.ms3dNormals, normals ? 1 : 0);
    }

    @Override
    public void bindSurface(GlesRenderer renderer, int part) {
        Gles gl = renderer.gl();
        int[] v = buffers.vbo;
        renderer.attribute(Shaders.POSITION, v[4 * part + POSITIONS], 3);
        renderer.normals(v[4 * part + NORMALS]);
        gl.glEnableVertexAttribArray(SkinningShaders.JOINTS);
        renderer.attribute(SkinningShaders.JOINTS, v[4 * part + JOINTS], 4);
        gl.glEnableVertexAttribArray(SkinningShaders.WEIGHTS);
        renderer.attribute(SkinningShaders.WEIGHTS, v[4 * part + WEIGHTS], 4);
    }

    @Override
    public void endSurface(GlesRenderer renderer) {
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.JOINTS);
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.WEIGHTS);
    }
}
