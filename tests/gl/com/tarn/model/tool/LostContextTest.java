// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.gles.Gles;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.desktop.OffscreenGl;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * A GL context lost under a renderer, as Android loses a paused
 * GLSurfaceView's: the renderer rebuilt in the new context draws what a fresh
 * one draws, and closing the objects of a lost context leaves those of the
 * current one alone.
 */
class LostContextTest {
    static final int WIDTH = 240, HEIGHT = 180;

    /** One binding for every context, as on Android: its calls go to the context current now. */
    static final class CurrentGles extends ForwardingGles {
        CurrentGles(Gles gl) {
            super(gl);
        }
    }

    @ParameterizedTest
    @MethodSource("com.tarn.model.tool.GlRenderTest#sampleModels")
    void afterALostContextEverythingIsRebuiltAndStaleObjectsDeleteNothing(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        Camera camera;
        float frame;
        try (Scene scene = Scene.open(file, true, null)) {
            frame = (float) Math.floor(0.37 * scene.lastFrame());
            Options o = new Options();
            o.width = WIDTH;
            o.height = HEIGHT;
            camera = Render.camera(scene, new float[] {frame}, o);
        }
        OffscreenGl first = new OffscreenGl(WIDTH, HEIGHT);
        CurrentGles gl = new CurrentGles(first.gl());
        GlesRenderer stale = new GlesRenderer(gl);
        GlScene old = new GlScene(file, true, null, stale);
        try {
            old.setFrame(frame);
            int[] fresh = draw(stale, old.mesh, first, camera);
            assertTrue(old.mesh.textured(0), "the sample's texture was not drawn");
            first.close(); // the context goes, with every object in it

            // The one call after a loss: the same renderer and mesh, made again from the model.
            OffscreenGl second = new OffscreenGl(WIDTH, HEIGHT);
            gl.gl = second.gl();
            // Until then nothing more is made with the programs of the lost context.
            assertThrows(IllegalStateException.class, () -> new GlScene(file, true, null, stale).close());
            stale.rebuild();
            assertArrayEquals(fresh, draw(stale, old.mesh, second, camera), "the rebuilt renderer's picture");
            assertTrue(old.mesh.textured(0), "the texture was not made again");
            second.close();

            // Or a new renderer and mesh, then the stale ones closed: their names now
            // belong to the new objects, which must survive.
            OffscreenGl third = new OffscreenGl(WIDTH, HEIGHT);
            gl.gl = third.gl();
            try (GlesRenderer renderer = new GlesRenderer(gl); GlScene scene = new GlScene(file, true, null, renderer)) {
                scene.setFrame(frame);
                old.close();
                stale.close();
                assertArrayEquals(fresh, draw(renderer, scene.mesh, third, camera), "the new renderer's picture");
            } finally {
                third.close();
            }
        } finally {
            old.close();
            stale.close();
        }
    }

    /** Draws a frame and reads it back; the GL must report no error. */
    static int[] draw(GlesRenderer renderer, GlesMesh mesh, OffscreenGl context, Camera camera) {
        float[] matrix = new float[16];
        GlPainter.viewProjection(camera, matrix);
        renderer.beginFrame(WIDTH, HEIGHT, 1, 1, 1);
        renderer.setViewProjection(matrix, 0);
        renderer.setLight(0.3f, 1, 0.5f);
        renderer.draw(mesh);
        return read(context);
    }

    /** The picture of a frame drawn on white, which must be without GL error and show over 1000 pixels of model. */
    static int[] read(OffscreenGl context) {
        assertEquals(Gles.GL_NO_ERROR, context.gl().glGetError(), "GL error");
        int[] pixels = new int[context.width * context.height];
        context.read(pixels);
        int covered = 0;
        for (int p : pixels) if (p != 0xffffff) covered++;
        assertTrue(covered > 1000, "the model covers " + covered + " pixels");
        return pixels;
    }
}
