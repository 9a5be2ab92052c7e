// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.Md2Instance;
import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;

/**
 * Soak of instances: on one MS3D and one MD2 model, 4 threads keep 10
 * instances each animating (update and fill, cross-fading between clips)
 * while 2 threads create, animate, fill and close instances of the same
 * models, CYCLES creations in all; the process's resident memory is printed
 * every tenth of the run, after a garbage collection (which frees the direct
 * buffers of the closed instances). Flat figures after the first samples mean creating
 * and closing instances leaks nothing.
 *
 * usage: InstanceSoak CYCLES MS3D_FILE MD2_FILE
 */
public final class InstanceSoak {
    private InstanceSoak() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: InstanceSoak CYCLES MS3D_FILE MD2_FILE");
            System.exit(2);
        }
        int cycles = Integer.parseInt(args[0]);
        try (Ms3dModel ms3d = Ms3dModel.load(Files.readAllBytes(Path.of(args[1])));
                Md2Model md2 = Md2Model.load(Files.readAllBytes(Path.of(args[2])))) {
            int last = ms3d.lastFrame();
            ms3d.defineClip("first half", 0, last * 0.5f);
            ms3d.defineClip("second half", last * 0.5f, last);
            String[] ms3dClips = {"first half", "second half"};
            String[] md2Clips = {md2.animations().get(0).name(), md2.animations().get(md2.animations().size() - 1).name()};

            AtomicBoolean stop = new AtomicBoolean();
            AtomicLong frames = new AtomicLong(), sink = new AtomicLong();
            List<Thread> animators = new ArrayList<>();
            for (int t = 0; t < 4; t++) {
                int thread = t;
                animators.add(new Thread(() -> {
                    List<Ms3dInstance> a = new ArrayList<>();
                    List<Md2Instance> b = new ArrayList<>();
                    for (int i = 0; i < 5; i++) {
                        a.add(ms3d.newInstance());
                        b.add(md2.newInstance());
                    }
                    for (long n = 0; !stop.get(); n++) {
                        for (int i = 0; i < 5; i++) {
                            animate(a.get(i), n + i + thread, ms3dClips);
                            animate(b.get(i), n + i + thread, md2Clips);
                            sink.addAndGet(Float.floatToRawIntBits(a.get(i).positions(0).get(0)));
                        }
                        frames.incrementAndGet();
                    }
                    for (int i = 0; i < 5; i++) {
                        a.get(i).close();
                        b.get(i).close();
                    }
                }));
            }
            for (Thread t : animators) t.start();

            int samples = 10;
            long[] rss = new long[samples + 1];
            rss[0] = residentKiB();
            System.out.printf("%10s %12s %10s %14s%n", "instances", "resident KiB", "seconds", "animated frames");
            System.out.printf("%10d %12d %10.1f %14d%n", 0, rss[0], 0.0, 0);
            long start = System.nanoTime();
            AtomicLong made = new AtomicLong();
            int per = cycles / samples;
            for (int s = 1; s <= samples; s++) {
                Thread[] churn = new Thread[2];
                for (int c = 0; c < churn.length; c++) {
                    int which = c;
                    churn[c] = new Thread(() -> {
                        for (int k = which; k < per; k += 2) {
                            long n = made.incrementAndGet();
                            if (n % 2 == 0) {
                                try (Ms3dInstance in = ms3d.newInstance()) {
                                    animate(in, n, ms3dClips);
                                }
                            } else {
                                try (Md2Instance in = md2.newInstance()) {
                                    animate(in, n, md2Clips);
                                }
                            }
                        }
                    });
                    churn[c].start();
                }
                for (Thread t : churn) t.join();
                // The direct buffers of closed instances are Java's: freed when
                // the collector finds them, which a sample must not wait on.
                System.gc();
                Thread.sleep(100);
                rss[s] = residentKiB();
                System.out.printf("%10d %12d %10.1f %14d%n", made.get(), rss[s], (System.nanoTime() - start) / 1e9,
                        frames.get());
            }
            stop.set(true);
            for (Thread t : animators) t.join();
            long growth = rss[samples] - rss[1];
            System.out.printf("resident growth after the first %d instances: %d KiB (%.1f%%)%n", per, growth,
                    100.0 * growth / rss[1]);
            System.out.println("checksum " + sink.get());
        }
    }

    /** One displayed frame of an instance: a cross-fade now and then, an update and a fill. */
    static void animate(Ms3dInstance in, long n, String[] clips) {
        if (n % 40 == 0) in.crossFade(clips[(int) (n / 40 % 2)], 0.3);
        in.update(1 / 60.0);
        in.fill();
    }

    static void animate(Md2Instance in, long n, String[] clips) {
        if (n % 40 == 0) in.crossFade(clips[(int) (n / 40 % 2)], 0.3);
        in.update(1 / 60.0);
        in.fill();
    }

    static long residentKiB() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return -1;
    }
}
