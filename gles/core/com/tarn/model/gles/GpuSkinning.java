// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.SkinningData;
import com.tarn.model.ms3d.MsModel;
import java.util.Locale;

/**
 * Skinning on the GPU for one {@link GlesRenderer}: decides whether a model
 * fits (its joint palette in the vertex uniforms, its MD2 frames in the frame
 * budget), builds the two vertex programs at first use (and again in a new
 * context), and makes the meshes. A model that does not fit gets the
 * renderer's CPU-filled mesh, with the reason in {@link GlesMesh#skinning()}.
 */
final class GpuSkinning {
    /** Joints a vertex can name (its joint indices are bytes). */
    static final int MAX_PALETTE_JOINTS = 256;

    private final GlesRenderer renderer;
    private final Gles gl;
    long frameBudget = GlesRenderer.GPU_FRAME_BUDGET;
    /** GL_MAX_VERTEX_UNIFORM_VECTORS, read at the first MS3D model; 0 before. */
    private int uniformVectors;
    /** The joints the MS3D program's palette holds, fixed at the first MS3D model. */
    private int capacity;
    private SurfaceProgram ms3d, md2;
    /** The pose uniforms of the two programs. */
    int ms3dPalette, ms3dScale, ms3dNormalScale, ms3dNormals, md2Blend, md2Normals;

    GpuSkinning(GlesRenderer renderer) {
        this.renderer = renderer;
        this.gl = renderer.gl();
    }

    GlesMesh add(Ms3dModel model, TextureSource textures) {
        if (model.options().shadows())
            return cpu(renderer.add(model, textures), "the planar shadow is made from the filled positions");
        if (uniformVectors == 0) {
            int[] value = new int[1];
            try {
                gl.glGetIntegerv(Gles.GL_MAX_VERTEX_UNIFORM_VECTORS, value, 0);
            } catch (UnsupportedOperationException e) {
                return cpu(renderer.add(model, textures), "the Gles binding has no glGetIntegerv");
            }
            uniformVectors = value[0];
            capacity = Math.max(0, Math.min(MAX_PALETTE_JOINTS,
                    (uniformVectors - SkinningShaders.MS3D_RESERVED_VECTORS) / 3));
        }
        SkinningData data = model.skinningData();
        int joints = data.paletteJoints();
        if (joints > capacity)
            return cpu(renderer.add(model, textures), String.format(Locale.ROOT, "a palette of %d joints does not"
                    + " fit: GL_MAX_VERTEX_UNIFORM_VECTORS %d leaves room for %d (3 vectors per joint beside %d)",
                    joints, uniformVectors, capacity, SkinningShaders.MS3D_RESERVED_VECTORS));
        try {
            ms3dProgram();
            // The uniform array call, which a binding of the first release lacks.
            gl.glUseProgram(ms3d.id);
            gl.glUniform4fv(ms3dPalette, 3, MsModel.newFloatBuffer(12));
        } catch (IllegalStateException e) {
            return cpu(renderer.add(model, textures), "the skinning program does not build: " + e.getMessage());
        } catch (UnsupportedOperationException e) {
            return cpu(renderer.add(model, textures), "the Gles binding has no glUniform4fv");
        }
        return gpu(GlesRenderer.parts(model, textures), new SkinnedMs3dGeometry(this, model, data),
                String.format(Locale.ROOT, "GPU skinning: a palette of %d joints (room for %d)", joints, capacity));
    }

    GlesMesh add(Ms3dInstance instance, GlesMesh modelMesh) {
        if (!modelMesh.gpuSkinned())
            return cpu(renderer.add(instance, modelMesh), "the model's mesh is filled on the CPU ("
                    + modelMesh.skinning() + ")");
        // Checks the mesh as the CPU path does (renderer, open, the instance's model).
        renderer.checkShared(modelMesh, instance.model());
        return gpu(modelMesh.model, new SkinnedMs3dGeometry(this, instance, modelMesh),
                "GPU skinning: the palette of the instance, the bind pose of the model's mesh");
    }

    GlesMesh add(Md2Model model, TextureSource textures, String skin) {
        if (model.options().shadows())
            return cpu(renderer.add(model, textures, skin), "the planar shadow is made from the filled positions");
        long bytes = BlendedMd2Geometry.bytes(model);
        if (bytes > frameBudget || bytes > Integer.MAX_VALUE)
            return cpu(renderer.add(model, textures, skin), String.format(Locale.ROOT,
                    "%d frames take %s, more than the frame budget of %s", model.frameCount(), size(bytes),
                    size(frameBudget)));
        try {
            md2Program();
        } catch (IllegalStateException e) {
            return cpu(renderer.add(model, textures, skin), "the frame blend program does not build: "
                    + e.getMessage());
        }
        return gpu(GlesRenderer.parts(model, textures, skin), new BlendedMd2Geometry(this, model),
                String.format(Locale.ROOT, "GPU frame blend: %d frames in %s (budget %s)", model.frameCount(),
                        size(bytes), size(frameBudget)));
    }

    private GlesMesh gpu(ModelParts parts, MeshGeometry geometry, String note) {
        GlesMesh mesh = renderer.mesh(parts, geometry);
        mesh.skinning = note;
        return mesh;
    }

    private static GlesMesh cpu(GlesMesh mesh, String why) {
        mesh.skinning = "CPU fill: " + why;
        return mesh;
    }

    private static String size(long bytes) {
        return String.format(Locale.ROOT, "%.1f MiB", bytes / 1048576.0);
    }

    /**
     * The MS3D skinning program in the current context, built at the first
     * call after the renderer was made or rebuilt.
     *
     * @throws IllegalStateException when it does not build
     */
    SurfaceProgram ms3dProgram() {
        if (ms3d == null) {
            ms3d = new SurfaceProgram(gl, renderer.program(SkinningShaders.ms3dVertex(Math.max(1, capacity)),
                    Shaders.SURFACE_FRAGMENT));
            ms3dPalette = gl.glGetUniformLocation(ms3d.id, "uPalette");
            ms3dScale = gl.glGetUniformLocation(ms3d.id, "uScale");
            ms3dNormalScale = gl.glGetUniformLocation(ms3d.id, "uNormalScale");
            ms3dNormals = gl.glGetUniformLocation(ms3d.id, "uNormals");
        }
        return ms3d;
    }

    /** The MD2 frame blend program, as {@link #ms3dProgram()}. */
    SurfaceProgram md2Program() {
        if (md2 == null) {
            md2 = new SurfaceProgram(gl, renderer.program(SkinningShaders.MD2_VERTEX, Shaders.SURFACE_FRAGMENT));
            md2Blend = gl.glGetUniformLocation(md2.id, "uBlend");
            md2Normals = gl.glGetUniformLocation(md2.id, "uNormals");
        }
        return md2;
    }

    /** Drops the programs' names: their context is gone; the next use builds them again. */
    void forget() {
        ms3d = md2 = null;
    }

    /** Deletes the programs; their context is current. */
    void delete() {
        if (ms3d != null) gl.glDeleteProgram(ms3d.id);
        if (md2 != null) gl.glDeleteProgram(md2.id);
        forget();
    }
}
