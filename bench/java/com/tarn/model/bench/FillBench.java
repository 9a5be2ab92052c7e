// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;

/**
 * Costs of the fills as a Java caller sees them, JNI transitions included.
 *
 * <p>Every figure is the median over many batches of the mean time per call
 * within a batch, after a warm-up long enough for the JIT to compile the loop.
 * A clean fill is a fill of a model whose dirt flag is clear (the call that
 * Java may make every frame); a dirty fill is set frame, set dirt flag and
 * fill, the per-frame work of an animated model.
 *
 * <p>usage: FillBench MD2_FILE MS3D_FILE [OUT]; prints "name median_ns" lines
 * to OUT (or standard output).
 */
public final class FillBench {
    private static final int WARMUP_BATCHES = 200;
    private static final int BATCHES = 301;

    private FillBench() {}

    /** One timed operation, called {@code calls} times per batch. */
    private interface Body {
        void run(int call);
    }

    private static double median(Body body, int calls) {
        double[] perCall = new double[BATCHES];
        for (int b = 0; b < WARMUP_BATCHES; ++b) {
            for (int i = 0; i < calls; ++i) body.run(i);
        }
        for (int b = 0; b < BATCHES; ++b) {
            long start = System.nanoTime();
            for (int i = 0; i < calls; ++i) body.run(i);
            perCall[b] = (System.nanoTime() - start) / (double) calls;
        }
        Arrays.sort(perCall);
        return perCall[BATCHES / 2];
    }

    public static void main(String[] args) throws IOException {
        if (args.length < 2) {
            System.err.println("usage: FillBench MD2_FILE MS3D_FILE [OUT]");
            System.exit(2);
        }
        PrintStream out = args.length > 2 ? new PrintStream(args[2], "UTF-8") : System.out;

        // MD2: the fill of positions and normals, scale 1 (bounds follow the frame).
        byte[] md2 = Files.readAllBytes(Paths.get(args[0]));
        MdModel.Config mdConfig = new MdModel.Config();
        mdConfig.enableNormal = true;
        mdConfig.scaleX = 1.0f;
        mdConfig.scaleY = 1.0f;
        long[] mdHandle = new long[1];
        if (MdModel.md2LoadModel(0, md2, mdConfig, mdHandle) != 0) throw new IllegalStateException("MD2 load failed");
        long md = mdHandle[0];
        int mdTriangles = MdModel.md2GetNumTriangles(md);
        int mdFrames = MdModel.md2GetTotalFrames(md);
        MdModel.RenderBuffer mdBuffer = new MdModel.RenderBuffer();
        mdBuffer.vertexBuffer = MdModel.newFloatBuffer(9 * mdTriangles);
        mdBuffer.normalBuffer = MdModel.newFloatBuffer(9 * mdTriangles);
        float[] mdPositions = new float[16];
        for (int j = 0; j < 16; ++j) {
            mdPositions[j] = ((j * 23 + 5) % (mdFrames - 1)) + 0.25f * (1 + j % 3);
        }
        MdModel.md2FillRenderBuffer(md, mdConfig, mdBuffer);
        double mdClean = median(i -> MdModel.md2FillRenderBuffer(md, mdConfig, mdBuffer), 10000);
        double mdDirty = median(i -> {
            MdModel.md2SetFrame(md, mdPositions[i & 15]);
            MdModel.md2SetDirtFlag(md, true);
            MdModel.md2FillRenderBuffer(md, mdConfig, mdBuffer);
        }, 1000);
        MdModel.md2ReleaseModel(md);

        // MS3D: the skinned fill with normals.
        byte[] ms3d = Files.readAllBytes(Paths.get(args[1]));
        MsModel.Config msConfig = new MsModel.Config();
        msConfig.enableNormal = true;
        msConfig.scaleX = 1.0f;
        msConfig.scaleY = 1.0f;
        long[] msHandle = new long[1];
        if (MsModel.ms3dLoadModel(ms3d.length, ms3d, msConfig, msHandle) != 0) {
            throw new IllegalStateException("MS3D load failed");
        }
        long ms = msHandle[0];
        MsModel.ms3dSetupJoints(ms);
        MsModel.RenderBuffer[] msBuffers = MsModel.newRenderBuffers(ms, true, false);
        float msLast = MsModel.ms3dGetTotalFrames(ms);
        float[] msFrames = new float[16];
        for (int j = 0; j < 16; ++j) {
            double u = (0.618034 * (j + 1)) % 1.0;
            msFrames[j] = (float) (1.0 + u * (msLast - 2.0)) + 0.37f;
        }
        MsModel.ms3dSetFrame(ms, msFrames[0]);
        MsModel.ms3dFillRenderBuffer(ms, msConfig, msBuffers);
        double msClean = median(i -> MsModel.ms3dFillRenderBuffer(ms, msConfig, msBuffers), 10000);
        double msDirty = median(i -> {
            MsModel.ms3dSetFrame(ms, msFrames[i & 15]);
            MsModel.ms3dSetDirtFlag(ms, 1);
            MsModel.ms3dFillRenderBuffer(ms, msConfig, msBuffers);
        }, 200);
        MsModel.ms3dReleaseModel(ms);

        out.printf("md2_clean_fill %.1f%n", mdClean);
        out.printf("md2_dirty_fill_faerie %.1f%n", mdDirty);
        out.printf("ms3d_clean_fill %.1f%n", msClean);
        out.printf("ms3d_dirty_fill_ninja %.1f%n", msDirty);
        out.flush();
    }
}
