// SPDX-License-Identifier: Apache-2.0
package com.example.msonly;

import com.tarn.model.Ms3dModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayOutputStream;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;

/**
 * An app that uses only the MS3D half of the library, as a shrinker sees it:
 * nothing here refers to MdModel or Md2Model. Loads one model, poses it at a
 * frame, fills positions and normals and prints what it got, through the
 * static natives of MsModel ("static FILE") or through Ms3dModel ("layer
 * FILE", whose loader is a native found by its JNI name). Exits with 1 when
 * the fill wrote nothing.
 */
public final class MsOnlyApp {
    private MsOnlyApp() {}

    public static void main(String[] args) throws IOException {
        byte[] file = read(args[1]);
        if (args[0].equals("layer")) {
            layer(file);
            return;
        }
        MsModel.Config config = new MsModel.Config();
        config.enableNormal = true;
        long[] handle = new long[1];
        int result = MsModel.ms3dLoadModel(file.length, file, config, handle);
        try {
            if (result != 0) throw new IOException("not an MS3D model: " + args[1]);
            MsModel.ms3dSetupJoints(handle[0]);
            MsModel.RenderBuffer[] buffers = MsModel.newRenderBuffers(handle[0], true, false);
            MsModel.ms3dSetFrame(handle[0], 2.0f);
            MsModel.ms3dSetDirtFlag(handle[0], 1);
            MsModel.ms3dFillRenderBuffer(handle[0], config, buffers);
            Totals totals = new Totals();
            for (MsModel.RenderBuffer b : buffers) {
                totals.add(b.vertexBuffer.capacity() / 9, nonZero(b.vertexBuffer), nonZero(b.normalBuffer));
            }
            totals.print("MsModel");
            if (totals.positions == 0 || totals.normals == 0) System.exit(1);
        } finally {
            MsModel.ms3dReleaseModel(handle[0]);
        }
    }

    private static void layer(byte[] file) throws IOException {
        try (Ms3dModel model = Ms3dModel.load(file, new Ms3dModel.Options().normals(true))) {
            model.setFrame(2.0f);
            model.fill();
            Totals totals = new Totals();
            for (int g = 0; g < model.groupCount(); g++) {
                totals.add(model.triangleCount(g), nonZero(model.positions(g)), nonZero(model.normals(g)));
            }
            totals.print("Ms3dModel");
            if (totals.positions == 0 || totals.normals == 0) System.exit(1);
        }
    }

    private static int nonZero(java.nio.FloatBuffer buffer) {
        int n = 0;
        for (int i = 0; i < buffer.capacity(); i++) {
            if (buffer.get(i) != 0.0f) n++;
        }
        return n;
    }

    private static byte[] read(String path) throws IOException {
        try (InputStream in = new FileInputStream(path)) {
            ByteArrayOutputStream out = new ByteArrayOutputStream();
            byte[] chunk = new byte[8192];
            for (int n; (n = in.read(chunk)) > 0; ) out.write(chunk, 0, n);
            return out.toByteArray();
        }
    }

    /** A class of the app's own, which the shrinker renames. */
    private static final class Totals {
        int triangles;
        int positions;
        int normals;

        void add(int t, int p, int n) {
            triangles += t;
            positions += p;
            normals += n;
        }

        void print(String through) {
            System.out.println(through + " filled " + triangles + " triangles: " + positions
                    + " non-zero position floats, " + normals + " non-zero normal floats");
        }
    }
}
