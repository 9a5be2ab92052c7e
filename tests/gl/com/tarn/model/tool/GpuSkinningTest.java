// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.model.gles.Gles;
import com.tarn.model.gles.GlesMesh;
import com.tarn.model.gles.GlesRenderer;
import java.io.File;
import java.lang.management.ManagementFactory;
import java.util.List;
import java.util.Locale;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Skinning on the GPU ({@link GlesRenderer#addGpuSkinned}) against the CPU
 * fill drawn by the same renderer: on every skeletal and MD2 file, at several
 * frames, the two pictures must show the same silhouette and the same
 * colours; a model that does not fit the GPU is filled on the CPU, and its
 * mesh says why.
 */
class GpuSkinningTest {
    static final int WIDTH = 400, HEIGHT = 300;

    /**
     * The GL as the renderer sees it here: a smaller uniform limit and a
     * binding without the calls skinning needs can be faked; buffer uploads
     * are counted.
     */
    static final class LimitedGles extends ForwardingGles {
        /** GL_MAX_VERTEX_UNIFORM_VECTORS to report; 0 reports the GL's own. */
        int uniformVectors;
        /** Behave as a binding written before glGetIntegerv and glUniform4fv. */
        boolean old;
        int subDataCalls;

        @Override
        public void glBufferSubData(int target, int offset, int size, java.nio.Buffer data) {
            subDataCalls++;
            gl.glBufferSubData(target, offset, size, data);
        }

        LimitedGles(Gles gl) {
            super(gl);
        }

        @Override
        public void glGetIntegerv(int pname, int[] params, int offset) {
            if (old) throw new UnsupportedOperationException("glGetIntegerv");
            gl.glGetIntegerv(pname, params, offset);
            if (pname == GL_MAX_VERTEX_UNIFORM_VECTORS && uniformVectors > 0) params[offset] = uniformVectors;
        }
    }

    static LimitedGles gl;
    static GlPainter painter;

    @BeforeAll
    static void context() {
        painter = new GlPainter(WIDTH, HEIGHT, g -> gl = new LimitedGles(g));
        int[] vectors = new int[1];
        gl.glGetIntegerv(Gles.GL_MAX_VERTEX_UNIFORM_VECTORS, vectors, 0);
        GlRenderTest.figure("GPU skinning on " + painter.context.description() + ": GL_MAX_VERTEX_UNIFORM_VECTORS "
                + vectors[0]);
    }

    @BeforeEach
    void current() {
        painter.context.makeCurrent(); // another test class may have made its own context current
        gl.uniformVectors = 0;
        gl.old = false;
    }

    @AfterAll
    static void release() {
        if (painter != null) painter.close();
    }

    static List<String> models() {
        return GlRenderTest.models();
    }

    static List<String> sampleModels() {
        return GlRenderTest.sampleModels();
    }

    @ParameterizedTest
    @MethodSource("models")
    void theGpuDrawsWhatTheCpuFillDraws(String path) throws ToolException {
        assumeTrue(new File(path).isFile(), "missing " + path + ": skipped");
        expectTheSamePictures(ModelFile.open(path), null, new float[] {0, 0.37f, 0.71f, 1});
    }

    /** Stretched to a size (MS3D: the scale of Ms3dModel.setScale; MD2: the fit fill's). */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void stretchedModelsAgreeToo(String path) throws ToolException {
        expectTheSamePictures(ModelFile.open(path), new float[] {60, 25}, new float[] {0.2f, 0.5f});
    }

    /**
     * Draws the file filled and GPU-skinned at the frames (shares of its
     * animation; blends between whole frames) and compares the pictures.
     */
    private static void expectTheSamePictures(ModelFile file, float[] fit, float[] shares) throws ToolException {
        try (Scene scene = Scene.open(file, false, fit);
                GlScene cpu = new GlScene(file, false, fit, painter.renderer, false);
                GlScene gpu = new GlScene(file, false, fit, painter.renderer, true)) {
            assertFalse(cpu.mesh.gpuSkinned());
            assertTrue(gpu.mesh.gpuSkinned(), file.file.getName() + ": " + gpu.mesh.skinning());
            float first = scene.firstFrame(), last = scene.lastFrame();
            float[] frames = new float[shares.length];
            for (int i = 0; i < frames.length; i++) {
                float whole = (float) Math.floor(first + shares[i] * (last - first));
                frames[i] = Math.min(last, whole + (i % 2 == 1 ? 0.5f : i % 4 == 2 ? 0.25f : 0));
            }
            Camera camera = Render.camera(scene, frames, new Options());
            for (float f : frames) {
                cpu.setFrame(f);
                int[] filled = draw(cpu.mesh, camera);
                gpu.setFrame(f);
                int[] skinned = draw(gpu.mesh, camera);
                String where = file.file.getName() + (fit != null ? " fitted" : "") + " frame " + Format.num(f) + ", "
                        + gpu.mesh.skinning();
                expectAgreement(filled, skinned, Rasterizer.BACKGROUND, where);
            }
        }
    }

    /**
     * The CPU fill's picture and the GPU's agree: silhouettes on 99.5 % of the
     * samples either covers, colours by 2 levels on average where both do.
     */
    private static void expectAgreement(int[] filled, int[] skinned, int background, String where) {
        int both = 0, either = 0;
        long colour = 0;
        for (int i = 0; i < filled.length; i++) {
            boolean a = filled[i] != background, b = skinned[i] != background;
            if (a && b) {
                both++;
                colour += GlRenderTest.distance(filled[i], skinned[i]);
            }
            if (a || b) either++;
        }
        double silhouette = either == 0 ? 0 : (double) both / either, mean = both == 0 ? 0 : (double) colour / both;
        GlRenderTest.figure(String.format(Locale.ROOT, "%s: GPU and CPU fill silhouettes agree on %.3f %% of %d"
                + " samples; colours differ by %.3f levels on average", where, 100 * silhouette, either, mean));
        assertTrue(either > 1000, where + ": the model covers only " + either + " samples");
        assertTrue(silhouette >= 0.995, where + ": silhouettes agree on " + silhouette);
        assertTrue(mean <= 2, where + ": colours differ by " + mean + " levels on average");
    }

    private static int[] draw(GlesMesh mesh, Camera camera) {
        painter.drawSamples(mesh, camera); // throws on a GL error
        return painter.samples.clone();
    }

    /**
     * After a lost context the rebuilt renderer draws the GPU-skinned mesh as
     * before (its programs and buffers made again), and a mesh placed by a
     * mirroring model matrix agrees with the filled one placed alike.
     */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void aLostContextAndAModelMatrixDrawAsTheFill(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        int w = LostContextTest.WIDTH, h = LostContextTest.HEIGHT;
        Camera camera;
        float frame;
        try (Scene scene = Scene.open(file, false, null)) {
            frame = (float) Math.floor(0.37 * scene.lastFrame()) + 0.5f;
            Options o = new Options();
            o.width = w;
            o.height = h;
            camera = Render.camera(scene, new float[] {frame}, o);
        }
        com.tarn.model.gles.desktop.OffscreenGl first = new com.tarn.model.gles.desktop.OffscreenGl(w, h);
        LostContextTest.CurrentGles current = new LostContextTest.CurrentGles(first.gl());
        GlesRenderer renderer = new GlesRenderer(current);
        GlScene gpu = new GlScene(file, false, null, renderer, true);
        try {
            assertTrue(gpu.mesh.gpuSkinned(), gpu.mesh.skinning());
            gpu.setFrame(frame);
            int[] before = LostContextTest.draw(renderer, gpu.mesh, first, camera);
            first.close();
            com.tarn.model.gles.desktop.OffscreenGl second = new com.tarn.model.gles.desktop.OffscreenGl(w, h);
            current.gl = second.gl();
            try {
                renderer.rebuild();
                assertTrue(java.util.Arrays.equals(before, LostContextTest.draw(renderer, gpu.mesh, second, camera)),
                        "the rebuilt GPU-skinned mesh's picture");
                // Turned about y, mirrored in x and moved: normals and winding follow the matrix.
                float c = 0.8f, sn = 0.6f;
                float[] model = {-c, 0, sn, 0, 0, 1, 0, 0, sn, 0, c, 0, 0.1f, 0, 0, 1};
                try (GlScene cpu = new GlScene(file, false, null, renderer, false)) {
                    cpu.setFrame(frame);
                    int[] filled = placed(renderer, cpu.mesh, second, camera, model);
                    int[] skinned = placed(renderer, gpu.mesh, second, camera, model);
                    expectAgreement(filled, skinned, 0xffffff, file.file.getName() + " placed by a mirroring matrix");
                }
            } finally {
                second.close();
            }
        } finally {
            gpu.close();
            renderer.close();
        }
    }

    private static int[] placed(GlesRenderer renderer, GlesMesh mesh, com.tarn.model.gles.desktop.OffscreenGl context,
            Camera camera, float[] model) {
        float[] matrix = new float[16];
        GlPainter.viewProjection(camera, matrix);
        renderer.beginFrame(context.width, context.height, 1, 1, 1);
        renderer.setViewProjection(matrix, 0);
        renderer.setLight(0.3f, 1, 0.5f);
        renderer.draw(mesh, model, 0);
        assertEquals(Gles.GL_NO_ERROR, context.gl().glGetError(), "GL error");
        int[] pixels = new int[context.width * context.height];
        context.read(pixels);
        return pixels;
    }

    /**
     * Instances of one model, each with its own pose and scale, skinned by
     * the GPU from the bind pose of the model's mesh, against the same
     * instances filled on the CPU.
     */
    @ParameterizedTest
    @MethodSource("instanceModels")
    void instancesDrawAsTheirFill(String path) throws ToolException, java.io.IOException {
        assumeTrue(new File(path).isFile(), "missing " + path + ": skipped");
        ModelFile file = ModelFile.open(path);
        byte[] bytes = java.nio.file.Files.readAllBytes(file.file.toPath());
        GlesRenderer r = painter.renderer;
        try (Scene scene = Scene.open(file, false, null);
                com.tarn.model.Ms3dModel model = com.tarn.model.Ms3dModel.load(bytes);
                com.tarn.model.Ms3dInstance a = model.newInstance();
                com.tarn.model.Ms3dInstance b = model.newInstance()) {
            GlesMesh gpuBase = r.addGpuSkinned(model, null);
            try (GlesMesh cpuBase = r.add(model, null);
                GlesMesh gpuA = r.addGpuSkinned(a, gpuBase);
                GlesMesh gpuB = r.addGpuSkinned(b, gpuBase);
                GlesMesh cpuA = r.add(a, cpuBase);
                    GlesMesh cpuB = r.add(b, cpuBase)) {
            assertTrue(gpuA.gpuSkinned(), gpuA.skinning());
            float last = scene.lastFrame();
            float fa = (float) Math.floor(0.3 * last) + 0.5f, fb = (float) Math.floor(0.8 * last) + 0.25f;
            Camera camera = Render.camera(scene, new float[] {fa, fb}, new Options());
            a.setFrame(fa);
            b.setFrame(fb);
            b.setScale(1.25f, 0.8f);
            for (GlesMesh[] pair : new GlesMesh[][] {{cpuA, gpuA}, {cpuB, gpuB}}) {
                int[] filled = draw(pair[0], camera), skinned = draw(pair[1], camera);
                String where = file.file.getName() + (pair[0] == cpuA ? " instance at " + fa : " scaled instance at " + fb);
                expectAgreement(filled, skinned, Rasterizer.BACKGROUND, where);
            }
            gpuBase.close();
            IllegalStateException e = org.junit.jupiter.api.Assertions.assertThrows(IllegalStateException.class,
                    () -> r.draw(gpuA));
            assertTrue(e.getMessage().contains("model's mesh"), e.getMessage());
            } finally {
                gpuBase.close();
            }
        }
    }

    static List<String> instanceModels() {
        return List.of(GlRenderTest.SOURCE + "/samples/robot.ms3d", GlRenderTest.SHARED + "/models/ms3d/ninja.ms3d");
    }

    /** A model loaded without normals is lit fully on both paths. */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void withoutNormalsTheGpuDrawsAsTheFill(String path) throws ToolException, java.io.IOException {
        ModelFile file = ModelFile.open(path);
        byte[] bytes = java.nio.file.Files.readAllBytes(file.file.toPath());
        GlesRenderer r = painter.renderer;
        try (Scene scene = Scene.open(file, false, null)) {
            float frame = (float) Math.floor(0.5 * scene.lastFrame()) + 0.5f;
            Camera camera = Render.camera(scene, new float[] {frame}, new Options());
            int[] filled, skinned;
            if (file.format == ModelFile.Format.MS3D) {
                try (com.tarn.model.Ms3dModel m = com.tarn.model.Ms3dModel.load(bytes,
                        new com.tarn.model.Ms3dModel.Options().normals(false));
                        GlesMesh cpu = r.add(m, null); GlesMesh gpu = r.addGpuSkinned(m, null)) {
                    assertTrue(gpu.gpuSkinned(), gpu.skinning());
                    m.setFrame(frame);
                    filled = draw(cpu, camera);
                    skinned = draw(gpu, camera);
                }
            } else {
                try (com.tarn.model.Md2Model m = com.tarn.model.Md2Model.load(bytes,
                        new com.tarn.model.Md2Model.Options().normals(false));
                        GlesMesh cpu = r.add(m, null, null); GlesMesh gpu = r.addGpuSkinned(m, null, null)) {
                    assertTrue(gpu.gpuSkinned(), gpu.skinning());
                    m.setFrame(frame);
                    filled = draw(cpu, camera);
                    skinned = draw(gpu, camera);
                }
            }
            expectAgreement(filled, skinned, Rasterizer.BACKGROUND, file.file.getName() + " without normals");
        }
    }

    /** {@code model-tool render --gl --gpu-skinning} says how each model is drawn and writes the picture. */
    @Test
    void modelToolDrawsThroughTheGpuPath(@org.junit.jupiter.api.io.TempDir java.nio.file.Path tmp) {
        java.io.ByteArrayOutputStream sink = new java.io.ByteArrayOutputStream();
        java.io.PrintStream print = new java.io.PrintStream(sink, true, java.nio.charset.StandardCharsets.UTF_8);
        try {
            for (String sample : new String[] {"robot.ms3d", "fish.md2"}) {
                java.nio.file.Path out = tmp.resolve(sample + ".png");
                assertEquals(0, ModelTool.run(new String[] {"render", GlRenderTest.SOURCE + "/samples/" + sample, "--gl",
                    "--gpu-skinning", "--frame", "5.5", "--out", out.toString()}, print, print), sink.toString());
                assertTrue(out.toFile().length() > 1000, out.toString());
            }
            for (String sample : new String[] {"robot.ms3d", "fish.md2"}) {
                java.nio.file.Path out = tmp.resolve("row-" + sample + ".png");
                assertEquals(0, ModelTool.run(new String[] {"render", GlRenderTest.SOURCE + "/samples/" + sample, "--gl",
                    "--gpu-skinning", "--instances", "3", "--frame", "5.5", "--out", out.toString()}, print, print),
                        sink.toString());
                assertTrue(out.toFile().length() > 1000, out.toString());
            }
            assertEquals(2, ModelTool.run(new String[] {"render", "--gpu-skinning"}, print, print), sink.toString());
        } finally {
            painter.context.makeCurrent(); // model-tool made and closed a context of its own on this thread
        }
        String said = sink.toString();
        assertTrue(said.contains("robot.ms3d: GPU skinning: a palette of 11 joints"), said);
        assertTrue(said.contains("fish.md2: GPU frame blend: 30 frames"), said);
        assertTrue(said.contains("--gpu-skinning draws through OpenGL ES: it needs --gl"), said);
    }

    /** The mesh a fresh renderer over the test's GL makes of a sample. */
    private static String skinning(String sample, boolean shadow, long frameBudget, boolean expectGpu)
            throws ToolException {
        try (GlesRenderer renderer = new GlesRenderer(gl)) {
            if (frameBudget >= 0) renderer.setGpuFrameBudget(frameBudget);
            try (GlScene scene = new GlScene(ModelFile.open(GlRenderTest.SOURCE + "/samples/" + sample), shadow, null,
                    renderer, true)) {
                String note = scene.mesh.skinning();
                assertEquals(expectGpu, scene.mesh.gpuSkinned(), note);
                return note;
            }
        }
    }

    @Test
    void whatDoesNotFitIsFilledOnTheCpuAndSaysWhy() throws ToolException {
        // The 128 vectors every OpenGL ES 2.0 device has leave room for 37 joints; robot.ms3d has 11.
        gl.uniformVectors = 128;
        String fits = skinning("robot.ms3d", false, -1, true);
        assertTrue(fits.contains("room for 37"), fits);
        gl.uniformVectors = 40;
        String note = skinning("robot.ms3d", false, -1, false);
        assertTrue(note.startsWith("CPU fill: a palette of 11 joints does not fit: GL_MAX_VERTEX_UNIFORM_VECTORS 40"
                + " leaves room for 7"), note);
        gl.uniformVectors = 0;
        assertTrue(skinning("robot.ms3d", true, -1, false).contains("shadow"));
        gl.old = true;
        assertTrue(skinning("robot.ms3d", false, -1, false).contains("no glGetIntegerv"));
        gl.old = false;

        // fish.md2: 30 frames of 318 triangles, 24 bytes per corner and frame.
        long bytes = 30L * 318 * 3 * 24;
        assertTrue(skinning("fish.md2", false, bytes, true).startsWith("GPU frame blend: 30 frames"));
        note = skinning("fish.md2", false, bytes - 1, false);
        assertTrue(note.startsWith("CPU fill: 30 frames take 0.7 MiB, more than the frame budget of 0.7 MiB"), note);
        assertTrue(skinning("fish.md2", true, -1, false).contains("shadow"));
    }

    /**
     * A GPU-skinned frame uploads no geometry and allocates nothing on the
     * Java side; the pose still reaches the picture.
     */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void gpuFramesUploadNothingAndAllocateNothing(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        try (Scene scene = Scene.open(file, false, null);
                GlScene gpu = new GlScene(file, false, null, painter.renderer, true)) {
            assertTrue(gpu.mesh.gpuSkinned(), gpu.mesh.skinning());
            Camera camera = Render.camera(scene, new float[] {0, 3}, new Options());
            gpu.setFrame(0);
            int[] first = draw(gpu.mesh, camera);
            int calls = gl.subDataCalls;
            gpu.setFrame(3);
            int[] later = draw(gpu.mesh, camera);
            assertEquals(calls, gl.subDataCalls, "a GPU-skinned frame uploaded geometry");
            assertFalse(java.util.Arrays.equals(first, later), "frames 0 and 3 look the same");
            assertEquals(0, gpu.mesh.uploads());

            com.sun.management.ThreadMXBean threads = (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
            long thread = Thread.currentThread().getId();
            GlesRenderer r = painter.renderer;
            // A frame's work allocates nothing: a pass of 200 frames allocates 0
            // bytes (work that allocated per frame would show in every pass).
            // Compilation now and then makes the thread allocate once (an
            // object it had optimised away, materialised when the compiled code
            // is left), so some passes may show a few bytes.
            int passes = 16, clean = 0;
            StringBuilder bytes = new StringBuilder();
            for (int pass = 0; pass < passes; pass++) {
                long before = threads.getThreadAllocatedBytes(thread);
                for (int i = 0; i < 200; i++) {
                    gpu.setTime(i / 60.0);
                    r.beginFrame(painter.context.width, painter.context.height, 1, 1, 1);
                    r.draw(gpu.mesh);
                }
                long allocated = threads.getThreadAllocatedBytes(thread) - before;
                if (allocated == 0) clean++;
                bytes.append(pass == 0 ? "" : ", ").append(allocated);
            }
            GlRenderTest.figure(file.file.getName() + ": " + passes + " passes of 200 GPU-skinned frames (setTime, pose,"
                    + " draw) allocated " + bytes + " bytes");
            assertTrue(clean >= passes * 3 / 4, "passes of 200 frames that allocated: " + bytes);
            assertEquals(calls, gl.subDataCalls);
            assertEquals(Gles.GL_NO_ERROR, painter.context.gl().glGetError());
        }
    }
}
