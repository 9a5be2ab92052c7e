// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import com.tarn.model.Md2Model;
import com.tarn.model.md2.MdModel;
import java.nio.FloatBuffer;

/**
 * An MD2 model blended by the GPU: every frame's positions and normals per
 * corner, as the model's fill writes them at that whole frame, in one static
 * buffer object, uploaded once; per draw the two frames around the model's
 * frame position (as attribute offsets into that buffer) and the blend weight
 * (a uniform), chosen as the fill chooses them. The model is filled only
 * while the frames are uploaded.
 */
final class BlendedMd2Geometry extends GpuPosedGeometry {
    private final GpuSkinning skinning;
    private final Md2Model model;
    private final int frames, triangles;
    private final boolean normals;
    /** Bytes of one frame in the buffer object: positions, then normals. */
    private final int frameBytes;

    BlendedMd2Geometry(GpuSkinning skinning, Md2Model model) {
        super(1);
        this.skinning = skinning;
        this.model = model;
        frames = model.frameCount();
        triangles = model.triangleCount();
        normals = model.options().normals();
        frameBytes = (int) (bytes(model) / frames);
    }

    /** Bytes the frames of a model take on the GPU. */
    static long bytes(Md2Model model) {
        return 4L * (model.options().normals() ? 18 : 9) * model.triangleCount() * model.frameCount();
    }

    @Override
    public void create(GlesRenderer renderer) {
        skinning.md2Program(); // made again after a lost context
        Gles gl = renderer.gl();
        int[] name = new int[1];
        gl.glGenBuffers(1, name, 0);
        vbo[0] = name[0];
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, vbo[0]);
        gl.glBufferData(Gles.GL_ARRAY_BUFFER, frameBytes * frames, null, Gles.GL_STATIC_DRAW);
        FloatBuffer frame = MdModel.newFloatBuffer(frameBytes / 4);
        float position = model.frame();
        for (int f = 0; f < frames; f++) {
            model.setFrame(f);
            model.fill();
            frame.clear();
            frame.put(model.positions().duplicate());
            if (normals) frame.put(model.normals().duplicate());
            frame.flip();
            gl.glBufferSubData(Gles.GL_ARRAY_BUFFER, f * frameBytes, frameBytes, frame);
        }
        model.setFrame(position);
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, 0);
    }

    @Override
    public SurfaceProgram surfaceProgram(GlesRenderer renderer) {
        return skinning.md2Program();
    }

    private int frameA, frameB;

    @Override
    public void beginSurface(GlesRenderer renderer) {
        // As the fill: frame A is the whole part of the position, B the next
        // frame unless A is the last (then B is A, and the blend gives A);
        // t = (1 - position) + A is the weight of A.
        float position = model.frame();
        frameA = (int) position;
        frameB = frameA + 1 < frames ? frameA + 1 : frameA;
        renderer.gl().glUniform1f(skinning.md2Blend, (1 - position) + frameA);
        renderer.gl().glUniform1f(skinning.md2Normals, normals ? 1 : 0);
    }

    @Override
    public void bindSurface(GlesRenderer renderer, int part) {
        int normalsAt = 36 * triangles;
        attribute(renderer, Shaders.POSITION, frameA * frameBytes);
        attribute(renderer, SkinningShaders.POSITION_B, frameB * frameBytes);
        if (normals) {
            attribute(renderer, Shaders.NORMAL, frameA * frameBytes + normalsAt);
            attribute(renderer, SkinningShaders.NORMAL_B, frameB * frameBytes + normalsAt);
        } else {
            renderer.normals(0);
        }
    }

    /** Enables an attribute of three floats per corner from a byte offset into the frames. */
    private void attribute(GlesRenderer renderer, int index, int offset) {
        Gles gl = renderer.gl();
        gl.glEnableVertexAttribArray(index);
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, vbo[0]);
        gl.glVertexAttribPointer(index, 3, Gles.GL_FLOAT, false, 0, offset);
    }

    @Override
    public void endSurface(GlesRenderer renderer) {
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.POSITION_B);
        renderer.gl().glDisableVertexAttribArray(SkinningShaders.NORMAL_B);
    }
}
