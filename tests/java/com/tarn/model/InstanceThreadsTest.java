// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.zip.CRC32;
import org.junit.jupiter.api.Test;

/**
 * Instances of one shared model animated on many threads at once: each
 * thread's buffers are those one thread alone gives, also while other
 * threads make and close instances of the same model.
 */
class InstanceThreadsTest {
    static final int THREADS = 8, STEPS = 60;

    /** What one animating thread does: two instances, each with its own clip and times. */
    interface Drive {
        void step(NativeInstance in, int which, int thread, int step);
    }

    static long hash(List<FloatBuffer> buffers) {
        CRC32 crc = new CRC32();
        for (FloatBuffer b : buffers) {
            for (int i = 0; i < b.capacity(); i++) {
                int v = Float.floatToRawIntBits(b.get(i));
                crc.update(v);
                crc.update(v >>> 8);
                crc.update(v >>> 16);
                crc.update(v >>> 24);
            }
        }
        return crc.getValue();
    }

    static List<FloatBuffer> buffers(NativeInstance in) {
        List<FloatBuffer> out = new ArrayList<>();
        if (in instanceof Ms3dInstance) {
            Ms3dInstance m = (Ms3dInstance) in;
            for (int g = 0; g < m.groupCount(); g++) {
                out.add(m.positions(g));
                out.add(m.normals(g));
            }
        } else {
            Md2Instance m = (Md2Instance) in;
            out.add(m.positions());
            out.add(m.normals());
        }
        return out;
    }

    /** The hashes of every step of one thread's work, made on the calling thread. */
    static long[] run(NativeModel model, Drive drive, int thread) {
        long[] hashes = new long[2 * STEPS];
        try (NativeInstance a = newInstance(model); NativeInstance b = newInstance(model)) {
            NativeInstance[] both = {a, b};
            for (int s = 0; s < STEPS; s++) {
                for (int w = 0; w < 2; w++) {
                    drive.step(both[w], w, thread, s);
                    both[w].fill();
                    hashes[2 * s + w] = hash(buffers(both[w]));
                }
            }
        }
        return hashes;
    }

    static NativeInstance newInstance(NativeModel model) {
        return model instanceof Ms3dModel ? ((Ms3dModel) model).newInstance() : ((Md2Model) model).newInstance();
    }

    static void check(NativeModel model, Drive drive) throws Exception {
        long[][] alone = new long[THREADS][];
        for (int t = 0; t < THREADS; t++) alone[t] = run(model, drive, t);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS + 2);
        AtomicBoolean stop = new AtomicBoolean();
        try {
            // Two more threads make and close instances of the model all along.
            List<Future<Integer>> churn = new ArrayList<>();
            for (int c = 0; c < 2; c++) {
                churn.add(pool.submit(() -> {
                    int made = 0;
                    while (!stop.get()) {
                        try (NativeInstance in = newInstance(model)) {
                            in.setFrame(made % 3);
                            in.fill();
                        }
                        made++;
                    }
                    return made;
                }));
            }
            List<Future<long[]>> runs = new ArrayList<>();
            for (int t = 0; t < THREADS; t++) {
                int thread = t;
                runs.add(pool.submit(() -> run(model, drive, thread)));
            }
            for (int t = 0; t < THREADS; t++) assertArrayEquals(alone[t], runs.get(t).get(), "thread " + t);
            stop.set(true);
            for (Future<Integer> f : churn) f.get();
        } finally {
            stop.set(true);
            pool.shutdown();
            assertEquals(true, pool.awaitTermination(60, TimeUnit.SECONDS));
        }
    }

    /** Thread t's instances at their own times. */
    static final Drive BY_TIME = (in, which, thread, step) -> in.setTime(0.05 * step + 0.37 * thread + 0.11 * which);

    /**
     * Thread t's instances playing clips: each its own speed, cross-fades at
     * their own steps, one of them during another fade.
     */
    static Drive playing(String[] clips) {
        return (in, which, thread, step) -> {
            int start = (thread + which) % 5;
            if (step == 0) {
                in.speed(0.5f + 0.25f * thread - which);
                in.play(clips[which]);
            } else if (step == 10 + start || step == 14 + start) {
                in.crossFade(clips[(step + which) % 2], 0.2);
            }
            in.update(1 / 60.0);
        };
    }

    @Test
    void ms3dInstancesOnEightThreadsFillWhatOneThreadFills() throws Exception {
        try (InstancePlaybackTest.Subject s = new InstancePlaybackTest.Subject("source:samples/robot.ms3d")) {
            check(s.model, BY_TIME);
            check(s.model, playing(s.clips()));
        }
    }

    @Test
    void md2InstancesOnEightThreadsFillWhatOneThreadFills() throws Exception {
        try (InstancePlaybackTest.Subject s = new InstancePlaybackTest.Subject("source:samples/fish.md2")) {
            check(s.model, BY_TIME);
            check(s.model, playing(s.clips()));
        }
    }

    @Test
    void realModelsOnEightThreads() throws Exception {
        for (String file : new String[] {"shared:models/ms3d/ninja.ms3d", "system:MD2/faerie.md2"}) {
            try (InstancePlaybackTest.Subject s = new InstancePlaybackTest.Subject(file)) {
                check(s.model, BY_TIME);
                check(s.model, playing(s.clips()));
            }
        }
    }
}
