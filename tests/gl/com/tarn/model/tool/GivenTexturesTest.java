// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.Gles;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.desktop.OffscreenGl;
import java.util.Arrays;
import java.util.HashSet;
import java.util.Set;
import org.junit.jupiter.api.Test;

/**
 * Textures an app gives a mesh instead of the model's: for every mesh of the
 * model or for one instance's mesh, as a decoded image or as a GL texture the
 * app made, in the first context and after a loss.
 */
class GivenTexturesTest {
    /** A GL that remembers which texture names the renderer deleted. */
    static final class DeletesSeen extends ForwardingGles {
        final Set<Integer> deleted = new HashSet<>();

        DeletesSeen(Gles gl) {
            super(gl);
        }

        @Override
        public void glDeleteTextures(int n, int[] textures, int offset) {
            for (int i = 0; i < n; i++) deleted.add(textures[offset + i]);
            gl.glDeleteTextures(n, textures, offset);
        }
    }

    static TextureImage solid(int argb) {
        int[] pixels = new int[16];
        Arrays.fill(pixels, argb);
        return TextureImage.fromArgb(4, 4, pixels);
    }

    /** A texture made by the app itself, of one colour. */
    static int appTexture(Gles gl, TextureImage image) {
        int[] name = new int[1];
        gl.glGenTextures(1, name, 0);
        gl.glBindTexture(Gles.GL_TEXTURE_2D, name[0]);
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_MIN_FILTER, Gles.GL_NEAREST);
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_MAG_FILTER, Gles.GL_NEAREST);
        image.rgba.position(0);
        gl.glTexImage2D(Gles.GL_TEXTURE_2D, 0, Gles.GL_RGBA, image.width, image.height, 0, Gles.GL_RGBA,
                Gles.GL_UNSIGNED_BYTE, image.rgba);
        gl.glBindTexture(Gles.GL_TEXTURE_2D, 0);
        return name[0];
    }

    @Test
    void givenTexturesReplaceTheModelsForTheModelOrOneInstance() throws ToolException {
        ModelFile file = ModelFile.open(GlRenderTest.SOURCE + "/samples/robot.ms3d");
        OffscreenGl context = new OffscreenGl(LostContextTest.WIDTH, LostContextTest.HEIGHT);
        DeletesSeen gl = new DeletesSeen(context.gl());
        TextureImage red = solid(0xffff0000), green = solid(0xff00ff00), blue = solid(0xff0000ff);
        try (GlesRenderer renderer = new GlesRenderer(gl); Ms3dModel model = file.loadMs3d(new Ms3dModel.Options());
                Ms3dInstance a = model.newInstance(); Ms3dInstance b = model.newInstance()) {
            GlesMesh base = renderer.add(model, new Textures(file.file).files());
            GlesMesh meshA = renderer.add(a, base), meshB = renderer.add(b, base);
            Camera camera;
            try (Scene scene = Scene.open(file, false, null)) {
                camera = Render.camera(scene, new float[] {0}, Options.parse(new String[] {"render", "--size", "240x180"}));
            }
            int[] named = LostContextTest.draw(renderer, base, context, camera);
            assertArrayEquals(named, LostContextTest.draw(renderer, meshA, context, camera), "an instance at frame 0");

            // For the model: every mesh sharing its parts, including a group that names no texture.
            assertFalse(base.textured(1));
            base.setModelTexture(0, red);
            meshA.setModelTexture(1, red);
            assertTrue(base.textured(1) && meshB.textured(1));
            int[] allRed = LostContextTest.draw(renderer, base, context, camera);
            assertFalse(Arrays.equals(named, allRed));
            assertArrayEquals(allRed, LostContextTest.draw(renderer, meshA, context, camera));

            // For one instance: its own image, or the same colour as the app's own texture.
            meshB.setTexture(0, green);
            meshB.setTexture(1, green);
            int[] greenB = LostContextTest.draw(renderer, meshB, context, camera);
            assertFalse(Arrays.equals(allRed, greenB));
            assertArrayEquals(allRed, LostContextTest.draw(renderer, meshA, context, camera), "A keeps the model's");
            meshB.setTexture(0, blue);
            meshB.setTexture(1, blue);
            int[] blueImage = LostContextTest.draw(renderer, meshB, context, camera);
            int own = appTexture(gl, blue);
            meshB.setTexture(0, own);
            meshB.setTexture(1, own);
            assertArrayEquals(blueImage, LostContextTest.draw(renderer, meshB, context, camera), "the app's texture");

            // Taken back: the instance draws the model's given texture, the model its own names.
            meshB.setTexture(0, 0);
            meshB.setTexture(1, null);
            assertArrayEquals(allRed, LostContextTest.draw(renderer, meshB, context, camera));
            meshB.setTexture(1, own);
            base.setModelTexture(0, null);
            meshA.setModelTexture(1, 0);
            assertArrayEquals(named, LostContextTest.draw(renderer, meshA, context, camera));

            // A lost context: given images are made again, the app's texture is forgotten with its context.
            base.setModelTexture(0, red);
            meshB.setTexture(0, blue);
            int[] before = LostContextTest.draw(renderer, meshB, context, camera);
            int[] redA = LostContextTest.draw(renderer, meshA, context, camera);
            context.close();
            context = new OffscreenGl(LostContextTest.WIDTH, LostContextTest.HEIGHT);
            gl.gl = context.gl();
            renderer.rebuild();
            assertArrayEquals(redA, LostContextTest.draw(renderer, meshA, context, camera), "rebuilt");
            assertFalse(Arrays.equals(before, LostContextTest.draw(renderer, meshB, context, camera)), "group 1 forgot");
            meshB.setTexture(1, blue);
            assertArrayEquals(before, LostContextTest.draw(renderer, meshB, context, camera), "rebuilt instance");

            assertThrows(IndexOutOfBoundsException.class, () -> base.setTexture(3, red));
            assertThrows(IndexOutOfBoundsException.class, () -> base.setModelTexture(-1, 0));
            int appNow = appTexture(gl, green);
            meshA.setTexture(0, appNow);
            gl.deleted.clear();
            meshA.close();
            meshB.close();
            base.close();
            assertFalse(gl.deleted.contains(appNow), "the app's texture was deleted");
            assertThrows(IllegalStateException.class, () -> base.setTexture(0, red));
        } finally {
            context.close();
        }
    }
}
