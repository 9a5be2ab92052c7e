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
 */
public final class SampleActivity extends Activity {
    private GLSurfaceView view;
    private Ms3dModel ms3d;
    private Md2Model md2;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        String name = getIntent().getStringExtra("model");
        String file = name != null ? name : "fish.md2";
        // The model lives in the library, not in the GL context: it is loaded
        // once and outlives the surfaces the view makes.
        try (InputStream in = getAssets().open(file)) {
            if (file.endsWith(".md2")) {
                md2 = Md2Model.load(in, new Md2Model.Options().shadows(true));
                md2.play("swim");
            } else {
                ms3d = Ms3dModel.load(in, new Ms3dModel.Options().shadows(true));
            }
        } catch (IOException e) {
            throw new IllegalStateException("cannot load the asset " + file, e);
        }
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(8, 8, 8, 8, 16, 0);
        view.setRenderer(new ModelRenderer());
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        // onPause stopped the GL thread: nothing draws the model any more.
        if (md2 != null) md2.close();
        if (ms3d != null) ms3d.close();
    }

    private final class ModelRenderer implements GLSurfaceView.Renderer {
        private final float[] projection = new float[16], look = new float[16], viewProjection = new float[16];
        private GlesRenderer renderer;
        private GlesMesh mesh;
        private float[] center;
        private float radius;
        private int width, height;
        private long start;

        @Override
        public void onSurfaceCreated(GL10 unused, EGLConfig config) {
            // A new surface comes with a new GL context, in which the old
            // programs, buffers and textures no longer exist: make them again.
            renderer = new GlesRenderer(new AndroidGles());
            AssetTextures textures = new AssetTextures(getAssets(), "");
            if (md2 != null) {
                mesh = renderer.add(md2, textures, null);
                center = md2.sphereCenter();
                radius = md2.sphereRadius();
            } else {
                mesh = renderer.add(ms3d, textures);
                center = ms3d.sphereCenter();
                radius = ms3d.sphereRadius();
            }
            start = SystemClock.uptimeMillis();
        }

        @Override
        public void onSurfaceChanged(GL10 unused, int w, int h) {
            width = w;
            height = h;
            float distance = 3 * radius;
            Matrix.perspectiveM(projection, 0, 35, (float) w / h, 0.2f * radius, 6 * radius);
            Matrix.setLookAtM(look, 0, center[0] + 0.5f * distance, center[1] + 0.3f * distance,
                    center[2] + 0.8f * distance, center[0], center[1], center[2], 0, 1, 0);
            Matrix.multiplyMM(viewProjection, 0, projection, 0, look, 0);
        }

        @Override
        public void onDrawFrame(GL10 unused) {
            double seconds = (SystemClock.uptimeMillis() - start) / 1000.0;
            if (md2 != null) md2.setTime(seconds);
            else ms3d.setTime(seconds);
            renderer.beginFrame(width, height, 0.97f, 0.976f, 0.984f);
            renderer.setViewProjection(viewProjection, 0);
            renderer.setLight(-0.4f, 0.8f, 0.5f);
            renderer.draw(mesh);
        }
    }
}
