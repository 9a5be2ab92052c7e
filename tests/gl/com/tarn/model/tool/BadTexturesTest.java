// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.Gles;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.TextureSource;
import com.tarn.model.gles.desktop.OffscreenGl;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/**
 * A texture source whose image holds fewer pixels than its size says (its
 * buffer's limit lowered) makes no texture object: the part draws in its
 * colour, as for no image, and nothing escapes from the renderer.
 */
class BadTexturesTest {
    /** A GL that counts the texture objects made. */
    static final class GensSeen extends ForwardingGles {
        int made;

        GensSeen(Gles gl) {
            super(gl);
        }

        @Override
        public void glGenTextures(int n, int[] textures, int offset) {
            made += n;
            gl.glGenTextures(n, textures, offset);
        }
    }

    /** A side × side image of one colour whose buffer ends after `bytes`. */
    static TextureImage cut(int side, int bytes) {
        int[] pixels = new int[side * side];
        Arrays.fill(pixels, 0xff00ff00);
        TextureImage image = TextureImage.fromArgb(side, side, pixels);
        image.rgba.limit(bytes);
        return image;
    }

    @Test
    void anImageShorterThanItsSizeDrawsThePartInItsColour() throws ToolException {
        ModelFile file = ModelFile.open(GlRenderTest.SOURCE + "/samples/robot.ms3d");
        OffscreenGl context = new OffscreenGl(LostContextTest.WIDTH, LostContextTest.HEIGHT);
        GensSeen gl = new GensSeen(context.gl());
        try (GlesRenderer renderer = new GlesRenderer(gl); Ms3dModel model = file.loadMs3d(new Ms3dModel.Options())) {
            Camera camera;
            try (Scene scene = Scene.open(file, false, null)) {
                camera = Render.camera(scene, new float[] {0}, Options.parse(new String[] {"render", "--size", "240x180"}));
            }
            GlesMesh none = renderer.add(model, name -> null);
            int[] colours = LostContextTest.draw(renderer, none, context, camera);
            TextureImage whole = cut(4, 4 * 4 * 4);
            GlesMesh green = renderer.add(model, name -> whole);
            assertFalse(Arrays.equals(colours, LostContextTest.draw(renderer, green, context, camera)));
            // Powers of two go to the GL as they are, other sides are scaled first: both are refused.
            for (TextureImage bad : new TextureImage[] {cut(4, 4 * 4 * 4 - 1), cut(3, 8), cut(5, 0)}) {
                gl.made = 0;
                TextureSource source = name -> bad;
                GlesMesh mesh = renderer.add(model, source);
                assertEquals(0, gl.made, bad.width + "x" + bad.height + ": a texture object was made");
                assertFalse(mesh.textured(0));
                assertArrayEquals(colours, LostContextTest.draw(renderer, mesh, context, camera));
                mesh.close();
            }
            assertEquals(4 * 4 * 4, whole.rgba.limit(), "the renderer changed the app's buffer");
        } finally {
            context.close();
        }
    }
}
