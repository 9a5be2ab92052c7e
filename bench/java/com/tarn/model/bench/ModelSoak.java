// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.Md2Model;
import com.tarn.model.ModelFormatException;
import com.tarn.model.Ms3dModel;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

/**
 * Soak of the Java model layer: many load, animate, fill and close cycles of
 * Ms3dModel and Md2Model (one refused load in every ten), printing the
 * process's resident memory as it goes. A leak in the library or in the layer
 * shows as resident memory that keeps growing after the first samples.
 *
 * usage: ModelSoak CYCLES FILE...   (.md2 files load as MD2, others as MS3D)
 */
public final class ModelSoak {
    private ModelSoak() {}

    public static void main(String[] args) throws IOException {
        if (args.length < 2) {
            System.err.println("usage: ModelSoak CYCLES FILE...");
            System.exit(2);
        }
        int cycles = Integer.parseInt(args[0]);
        List<String> names = Arrays.asList(args).subList(1, args.length);
        byte[][] files = new byte[names.size()][];
        for (int i = 0; i < files.length; i++) files[i] = Files.readAllBytes(Path.of(names.get(i)));

        int samples = 10;
        long[] rss = new long[samples + 1];
        rss[0] = residentKiB();
        System.out.printf("%10s %12s %10s%n", "cycles", "resident KiB", "seconds");
        System.out.printf("%10d %12d %10.1f%n", 0, rss[0], 0.0);
        long start = System.nanoTime();
        long sink = 0;
        int refused = 0;
        for (int c = 1; c <= cycles; c++) {
            int f = c % files.length;
            byte[] file = files[f];
            boolean md2 = names.get(f).endsWith(".md2");
            if (c % 10 == 0) {
                // A refused load must leave nothing behind either.
                try {
                    if (md2) Md2Model.load(Arrays.copyOf(file, file.length / 2)).close();
                    else Ms3dModel.load(Arrays.copyOf(file, file.length / 2)).close();
                } catch (ModelFormatException e) {
                    refused++;
                }
            }
            if (md2) {
                try (Md2Model m = Md2Model.load(file, new Md2Model.Options().shadows(c % 2 == 0))) {
                    m.play(m.animations().get(c % m.animations().size()).name(), true);
                    m.setClipTime(c * 0.013);
                    m.fill();
                    sink += Float.floatToRawIntBits(m.positions().get(c % m.positions().capacity()));
                }
            } else {
                try (Ms3dModel m = Ms3dModel.load(file, new Ms3dModel.Options().shadows(c % 2 == 0))) {
                    m.setTime(c * 0.013);
                    m.fill();
                    if (m.groupCount() > 0 && m.positions(0).capacity() > 0)
                        sink += Float.floatToRawIntBits(m.positions(0).get(c % m.positions(0).capacity()));
                }
            }
            if (c % (cycles / samples) == 0 && c / (cycles / samples) <= samples) {
                int s = c / (cycles / samples);
                rss[s] = residentKiB();
                System.out.printf("%10d %12d %10.1f%n", c, rss[s], (System.nanoTime() - start) / 1e9);
            }
        }
        // Growth between the second sample (after warm-up) and the last.
        long growth = rss[samples] - rss[1];
        System.out.printf("refused loads: %d; resident growth after the first %d cycles: %d KiB (%.1f%%)%n",
                refused, cycles / samples, growth, 100.0 * growth / rss[1]);
        System.out.println("checksum " + sink);
    }

    /** VmRSS of this process from /proc/self/status, in KiB; -1 where there is no /proc. */
    private static long residentKiB() throws IOException {
        Path status = Path.of("/proc/self/status");
        if (!Files.exists(status)) return -1;
        for (String line : Files.readAllLines(status)) {
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        }
        return -1;
    }
}
