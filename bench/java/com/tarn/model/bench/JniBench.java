// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.Md2Instance;
import com.tarn.model.Md2Model;
import com.tarn.model.ModelFormatException;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;

/**
 * What loads and fills cost a Java caller, JNI transitions included.
 *
 * <p>{@code warm TAG OUT MD2_FILE MS3D_FILE...}: in this JVM, after a warm-up
 * long enough for the JIT to compile the loops, the median over many batches
 * of the mean time per call of
 * <ul>
 *   <li>a clean fill (dirt flag clear: the call Java may make every frame),
 *   <li>a dirty fill (set frame, set dirt flag, fill: the per-frame work of an
 *       animated model) of every file,
 *   <li>a load and release of every file,
 *   <li>through the Java layer, the way apps call it: {@code Md2Model.load} or
 *       {@code Ms3dModel.load} then {@code close} (ready to draw: parse, joint
 *       setup, buffers, first fill), and {@code setFrame} then {@code fill},
 *       of the model and of an instance of it (whose buffers are bound once),
 * </ul>
 * the Java heap bytes allocated per dirty fill, and the growth of the resident
 * set over {@value #SOAK_LOADS} loads and releases (MS3D: with the joints set
 * up) that follow as many again (a soak). Lines are
 * "TAG.name value" appended to OUT; the caller runs this once with the
 * allocator as the JVM has it and once with glibc told to keep freed memory,
 * so that the two separate our work from the cost of touching fresh pages.
 *
 * <p>{@code first OUT FILE}: in a fresh JVM, the time of the first load of the
 * file (after one rejected load, so that class and native-method linking are
 * not counted): what an app pays for the first model it opens, first touch of
 * every page included. Line "first.load_FORMAT_NAME ns".
 */
public final class JniBench {
    private static final int WARMUP_BATCHES = 200;
    private static final int BATCHES = 301;
    private static final int SOAK_LOADS = 2000;

    private JniBench() {}

    /** One timed operation, called {@code calls} times per batch. */
    private interface Body {
        void run(int call);
    }

    private static double median(Body body, int calls, int batches) {
        double[] perCall = new double[batches];
        for (int b = 0; b < WARMUP_BATCHES; ++b) {
            for (int i = 0; i < calls; ++i) body.run(i);
        }
        for (int b = 0; b < batches; ++b) {
            long start = System.nanoTime();
            for (int i = 0; i < calls; ++i) body.run(i);
            perCall[b] = (System.nanoTime() - start) / (double) calls;
        }
        Arrays.sort(perCall);
        return perCall[batches / 2];
    }

    private static String stem(String path) {
        String name = Paths.get(path).getFileName().toString();
        int dot = name.lastIndexOf('.');
        return dot > 0 ? name.substring(0, dot) : name;
    }

    private static boolean isMd2(String path) {
        return path.toLowerCase(java.util.Locale.ROOT).endsWith(".md2");
    }

    private static MdModel.Config mdConfig() {
        MdModel.Config c = new MdModel.Config();
        c.compressed = true;
        c.enableNormal = true;
        c.scaleX = 1.0f;
        c.scaleY = 1.0f;
        return c;
    }

    private static MsModel.Config msConfig() {
        MsModel.Config c = new MsModel.Config();
        c.enableNormal = true;
        c.scaleX = 1.0f;
        c.scaleY = 1.0f;
        return c;
    }

    private static long loadMd2(byte[] bytes, MdModel.Config config) {
        long[] handle = new long[1];
        int result = MdModel.md2LoadModel(0, bytes, config, handle);
        if (result != 0) {
            MdModel.md2ReleaseModel(handle[0]);
            return 0;
        }
        return handle[0];
    }

    private static long loadMs3d(byte[] bytes, MsModel.Config config) {
        long[] handle = new long[1];
        int result = MsModel.ms3dLoadModel(bytes.length, bytes, config, handle);
        if (result != 0) {
            MsModel.ms3dReleaseModel(handle[0]);
            return 0;
        }
        return handle[0];
    }

    private static void closeMd2(byte[] bytes) {
        try {
            Md2Model.load(bytes).close();
        } catch (ModelFormatException e) {
            throw new IllegalStateException(e);
        }
    }

    private static void closeMs3d(byte[] bytes) {
        try {
            Ms3dModel.load(bytes).close();
        } catch (ModelFormatException e) {
            throw new IllegalStateException(e);
        }
    }

    /** Resident set size of this process in bytes (Linux /proc/self/statm). */
    private static long residentBytes() throws IOException {
        String[] fields = new String(Files.readAllBytes(Paths.get("/proc/self/statm")), StandardCharsets.US_ASCII)
                .trim().split("\\s+");
        return Long.parseLong(fields[1]) * 4096L;
    }

    private static long threadAllocatedBytes() {
        java.lang.management.ThreadMXBean bean = ManagementFactory.getThreadMXBean();
        if (bean instanceof com.sun.management.ThreadMXBean) {
            return ((com.sun.management.ThreadMXBean) bean).getCurrentThreadAllocatedBytes();
        }
        return -1;
    }

    /**
     * Java heap bytes this thread allocates per call of body, the cost of
     * reading the counter taken off.
     */
    private static double heapBytesPerCall(Body body, int calls) {
        threadAllocatedBytes();
        long a = threadAllocatedBytes();
        long b = threadAllocatedBytes();
        for (int i = 0; i < calls; ++i) body.run(i);
        long c = threadAllocatedBytes();
        return ((c - b) - (b - a)) / (double) calls;
    }

    private static void warm(String tag, PrintStream out, String[] files) throws IOException {
        for (String path : files) {
            byte[] bytes = Files.readAllBytes(Paths.get(path));
            String name = stem(path);
            if (isMd2(path)) {
                MdModel.Config config = mdConfig();
                double load = median(i -> MdModel.md2ReleaseModel(loadMd2(bytes, config)), 1, 101);
                out.printf("%s.load_md2_%s %.1f%n", tag, name, load);
                long md = loadMd2(bytes, config);
                if (md == 0) throw new IllegalStateException("MD2 load failed: " + path);
                int frames = MdModel.md2GetTotalFrames(md);
                MdModel.RenderBuffer buffer = new MdModel.RenderBuffer();
                int triangles = MdModel.md2GetNumTriangles(md);
                buffer.vertexBuffer = MdModel.newFloatBuffer(9 * triangles);
                buffer.normalBuffer = MdModel.newFloatBuffer(9 * triangles);
                float[] positions = new float[16];
                for (int j = 0; j < 16; ++j) {
                    positions[j] = ((j * 23 + 5) % Math.max(1, frames - 1)) + 0.25f * (1 + j % 3);
                }
                MdModel.md2FillRenderBuffer(md, config, buffer);
                out.printf("%s.md2_clean_fill_%s %.1f%n", tag, name,
                        median(i -> MdModel.md2FillRenderBuffer(md, config, buffer), 10000, BATCHES));
                Body dirty = i -> {
                    MdModel.md2SetFrame(md, positions[i & 15]);
                    MdModel.md2SetDirtFlag(md, true);
                    MdModel.md2FillRenderBuffer(md, config, buffer);
                };
                out.printf("%s.md2_dirty_fill_%s %.1f%n", tag, name, median(dirty, 1000, BATCHES));
                out.printf("%s.java_heap_bytes_per_fill_md2_%s %.2f%n", tag, name, heapBytesPerCall(dirty, 10000));
                MdModel.md2ReleaseModel(md);
                out.printf("%s.layer_ready_md2_%s %.1f%n", tag, name, median(i -> closeMd2(bytes), 1, 101));
                try (Md2Model model = Md2Model.load(bytes); Md2Instance instance = model.newInstance()) {
                    out.printf("%s.layer_dirty_fill_md2_%s %.1f%n", tag, name, median(i -> {
                        model.setFrame(positions[i & 15]);
                        model.fill();
                    }, 1000, BATCHES));
                    out.printf("%s.instance_dirty_fill_md2_%s %.1f%n", tag, name, median(i -> {
                        instance.setFrame(positions[i & 15]);
                        instance.fill();
                    }, 1000, BATCHES));
                }
                for (int i = 0; i < SOAK_LOADS / 2; ++i) MdModel.md2ReleaseModel(loadMd2(bytes, config));
                long rss = residentBytes();
                for (int i = 0; i < SOAK_LOADS; ++i) MdModel.md2ReleaseModel(loadMd2(bytes, config));
                out.printf("%s.soak_rss_growth_kb_md2_%s %.1f%n", tag, name, (residentBytes() - rss) / 1024.0);
            } else {
                MsModel.Config config = msConfig();
                double load = median(i -> MsModel.ms3dReleaseModel(loadMs3d(bytes, config)), 1, 101);
                out.printf("%s.load_ms3d_%s %.1f%n", tag, name, load);
                long ms = loadMs3d(bytes, config);
                if (ms == 0) throw new IllegalStateException("MS3D load failed: " + path);
                MsModel.ms3dSetupJoints(ms);
                MsModel.RenderBuffer[] buffers = MsModel.newRenderBuffers(ms, true, false);
                float last = MsModel.ms3dGetTotalFrames(ms);
                float[] frames = new float[16];
                for (int j = 0; j < 16; ++j) {
                    double u = (0.618034 * (j + 1)) % 1.0;
                    frames[j] = (float) (1.0 + u * (last - 2.0)) + 0.37f;
                }
                MsModel.ms3dSetFrame(ms, frames[0]);
                MsModel.ms3dFillRenderBuffer(ms, config, buffers);
                out.printf("%s.ms3d_clean_fill_%s %.1f%n", tag, name,
                        median(i -> MsModel.ms3dFillRenderBuffer(ms, config, buffers), 10000, BATCHES));
                Body dirty = i -> {
                    MsModel.ms3dSetFrame(ms, frames[i & 15]);
                    MsModel.ms3dSetDirtFlag(ms, 1);
                    MsModel.ms3dFillRenderBuffer(ms, config, buffers);
                };
                out.printf("%s.ms3d_dirty_fill_%s %.1f%n", tag, name, median(dirty, 100, BATCHES));
                out.printf("%s.java_heap_bytes_per_fill_ms3d_%s %.2f%n", tag, name, heapBytesPerCall(dirty, 2000));
                MsModel.ms3dReleaseModel(ms);
                out.printf("%s.layer_ready_ms3d_%s %.1f%n", tag, name, median(i -> closeMs3d(bytes), 1, 101));
                try (Ms3dModel model = Ms3dModel.load(bytes); Ms3dInstance instance = model.newInstance()) {
                    out.printf("%s.layer_dirty_fill_ms3d_%s %.1f%n", tag, name, median(i -> {
                        model.setFrame(frames[i & 15]);
                        model.fill();
                    }, 100, BATCHES));
                    out.printf("%s.instance_dirty_fill_ms3d_%s %.1f%n", tag, name, median(i -> {
                        instance.setFrame(frames[i & 15]);
                        instance.fill();
                    }, 100, BATCHES));
                }
                Body life = i -> {
                    long h = loadMs3d(bytes, config);
                    MsModel.ms3dSetupJoints(h);
                    MsModel.ms3dReleaseModel(h);
                };
                for (int i = 0; i < SOAK_LOADS / 2; ++i) life.run(i);
                long rss = residentBytes();
                for (int i = 0; i < SOAK_LOADS; ++i) life.run(i);
                out.printf("%s.soak_rss_growth_kb_ms3d_%s %.1f%n", tag, name, (residentBytes() - rss) / 1024.0);
            }
        }
    }

    /** One load of the file and its release; the load's time in ns. */
    private interface TimedLoad {
        long run(byte[] bytes);
    }

    private static void first(PrintStream out, String path) throws IOException {
        byte[] bytes = Files.readAllBytes(Paths.get(path));
        byte[] rejected = new byte[16];
        boolean md2 = isMd2(path);
        MdModel.Config mdConfig = mdConfig();
        MsModel.Config msConfig = msConfig();
        TimedLoad load = md2 ? b -> {
            long start = System.nanoTime();
            long h = loadMd2(b, mdConfig);
            long time = System.nanoTime() - start;
            MdModel.md2ReleaseModel(h);
            return time;
        } : b -> {
            long start = System.nanoTime();
            long h = loadMs3d(b, msConfig);
            long time = System.nanoTime() - start;
            MsModel.ms3dReleaseModel(h);
            return time;
        };
        load.run(rejected);
        out.printf("first.load_%s_%s %d%n", md2 ? "md2" : "ms3d", stem(path), load.run(bytes));
    }

    public static void main(String[] args) throws IOException {
        if (args.length >= 4 && args[0].equals("warm")) {
            try (PrintStream out = new PrintStream(Files.newOutputStream(Path.of(args[2]),
                    java.nio.file.StandardOpenOption.CREATE, java.nio.file.StandardOpenOption.APPEND), true, "UTF-8")) {
                warm(args[1], out, Arrays.copyOfRange(args, 3, args.length));
            }
        } else if (args.length == 3 && args[0].equals("first")) {
            try (PrintStream out = new PrintStream(Files.newOutputStream(Path.of(args[1]),
                    java.nio.file.StandardOpenOption.CREATE, java.nio.file.StandardOpenOption.APPEND), true, "UTF-8")) {
                first(out, args[2]);
            }
        } else {
            System.err.println("usage: JniBench warm TAG OUT MD2_OR_MS3D_FILE... | JniBench first OUT FILE");
            System.exit(2);
        }
    }
}
