// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.Md2Instance;
import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.desktop.OffscreenGl;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Many instances of one model through one renderer: a row of instances at
 * their own times, each with its model matrix, draws the picture that as
 * many separately loaded models at those times and places draw, while the
 * texture is uploaded once for the whole row, in its first context and
 * after a loss.
 */
class InstancesTest {
    static final int WIDTH = 480, HEIGHT = 240, COUNT = 3;
    static final double[] TIMES = {0.1, 0.45, 0.8};

    static OffscreenGl context;
    static SwitchedGles gl;
    static GlesRenderer renderer;

    @BeforeAll
    static void context() {
        context = new OffscreenGl(WIDTH, HEIGHT);
        gl = new SwitchedGles(context.gl());
        renderer = new GlesRenderer(gl);
    }

    @AfterAll
    static void release() {
        if (renderer != null) renderer.close();
        if (context != null) context.close();
    }

    @ParameterizedTest
    @MethodSource("com.tarn.model.tool.GlRenderTest#sampleModels")
    void aRowOfInstancesDrawsWhatSeparatelyPlacedModelsDraw(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        boolean ms3d = file.format == ModelFile.Format.MS3D;
        List<AutoCloseable> open = new ArrayList<>();
        try {
            Textures textures = new Textures(file.file);
            Md2Model.Options md2Options = new Md2Model.Options().shadows(true).reverseNormals(true);
            Ms3dModel.Options ms3dOptions = new Ms3dModel.Options().shadows(true);
            // The row: one model, its mesh, and a mesh per instance.
            Object model = ms3d ? file.loadMs3d(ms3dOptions) : file.loadMd2(md2Options);
            open.add((AutoCloseable) model);
            int images = gl.textureImages;
            GlesMesh base = ms3d ? renderer.add((Ms3dModel) model, textures.files())
                    : renderer.add((Md2Model) model, textures.files(), null);
            open.add(base);
            GlesMesh[] row = new GlesMesh[COUNT];
            for (int i = 0; i < COUNT; i++) {
                Object instance = ms3d ? ((Ms3dModel) model).newInstance() : ((Md2Model) model).newInstance();
                open.add((AutoCloseable) instance);
                if (ms3d) ((Ms3dInstance) instance).setTime(TIMES[i]);
                else ((Md2Instance) instance).setAnimationTime(TIMES[i]);
                row[i] = ms3d ? renderer.add((Ms3dInstance) instance, base) : renderer.add((Md2Instance) instance, base);
                open.add(row[i]);
            }
            assertTrue(base.textured(0) && row[0].textured(0), "the sample's texture was not drawn");
            assertEquals(images + 1, gl.textureImages, "texture images uploaded for the model and its instances");
            GlRenderTest.figure(file.file.getName() + ": a model mesh and " + COUNT + " instance meshes uploaded "
                    + (gl.textureImages - images) + " texture image (" + gl.textureWidth + "x" + gl.textureHeight + ")");
            // The same row of separately loaded models.
            GlesMesh[] separate = new GlesMesh[COUNT];
            for (int i = 0; i < COUNT; i++) {
                if (ms3d) {
                    Ms3dModel m = file.loadMs3d(ms3dOptions);
                    open.add(m);
                    m.setTime(TIMES[i]);
                    separate[i] = renderer.add(m, textures.files());
                } else {
                    Md2Model m = file.loadMd2(md2Options);
                    open.add(m);
                    m.setAnimationTime(TIMES[i]);
                    separate[i] = renderer.add(m, textures.files(), null);
                }
                open.add(separate[i]);
            }
            float[] sphere = ms3d ? sphere(((Ms3dModel) model).sphereCenter(), ((Ms3dModel) model).sphereRadius())
                    : sphere(((Md2Model) model).sphereCenter(), ((Md2Model) model).sphereRadius());
            int[] instances = drawRow(row, sphere, Render.yaw(file));
            int[] models = drawRow(separate, sphere, Render.yaw(file));
            assertArrayEquals(models, instances, file.file.getName() + ": the row of instances");

            // A lost context: the row is made again, its shared texture once.
            context.close();
            context = new OffscreenGl(WIDTH, HEIGHT);
            gl.gl = context.gl();
            images = gl.textureImages;
            renderer.rebuild();
            assertEquals(images + 1 + COUNT, gl.textureImages, "texture images made again for the row and the models");
            assertArrayEquals(models, drawRow(row, sphere, Render.yaw(file)), file.file.getName() + ": the rebuilt row");

            // A mesh of another model cannot lend its parts.
            Object other = ms3d ? file.loadMs3d(ms3dOptions) : file.loadMd2(md2Options);
            open.add((AutoCloseable) other);
            Object stranger = ms3d ? ((Ms3dModel) other).newInstance() : ((Md2Model) other).newInstance();
            open.add((AutoCloseable) stranger);
            assertThrows(IllegalArgumentException.class, () -> {
                if (stranger instanceof Ms3dInstance) renderer.add((Ms3dInstance) stranger, base);
                else renderer.add((Md2Instance) stranger, base);
            });
        } finally {
            for (int i = open.size() - 1; i >= 0; i--) {
                try {
                    open.get(i).close();
                } catch (Exception e) {
                    throw new IllegalStateException(e);
                }
            }
        }
    }

    static float[] sphere(float[] center, float radius) {
        return new float[] {center[0], center[1], center[2], radius};
    }

    /** Draws the meshes side by side along x, two radii apart, with the shadow; no GL error. */
    static int[] drawRow(GlesMesh[] meshes, float[] sphere, double yaw) {
        float spacing = 2.2f * sphere[3];
        float[] framing = {sphere[0], sphere[1], sphere[2], sphere[3] + spacing * (meshes.length - 1) / 2};
        float[] vp = new float[16];
        GlPainter.viewProjection(new Camera(framing, WIDTH, HEIGHT, yaw, Render.PITCH), vp);
        renderer.beginFrame(WIDTH, HEIGHT, 1, 1, 1);
        renderer.setViewProjection(vp, 0);
        renderer.setLight(0.3f, 1, 0.5f);
        float[] model = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < meshes.length; i++) {
            model[12] = spacing * (i - (meshes.length - 1) / 2f);
            renderer.draw(meshes[i], model, 0);
        }
        return LostContextTest.read(context);
    }
}
