// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import java.util.Collections;
import java.util.List;

/**
 * The model that {@code render --gl} draws: loaded through the Java layer
 * ({@link Ms3dModel}, {@link Md2Model}) with the options that match the
 * software path's scene, and put on the GPU with {@link GlesRenderer#add},
 * or with {@link GlesRenderer#addGpuSkinned} to have the GPU skin it.
 * Posing only sets the frame: the renderer fills the model when it draws.
 */
final class GlScene implements AutoCloseable {
    private final Ms3dModel ms3d;
    private final Md2Model md2;
    final GlesMesh mesh;

    GlScene(ModelFile file, boolean shadow, float[] fit, GlesRenderer renderer) throws ToolException {
        this(file, shadow, fit, renderer, false);
    }

    GlScene(ModelFile file, boolean shadow, float[] fit, GlesRenderer renderer, boolean gpuSkinning)
            throws ToolException {
        this(file, shadow, fit, renderer, gpuSkinning, new Textures(file.file));
    }

    /**
     * The model with the textures {@code textures} chooses per group, given to
     * the mesh as the model's ({@link GlesMesh#setModelTexture}), so that
     * meshes of its instances draw with them too.
     */
    GlScene(ModelFile file, boolean shadow, float[] fit, GlesRenderer renderer, boolean gpuSkinning, Textures textures)
            throws ToolException {
        Ms3dModel m = null;
        Md2Model d = null;
        try {
            if (file.format == ModelFile.Format.MS3D) {
                m = file.loadMs3d(new Ms3dModel.Options().normals(true).shadows(shadow));
                // As the software scene.
                if (fit != null) Ms3dScene.stretchToFit(m, fit);
                List<String> groups = Ms3dScene.groupNames(file, m.groupCount());
                textures.checkGroups(groups);
                Textures.Chosen[] chosen = new Textures.Chosen[groups.size()];
                for (int g = 0; g < chosen.length; g++) chosen[g] = textures.group(g, groups, m.textureName(g));
                mesh = gpuSkinning ? renderer.addGpuSkinned(m, null) : renderer.add(m, null);
                for (int g = 0; g < chosen.length; g++)
                    if (chosen[g] != null) mesh.setModelTexture(g, chosen[g].image);
            } else {
                Md2Model.Options options = new Md2Model.Options().normals(true).shadows(shadow)
                        .packed(file.md2.compressed).reverseNormals(true);
                if (fit != null) options.fitSize(fit[0], fit[1]);
                d = file.loadMd2(options);
                textures.checkGroups(Collections.singletonList(file.stem()));
                Textures.Chosen skin = textures.skin(d.textureNames());
                mesh = gpuSkinning ? renderer.addGpuSkinned(d, null, null) : renderer.add(d, null, null);
                if (skin != null) mesh.setModelTexture(0, skin.image);
            }
        } catch (ToolException | RuntimeException e) {
            if (m != null) m.close();
            if (d != null) d.close();
            throw e;
        }
        ms3d = m;
        md2 = d;
    }

    /** The MS3D model drawn, or null for an MD2 one. */
    Ms3dModel ms3d() {
        return ms3d;
    }

    /** The MD2 model drawn, or null for an MS3D one. */
    Md2Model md2() {
        return md2;
    }

    /** Sets the frame position; the next draw fills and uploads it. */
    void setFrame(float frame) {
        if (ms3d != null) ms3d.setFrame(frame);
        else md2.setFrame(frame);
    }

    /** Sets the frame position for a time in seconds, as the model's animation plays. */
    void setTime(double seconds) {
        if (ms3d != null) ms3d.setTime(seconds);
        else md2.setAnimationTime(seconds);
    }

    @Override
    public void close() {
        mesh.close();
        if (ms3d != null) ms3d.close();
        else md2.close();
    }
}
