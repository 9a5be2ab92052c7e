// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.sample;

import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.opengl.Matrix;
import android.os.Bundle;
import android.os.SystemClock;
import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import com.tarn.model.gles.android.AndroidGles;
import java.io.IOException;
import java.io.InputStream;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * One GLSurfaceView drawing a sample model from the assets with
 * {@link GlesRenderer} through GLES20, the calls the desktop tests make
 * through JOGL: the MD2 fish played by its animation's name ("swim"), or the
 * MS3D robot ({@code adb shell am start -n com.tarn.model.sample/.SampleActivity
 * --es model robot.ms3d}) played by time.
 *
 * <p>The model is loaded on a thread of its own, not the UI thread; the GL
 * thread clears the view until it is there. The animation's clock belongs to
 * the activity: it stands still while the activity is paused and goes on
 * where it stopped, whatever the GL contexts do. A rotation does not restart
 * the activity (the manifest's {@code configChanges}): the view only changes
 * size.
 */
public final class SampleActivity extends Activity {
    private GLSurfaceView view;
    private final AnimationClock clock = new AnimationClock();
    /** The loaded model, handed from the loading thread to the GL thread and closed by onDestroy. */
    private final ModelSlot slot = new ModelSlot();

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        String name = getIntent().getStringExtra("model");
        final String file = name != null ? name : "fish.md2";
        // The model lives in the library, not in the GL context: it is loaded
        // once and outlives the surfaces the view makes.
        Thread loader = new Thread(() -> load(file), "model loader");
        loader.start();
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(8, 8, 8, 8, 16, 0);
        // Keeps the context over a pause where the device can; rebuild() covers those that cannot.
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(new ModelRenderer());
        setContentView(view);
    }

    /** On the loading thread: reads and parses the asset, then offers it to the GL thread. */
    private void load(String file) {
        try (InputStream in = getAssets().open(file)) {
            if (file.endsWith(".md2")) {
                Md2Model md2 = Md2Model.load(in, new Md2Model.Options().shadows(true));
                md2.play("swim", true);
                slot.offer(md2, null);
            } else {
                slot.offer(null, Ms3dModel.load(in, new Ms3dModel.Options().shadows(true)));
            }
        } catch (IOException | RuntimeException | OutOfMemoryError e) {
            final String message = "cannot load " + file + ": " + e.getMessage();
            runOnUiThread(() -> setTitle(message));
        }
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.onPause();
        clock.pause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        clock.resume();
        view.onResume();
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        // onPause stopped the GL thread: nothing draws the model any more. A
        // model still loading is closed by the loader when it arrives.
        slot.close();
    }

    /** Seconds of animation played, counting only the time the activity was resumed. */
    private static final class AnimationClock {
        private long played;
        private long resumedAt = -1;

        synchronized void resume() {
            if (resumedAt < 0) resumedAt = SystemClock.uptimeMillis();
        }

        synchronized void pause() {
            if (resumedAt >= 0) played += SystemClock.uptimeMillis() - resumedAt;
            resumedAt = -1;
        }

        synchronized double seconds() {
            long now = resumedAt >= 0 ? played + SystemClock.uptimeMillis() - resumedAt : played;
            return now / 1000.0;
        }
    }

    /** The model between the loading thread, the GL thread and onDestroy. */
    private static final class ModelSlot {
        private Md2Model md2;
        private Ms3dModel ms3d;
        private boolean closed;

        synchronized void offer(Md2Model d, Ms3dModel m) {
            if (closed) {
                if (d != null) d.close();
                if (m != null) m.close();
                return;
            }
            md2 = d;
            ms3d = m;
        }

        synchronized Md2Model md2() {
            return md2;
        }

        synchronized Ms3dModel ms3d() {
            return ms3d;
        }

        synchronized void close() {
            closed = true;
            if (md2 != null) md2.close();
            if (ms3d != null) ms3d.close();
            md2 = null;
            ms3d = null;
        }
    }

    private final class ModelRenderer implements GLSurfaceView.Renderer {
        private final float[] projection = new float[16], look = new float[16], viewProjection = new float[16];
        private GlesRenderer renderer;
        private GlesMesh mesh;
        private Md2Model md2;
        private Ms3dModel ms3d;
        private int width, height;

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            // Called again with a new context after the old one was lost: the
            // renderer makes its programs, buffers and textures again in it.
            if (renderer == null) renderer = new GlesRenderer(new AndroidGles());
            else renderer.rebuild();
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int w, int h) {
            width = w;
            height = h;
            if (mesh != null) frame();
        }

        /** The mesh, once the loader has handed over the model. */
        private boolean ready() {
            if (mesh != null) return true;
            md2 = slot.md2();
            ms3d = slot.ms3d();
            if (md2 == null && ms3d == null) return false;
            // The textures are decoded here, on the GL thread, once; AssetTextures
            // keeps their size within the decoders' pixel budget.
            AssetTextures textures = new AssetTextures(getAssets(), "");
            mesh = md2 != null ? renderer.add(md2, textures, null) : renderer.add(ms3d, textures);
            frame();
            return true;
        }

        /** Frames the model's sphere in a view of the surface's shape. */
        private void frame() {
            float[] center = md2 != null ? md2.sphereCenter() : ms3d.sphereCenter();
            float radius = md2 != null ? md2.sphereRadius() : ms3d.sphereRadius();
            float distance = 3 * radius;
            Matrix.perspectiveM(projection, 0, 35, (float) width / Math.max(1, height), 0.2f * radius, 6 * radius);
            Matrix.setLookAtM(look, 0, center[0] + 0.5f * distance, center[1] + 0.3f * distance,
                    center[2] + 0.8f * distance, center[0], center[1], center[2], 0, 1, 0);
            Matrix.multiplyMM(viewProjection, 0, projection, 0, look, 0);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            renderer.beginFrame(width, height, 0.97f, 0.976f, 0.984f);
            if (!ready()) return;
            double seconds = clock.seconds();
            if (md2 != null) md2.setClipTime(seconds);
            else ms3d.setTime(seconds);
            renderer.setViewProjection(viewProjection, 0);
            renderer.setLight(-0.4f, 0.8f, 0.5f);
            renderer.draw(mesh);
        }
    }
}
