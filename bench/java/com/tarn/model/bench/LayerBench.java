// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dModel;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;

/**
 * What the calls of the Java layer cost per call, in a warm JVM: the median
 * over many batches of the mean time per call, after a warm-up long enough for
 * the JIT to compile the loops. Run it against two builds of the layer (e.g.
 * before and after a change to how calls are guarded) on the same machine, one
 * after the other, to see what the change adds.
 *
 * <p>{@code LayerBench MD2_FILE MS3D_FILE}; lines "name ns":
 * <ul>
 *   <li>{@code md2_clean_fill}, {@code ms3d_clean_fill}: {@code fill()} with
 *       nothing to write (the call an app may make every frame),
 *   <li>{@code md2_set_frame}, {@code ms3d_set_frame}: {@code setFrame} to a
 *       new position (no fill),
 *   <li>{@code md2_bounds}: {@code sphereRadius()}, a query of Java state,
 *   <li>{@code ms3d_alpha_ref}: {@code alphaRef()}, a query of the native record,
 *   <li>{@code md2_dirty_fill}, {@code ms3d_dirty_fill}: {@code setFrame} then
 *       {@code fill()}, the per-frame work of an animated model.
 * </ul>
 */
public final class LayerBench {
    private static final int WARMUP_BATCHES = 200;
    private static final int BATCHES = 301;

    private LayerBench() {}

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

    private static float sink;

    // Only the 1.0 interface (frameCount() included, deprecated since), so that
    // the bench also runs against the jars of earlier releases.
    @SuppressWarnings("deprecation")
    public static void main(String[] args) throws Exception {
        try (Md2Model md2 = Md2Model.load(Files.readAllBytes(Paths.get(args[0])));
                Ms3dModel ms3d = Ms3dModel.load(Files.readAllBytes(Paths.get(args[1])))) {
            int md2Frames = md2.frameCount();
            float ms3dLast = ms3d.frameCount();
            float[] md2At = new float[16], ms3dAt = new float[16];
            for (int j = 0; j < 16; ++j) {
                md2At[j] = (j * 7 + 3) % Math.max(1, md2Frames - 1) + 0.25f * (1 + j % 3);
                ms3dAt[j] = (float) ((0.618034 * (j + 1)) % 1.0 * ms3dLast);
            }
            md2.fill();
            ms3d.fill();
            System.out.printf("md2_clean_fill %.1f%n", median(i -> md2.fill(), 10000));
            System.out.printf("ms3d_clean_fill %.1f%n", median(i -> ms3d.fill(), 10000));
            System.out.printf("md2_set_frame %.1f%n", median(i -> md2.setFrame(md2At[i & 15]), 10000));
            System.out.printf("ms3d_set_frame %.1f%n", median(i -> ms3d.setFrame(ms3dAt[i & 15]), 1000));
            System.out.printf("md2_bounds %.1f%n", median(i -> sink += md2.sphereRadius(), 10000));
            System.out.printf("ms3d_alpha_ref %.1f%n", median(i -> sink += ms3d.alphaRef(), 10000));
            System.out.printf("md2_dirty_fill %.1f%n", median(i -> {
                md2.setFrame(md2At[i & 15]);
                md2.fill();
            }, 1000));
            System.out.printf("ms3d_dirty_fill %.1f%n", median(i -> {
                ms3d.setFrame(ms3dAt[i & 15]);
                ms3d.fill();
            }, 100));
        }
        if (sink == 1.5f) System.out.println();
    }
}
