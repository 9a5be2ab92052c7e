// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Model;
import com.tarn.model.ModelFormatException;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;

/**
 * The model that {@code render --gl} draws: loaded through the Java layer
 * ({@link Ms3dModel}, {@link Md2Model}) with the options that match the
 * software path's scene, and put on the GPU with {@link GlesRenderer#add}.
 * Posing only sets the frame: the renderer fills the model when it draws.
 */
final class GlScene implements AutoCloseable {
    private final Ms3dModel ms3d;
    private final Md2Model md2;
    final GlesMesh mesh;

    GlScene(ModelFile file, boolean shadow, float[] fit, GlesRenderer renderer) throws ToolException {
        Textures textures = new Textures(file.file);
        Ms3dModel m = null;
        Md2Model d = null;
        try {
            if (file.format == ModelFile.Format.MS3D) {
                m = Ms3dModel.load(file.data, new Ms3dModel.Options().normals(true).shadows(shadow));
                if (fit != null) {
                    // As the software scene: stretch the box of the pose at load to the fit size.
                    float[] min = m.boundsMin(), max = m.boundsMax();
                    m.setScale(max[0] > min[0] ? fit[0] / (max[0] - min[0]) : 1,
                            max[1] > min[1] ? fit[1] / (max[1] - min[1]) : 1);
                }
                mesh = renderer.add(m, textures.files());
            } else {
                Md2Model.Options options = new Md2Model.Options().normals(true).shadows(shadow)
                        .packed(file.md2.compressed).reverseNormals(true);
                if (fit != null) options.fitSize(fit[0], fit[1]);
                d = Md2Model.load(file.data, options);
                mesh = renderer.add(d, textures.files(), file.stem() + ".png");
            }
        } catch (ModelFormatException e) {
            throw ToolException.input(file.name + ": " + e.getMessage());
        } catch (RuntimeException e) {
            if (m != null) m.close();
            if (d != null) d.close();
            throw e;
        }
        ms3d = m;
        md2 = d;
    }

    /** Sets the frame position; the next draw fills and uploads it. */
    void setFrame(float frame) {
        if (ms3d != null) ms3d.setFrame(frame);
        else md2.setFrame(frame);
    }

    /** Sets the frame position for a time in seconds, as the model's animation plays. */
    void setTime(double seconds) {
        if (ms3d != null) ms3d.setTime(seconds);
        else md2.setTime(seconds);
    }

    @Override
    public void close() {
        mesh.close();
        if (ms3d != null) ms3d.close();
        else md2.close();
    }
}
