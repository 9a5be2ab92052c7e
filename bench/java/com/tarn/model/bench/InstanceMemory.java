// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.bench;

import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dModel;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Many characters of one file from Java, as an app makes them: COUNT loads of
 * the file ("loads"), or one load and COUNT instances ("instances"), each
 * character posed at its own time and filled. Prints the time it took and
 * what the process's resident set grew by, with every character alive. Run
 * each way in a fresh JVM (bench/instances-java.sh does).
 *
 * <p>"create" times, once the code is warm, the median of COUNT loads (load +
 * close) against the median of COUNT instances (newInstance + close), and of
 * what an instance cannot do without: allocating (and so clearing) the direct
 * memory of its own streams, which a load allocates for the model too.
 *
 * usage: InstanceMemory loads|instances|create COUNT FILE   (.md2 files load as MD2, others as MS3D)
 */
public final class InstanceMemory {
    private InstanceMemory() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 3 || !(args[0].equals("loads") || args[0].equals("instances") || args[0].equals("create"))) {
            System.err.println("usage: InstanceMemory loads|instances|create COUNT FILE");
            System.exit(2);
        }
        boolean loads = args[0].equals("loads");
        int count = Integer.parseInt(args[1]);
        byte[] file = Files.readAllBytes(Path.of(args[2]));
        boolean md2 = args[2].endsWith(".md2");
        if (args[0].equals("create")) {
            creation(Path.of(args[2]).getFileName().toString(), file, md2, count);
            return;
        }
        // The classes and the library are loaded, and the file read, before the
        // count starts; a refused load does it without leaving freed memory
        // behind for the first character to reuse.
        try {
            if (md2) Md2Model.load(new byte[8]).close();
            else Ms3dModel.load(new byte[8]).close();
        } catch (com.tarn.model.ModelFormatException expected) {
            // refused, as meant
        }
        System.gc();
        long rss = residentKiB();
        long start = System.nanoTime();
        List<AutoCloseable> alive = new ArrayList<>();
        if (md2) {
            Md2Model shared = loads ? null : Md2Model.load(file);
            if (shared != null) alive.add(shared);
            for (int i = 0; i < count; i++) {
                if (loads) {
                    Md2Model m = Md2Model.load(file);
                    m.setAnimationTime(0.1 * i);
                    m.fill();
                    alive.add(m);
                } else {
                    com.tarn.model.Md2Instance in = shared.newInstance();
                    in.setAnimationTime(0.1 * i);
                    in.fill();
                    alive.add(in);
                }
            }
        } else {
            Ms3dModel shared = loads ? null : Ms3dModel.load(file);
            if (shared != null) alive.add(shared);
            for (int i = 0; i < count; i++) {
                if (loads) {
                    Ms3dModel m = Ms3dModel.load(file);
                    m.setTime(0.1 * i);
                    m.fill();
                    alive.add(m);
                } else {
                    com.tarn.model.Ms3dInstance in = shared.newInstance();
                    in.setTime(0.1 * i);
                    in.fill();
                    alive.add(in);
                }
            }
        }
        double ms = (System.nanoTime() - start) / 1e6;
        long grew = residentKiB() - rss;
        System.out.printf("%s %s x%d: %.1f ms, resident set +%d KiB%n", Path.of(args[2]).getFileName(),
                loads ? "loads" : "instances (one load)", count, ms, grew);
        for (AutoCloseable c : alive) {
            try {
                c.close();
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }
    }

    interface Step {
        void run() throws Exception;
    }

    static double medianMicros(int runs, Step step) throws Exception {
        double[] t = new double[runs];
        for (int i = 0; i < runs; i++) {
            long start = System.nanoTime();
            step.run();
            t[i] = (System.nanoTime() - start) / 1e3;
        }
        java.util.Arrays.sort(t);
        return t[runs / 2];
    }

    /** The floats of the streams an instance of the model fills for itself. */
    static int streamFloats(Object model) {
        if (model instanceof Md2Model) {
            Md2Model m = (Md2Model) model;
            Md2Model.Options o = m.options();
            boolean back = o.normals() && o.backNormals();
            return (9 + (o.normals() ? 9 : 0) + (back ? 9 : 0) + (o.shadows() ? 21 : 0)) * m.triangleCount();
        }
        Ms3dModel m = (Ms3dModel) model;
        Ms3dModel.Options o = m.options();
        return (9 + (o.normals() ? 9 : 0) + (o.shadows() ? 21 : 0)) * m.triangleCount();
    }

    static void creation(String name, byte[] file, boolean md2, int count) throws Exception {
        Step load = md2 ? () -> Md2Model.load(file).close() : () -> Ms3dModel.load(file).close();
        AutoCloseable model = md2 ? Md2Model.load(file) : Ms3dModel.load(file);
        Step instance = md2 ? () -> ((Md2Model) model).newInstance().close()
                            : () -> ((Ms3dModel) model).newInstance().close();
        int floats = streamFloats(model);
        Step buffers = () -> com.tarn.model.ms3d.MsModel.newFloatBuffer(floats);
        for (int i = 0; i < 200; i++) {
            load.run();
            instance.run();
            buffers.run();
        }
        double loadMicros = medianMicros(count, load);
        double instanceMicros = medianMicros(count, instance);
        double bufferMicros = medianMicros(count, buffers);
        model.close();
        System.out.printf("%s creation, warm (median of %d): load %.1f us, newInstance %.1f us (%.2f %% of a load),"
                        + " of which allocating the %d KiB of its streams %.1f us%n",
                name, count, loadMicros, instanceMicros, 100 * instanceMicros / loadMicros, floats * 4 / 1024,
                bufferMicros);
    }

    static long residentKiB() throws IOException {
        for (String line : Files.readAllLines(Path.of("/proc/self/status")))
            if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
        return -1;
    }
}
