// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.Test;

/**
 * Eight threads, each loading, animating, filling and closing its own models
 * round after round, with refused files and misuse mixed in. Every pose must
 * come out bit for bit as it does on one thread alone, and every misuse must
 * be refused in Java. The suite runs under -Xcheck:jni, which fails it on any
 * JNI warning.
 */
class ModelStressTest {
    private static final int THREADS = 8;
    private static final int ROUNDS = 250;

    private static final String[] FILES = {
        "MD2/faerie.md2", "MD2/sydney.md2", "MS3D/jeep1.ms3d", "MS3D/Wuson.ms3d", "MS3D/twospheres_withmats.ms3d",
    };

    /** A hash of the positions (and normals) of a model posed at a time, by format. */
    @SuppressWarnings("deprecation") // exercises the MD2 model's setTime itself
    private static long poseHash(byte[] file, boolean md2, double seconds, boolean shadows) throws IOException {
        if (md2) {
            try (Md2Model m = Md2Model.load(file, new Md2Model.Options().shadows(shadows))) {
                m.play(m.animations().get(1).name());
                m.setTime(seconds);
                m.fill();
                return hash(hash(17, m.positions()), m.normals());
            }
        }
        try (Ms3dModel m = Ms3dModel.load(file, new Ms3dModel.Options().shadows(shadows))) {
            m.setTime(seconds);
            m.fill();
            long h = 17;
            for (int g = 0; g < m.groupCount(); g++) h = hash(hash(h, m.positions(g)), m.normals(g));
            return h;
        }
    }

    private static long hash(long h, FloatBuffer b) {
        for (int i = 0; i < b.capacity(); i++) h = h * 31 + Float.floatToRawIntBits(b.get(i));
        return h;
    }

    @Test
    void eightThreadsLoadAnimateFillAndClose() throws Exception {
        List<byte[]> files = new ArrayList<>();
        for (String f : FILES) files.add(ModelFiles.system(f));
        double[] times = {0, 0.37, 1.9, 12.25};
        long[][] expected = new long[FILES.length][times.length];
        for (int f = 0; f < FILES.length; f++) {
            for (int t = 0; t < times.length; t++)
                expected[f][t] = poseHash(files.get(f), FILES[f].endsWith(".md2"), times[t], false);
        }

        CyclicBarrier start = new CyclicBarrier(THREADS);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        List<Future<Integer>> results = new ArrayList<>();
        for (int thread = 0; thread < THREADS; thread++) {
            final int id = thread;
            results.add(pool.submit(() -> {
                Random random = new Random(id);
                start.await();
                int checks = 0;
                for (int round = 0; round < ROUNDS; round++) {
                    int f = (id + round) % FILES.length;
                    boolean md2 = FILES[f].endsWith(".md2");
                    byte[] file = files.get(f);
                    int t = random.nextInt(times.length);
                    boolean shadows = random.nextBoolean();
                    assertEquals(expected[f][t], poseHash(file, md2, times[t], shadows), FILES[f] + " at " + times[t]);
                    checks++;

                    // A cut-short file is refused with a reason, whatever the thread.
                    byte[] cut = Arrays.copyOf(file, 20 + random.nextInt(40));
                    ModelFormatException e = assertThrows(ModelFormatException.class,
                            () -> (md2 ? (AutoCloseable) Md2Model.load(cut) : Ms3dModel.load(cut)).close());
                    assertEquals(ModelFormatException.Reason.TOO_SHORT, e.reason());

                    if (md2) {
                        Md2Model m = Md2Model.load(file, new Md2Model.Options().shadows(shadows).backNormals(true));
                        for (int step = 0; step < 20; step++) {
                            m.setAnimationTime(random.nextDouble() * 30);
                            m.fill();
                            if (step == 5) m.play(m.animations().get(random.nextInt(m.animations().size())).name());
                        }
                        assertThrows(IllegalArgumentException.class, () -> m.setFrame(m.frameCount()));
                        assertThrows(IllegalArgumentException.class, () -> m.play("no such animation"));
                        m.close();
                        assertThrows(IllegalStateException.class, m::fill);
                        m.close();
                    } else {
                        Ms3dModel m = Ms3dModel.load(file, new Ms3dModel.Options().shadows(shadows));
                        for (int step = 0; step < 20; step++) {
                            m.setTime(random.nextDouble() * 30);
                            m.fill();
                        }
                        assertThrows(IllegalArgumentException.class, () -> m.positions(m.groupCount()));
                        assertThrows(IllegalArgumentException.class, () -> m.setFrame(Float.NaN));
                        m.close();
                        assertThrows(IllegalStateException.class, () -> m.setTime(1));
                        m.close();
                    }
                    checks++;
                }
                return checks;
            }));
        }
        pool.shutdown();
        int total = 0;
        for (Future<Integer> r : results) total += r.get(5, TimeUnit.MINUTES);
        assertEquals(THREADS * ROUNDS * 2, total);
    }
}
