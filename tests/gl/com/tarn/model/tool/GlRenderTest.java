// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.model.gles.Gles;
import java.io.File;
import java.io.IOException;
import java.io.PrintWriter;
import java.io.UncheckedIOException;
import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * GlesRenderer on a real OpenGL ES pipeline (JOGL's GLES2 profile; Mesa's
 * llvmpipe under Xvfb in CI) against model-tool's software rasteriser, on the
 * same frames with the same camera, sample by sample at the rasteriser's
 * grid: the silhouettes must agree, the culled draw must show the surface
 * the depth test alone finds nearest, and the GL must report no error. With
 * the front face turned the wrong way the same check must fail.
 *
 * <p>The figures of every model are printed and appended to the file named
 * by the system property {@code model.glFigures}.
 */
class GlRenderTest {
    static final String SOURCE = System.getProperty("model.source");
    static final String SYSTEM = System.getProperty("model.system");
    static final String SHARED = System.getProperty("model.shared");
    static final int WIDTH = 400, HEIGHT = 300;

    static SwitchedGles gl;
    static GlPainter painter;

    @BeforeAll
    static void context() {
        painter = new GlPainter(WIDTH, HEIGHT, g -> gl = new SwitchedGles(g));
        figure("GL: " + painter.context.description());
    }

    @AfterAll
    static void release() {
        if (painter != null) painter.close();
    }

    static void figure(String line) {
        System.out.println(line);
        String file = System.getProperty("model.glFigures");
        if (file == null) return;
        try {
            Files.writeString(Path.of(file), line + "\n", StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** The samples, Debian's assimp-testmodels and the shared skeletal models (each may be absent). */
    static List<String> models() {
        List<String> out = new ArrayList<>();
        out.add(SOURCE + "/samples/robot.ms3d");
        out.add(SOURCE + "/samples/fish.md2");
        for (String m : new String[] {"MS3D/jeep1.ms3d", "MS3D/Wuson.ms3d", "MS3D/twospheres.ms3d",
                "MS3D/twospheres_withmats.ms3d", "MD2/faerie.md2", "MD2/sydney.md2"})
            out.add(SYSTEM + "/" + m);
        File shared = new File(SHARED, "models/ms3d");
        String[] names = shared.list((d, n) -> n.toLowerCase(Locale.ROOT).endsWith(".ms3d"));
        if (names == null || names.length == 0) out.add(shared.getPath() + "/ninja.ms3d");
        else {
            Arrays.sort(names);
            for (String n : names) out.add(shared.getPath() + "/" + n);
        }
        return out;
    }

    /** What one frame gave. */
    static final class Frame {
        double silhouette, nearest, nearestWrongFace;
        /** Mean largest channel difference between the two renders where both show the model. */
        double colour;
        int pixels;
    }

    @ParameterizedTest
    @MethodSource("models")
    void glMatchesTheSoftwareRender(String path) throws ToolException {
        assumeTrue(new File(path).isFile(), "missing " + path + ": skipped");
        ModelFile file = ModelFile.open(path);
        Options o = new Options();
        try (Scene scene = Scene.open(file, false, null); GlScene glScene = new GlScene(file, false, null, painter.renderer)) {
            // A second frame a little over a third in: not the first pose
            // again in a loop that repeats at half its length.
            float first = scene.firstFrame(), later = (float) Math.floor(first + 0.37 * (scene.lastFrame() - first));
            float[] frames = later > first ? new float[] {first, later} : new float[] {first};
            Camera camera = Render.camera(scene, frames, o);
            Rasterizer raster = new Rasterizer(WIDTH, HEIGHT);
            for (float f : frames) {
                Frame r = compare(scene, glScene, raster, camera, f);
                figure(String.format(Locale.ROOT,
                        "%s frame %s: silhouettes agree on %.2f %% of %d samples; nearest surface shown on %.2f %%"
                                + " (front face turned: %.2f %%); colours differ by %.2f levels on average",
                        file.file.getName(), Format.num(f), 100 * r.silhouette, r.pixels, 100 * r.nearest,
                        100 * r.nearestWrongFace, r.colour));
                String where = file.file.getName() + " frame " + Format.num(f);
                assertTrue(r.pixels > 1000, where + ": the model covers only " + r.pixels + " samples");
                assertTrue(r.silhouette >= 0.97, where + ": silhouettes agree on " + r.silhouette);
                assertTrue(r.nearest >= 0.99, where + ": nearest surface on " + r.nearest);
                // Lighting and texturing as the software path does them, up to the texture
                // filter (the GL's is linear, the software's nearest) and to open or
                // one-sided surfaces, which the software path draws from behind too. The
                // filter counts most on faerie2.bmp's fine wing veins (about 10 levels).
                assertTrue(r.colour <= 12, where + ": colours differ by " + r.colour + " levels on average");
                assertTrue(r.nearestWrongFace < 0.99,
                        where + ": the check passes with the wrong front face (" + r.nearestWrongFace + ")");
            }
        }
    }

    /**
     * One frame drawn four ways: software, GL culled as the renderer does,
     * GL without culling (the depth test picks the nearest surface), GL
     * culled with the wrong front face.
     */
    static Frame compare(Scene scene, GlScene glScene, Rasterizer raster, Camera camera, float frame) {
        scene.pose(frame);
        raster.render(scene.batches, camera, false);
        glScene.setFrame(frame);
        int[] culled = draw(glScene, camera, false, false);
        int[] all = draw(glScene, camera, true, false);
        int[] wrong = draw(glScene, camera, false, true);
        int bg = Rasterizer.BACKGROUND, both = 0, either = 0, silhouette = 0, same = 0, sameWrong = 0;
        long colour = 0;
        for (int i = 0; i < culled.length; i++) {
            boolean soft = raster.covered(i), hard = culled[i] != bg;
            if (soft && hard) {
                both++;
                colour += distance(raster.sample(i), culled[i]);
            }
            if (soft || hard) either++;
            if (all[i] == bg) continue;
            silhouette++;
            if (culled[i] == all[i]) same++;
            if (wrong[i] == all[i]) sameWrong++;
        }
        Frame r = new Frame();
        r.pixels = silhouette;
        r.silhouette = either == 0 ? 0 : (double) both / either;
        r.nearest = silhouette == 0 ? 0 : (double) same / silhouette;
        r.nearestWrongFace = silhouette == 0 ? 0 : (double) sameWrong / silhouette;
        r.colour = both == 0 ? 0 : (double) colour / both;
        return r;
    }

    static int[] draw(GlScene glScene, Camera camera, boolean noCulling, boolean wrongFrontFace) {
        gl.noCulling = noCulling;
        gl.wrongFrontFace = wrongFrontFace;
        try {
            painter.drawSamples(glScene.mesh, camera); // throws on a GL error
        } finally {
            gl.noCulling = false;
            gl.wrongFrontFace = false;
        }
        return painter.samples.clone();
    }

    /** The same file with a shadow: where either path shows the shadow, and how far their colours differ there. */
    @ParameterizedTest
    @MethodSource("shadowModels")
    void theShadowBlendsLikeTheSoftwareOne(String path) throws ToolException {
        assumeTrue(new File(path).isFile(), "missing " + path + ": skipped");
        ModelFile file = ModelFile.open(path);
        try (Scene scene = Scene.open(file, true, null); GlScene glScene = new GlScene(file, true, null, painter.renderer)) {
            float frame = (float) Math.floor(0.37 * scene.lastFrame());
            Camera camera = Render.camera(scene, new float[] {frame}, new Options());
            Rasterizer raster = new Rasterizer(WIDTH, HEIGHT);
            scene.pose(frame);
            raster.render(scene.batches, camera, true);
            glScene.setFrame(frame);
            int[] gpu = draw(glScene, camera, false, false);
            int bg = Rasterizer.BACKGROUND, both = 0, either = 0;
            long difference = 0;
            for (int i = 0; i < gpu.length; i++) {
                if (raster.covered(i)) continue; // the model, not its shadow
                boolean soft = shaded(raster.sample(i), bg), hard = shaded(gpu[i], bg);
                if (soft && hard) {
                    both++;
                    difference += distance(raster.sample(i), gpu[i]);
                }
                if (soft || hard) either++;
            }
            double agree = either == 0 ? 0 : (double) both / either, mean = both == 0 ? 0 : (double) difference / both;
            figure(String.format(Locale.ROOT, "%s frame %s with shadow: shadow areas agree on %.2f %% of %d samples;"
                    + " mean colour difference there %.2f levels", file.file.getName(), Format.num(frame), 100 * agree,
                    either, mean));
            assertTrue(either > 1000, "the shadow covers only " + either + " samples");
            assertTrue(agree >= 0.98, "shadow areas agree on " + agree);
            assertTrue(mean <= 2, "shadow colours differ by " + mean + " levels on average");
        }
    }

    static List<String> shadowModels() {
        return List.of(SOURCE + "/samples/robot.ms3d", SOURCE + "/samples/fish.md2", SYSTEM + "/MD2/faerie.md2",
                SHARED + "/models/ms3d/ninja.ms3d");
    }

    /** Darker than the background by more than rounding: a sample of the shadow. */
    private static boolean shaded(int rgb, int bg) {
        return distance(rgb, bg) > 3;
    }

    /** The largest channel difference of two 0xRRGGBB colours. */
    static int distance(int a, int b) {
        int d = 0;
        for (int shift = 0; shift <= 16; shift += 8) d = Math.max(d, Math.abs(((a >> shift) & 0xff) - ((b >> shift) & 0xff)));
        return d;
    }

    /**
     * Buffer objects change only when the fill wrote, each upload into fresh
     * storage, and a frame (pose by time, fill, upload, draw) allocates
     * nothing on the Java side.
     */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void framesUploadOnlyNewGeometryAndAllocateNothing(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        try (Scene scene = Scene.open(file, true, null); GlScene glScene = new GlScene(file, true, null, painter.renderer)) {
            Camera camera = Render.camera(scene, new float[] {0}, new Options());
            float[] matrix = new float[16];
            GlPainter.viewProjection(camera, matrix);
            com.tarn.model.gles.GlesRenderer r = painter.renderer;
            r.setViewProjection(matrix, 0);
            r.setLight(0.3f, 1, 0.5f);
            glScene.setFrame(3);
            r.draw(glScene.mesh);
            int calls = gl.subDataCalls, orphans = gl.orphanCalls, uploads = glScene.mesh.uploads();
            r.draw(glScene.mesh);
            assertEquals(calls, gl.subDataCalls, "a draw without a new pose uploaded geometry");
            assertEquals(uploads, glScene.mesh.uploads());
            glScene.setFrame(4);
            r.draw(glScene.mesh);
            assertTrue(gl.subDataCalls > calls, "the new pose was not uploaded");
            assertEquals(gl.subDataCalls - calls, gl.orphanCalls - orphans, "uploads into storage the GPU may still read");
            assertEquals(uploads + 1, glScene.mesh.uploads());

            com.sun.management.ThreadMXBean threads = (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
            long thread = Thread.currentThread().getId();
            // The first passes warm up (class loading, compilation). On a busy
            // machine the compiler may not yet have removed the temporaries of
            // the interpreted code by the fourth pass, so up to twelve passes
            // are run and the quietest is judged: an allocation the frame path
            // itself makes shows in every pass.
            long fewest = Long.MAX_VALUE;
            for (int pass = 0; pass < 12 && fewest != 0; pass++) {
                long before = threads.getThreadAllocatedBytes(thread);
                for (int i = 0; i < 200; i++) {
                    glScene.setTime(i / 60.0);
                    r.beginFrame(painter.context.width, painter.context.height, 1, 1, 1);
                    r.draw(glScene.mesh);
                }
                long bytes = threads.getThreadAllocatedBytes(thread) - before;
                if (pass >= 3) fewest = Math.min(fewest, bytes);
            }
            figure(file.file.getName() + ": 200 frames (setTime, fill, upload, draw) allocated " + fewest + " bytes");
            assertEquals(0, fewest, "bytes allocated by 200 frames, in the quietest of the passes after warm-up");
            assertEquals(Gles.GL_NO_ERROR, painter.context.gl().glGetError());
        }
    }

    /** An MD2 pose uploads positions, normals and shadow positions; the shadow colours only after their settings change. */
    @Test
    void md2ShadowColoursAreUploadedOnlyWhenTheirSettingsChange() throws ToolException {
        ModelFile file = ModelFile.open(SOURCE + "/samples/fish.md2");
        try (GlScene glScene = new GlScene(file, true, null, painter.renderer)) {
            com.tarn.model.gles.GlesRenderer r = painter.renderer;
            long triangles = glScene.md2().triangleCount(), pose = 3 * 36 * triangles, colours = 48 * triangles;
            glScene.setFrame(3);
            r.draw(glScene.mesh);
            long before = gl.subDataBytes;
            glScene.setFrame(4);
            r.draw(glScene.mesh);
            assertEquals(pose, gl.subDataBytes - before, "bytes uploaded for a new pose");
            before = gl.subDataBytes;
            glScene.md2().setShadowHeight(0.3f);
            r.draw(glScene.mesh);
            assertEquals(pose + colours, gl.subDataBytes - before, "bytes uploaded after a shadow setting changed");
            figure(String.format(Locale.ROOT, "%s: a new pose uploads %d bytes; after a shadow setting changed %d"
                    + " (the shadow colours, %.0f %% more)", file.file.getName(), pose, pose + colours,
                    100.0 * colours / pose));
            assertEquals(Gles.GL_NO_ERROR, painter.context.gl().glGetError());
        }
    }

    static List<String> sampleModels() {
        return List.of(SOURCE + "/samples/robot.ms3d", SOURCE + "/samples/fish.md2");
    }

    /** Textures named by the groups' materials are found beside the model and drawn. */
    @Test
    void materialTexturesAreDrawn() throws ToolException {
        try (GlScene glScene = new GlScene(ModelFile.open(SOURCE + "/samples/robot.ms3d"), false, null, painter.renderer)) {
            assertTrue(glScene.mesh.textured(0), "robot.ms3d's robot.bmp was not drawn");
        }
        try (GlScene glScene = new GlScene(ModelFile.open(SOURCE + "/samples/fish.md2"), false, null, painter.renderer)) {
            assertTrue(glScene.mesh.textured(0), "fish.md2's skin fish.bmp was not drawn");
        }
        String jeep = SYSTEM + "/MS3D/jeep1.ms3d";
        assumeTrue(new File(jeep).isFile(), "missing " + jeep + ": skipped");
        try (GlScene glScene = new GlScene(ModelFile.open(jeep), false, null, painter.renderer)) {
            assertTrue(glScene.mesh.textured(0), "jeep1.ms3d's texture was not drawn");
        }
    }

    /**
     * A model matrix places the mesh, its normals and its shadow as drawing
     * it unmoved under the view-projection times that matrix does, with the
     * light carried back into model space; a mirroring matrix turns the
     * winding (drawn unmoved, the mirrored projection needs the front face
     * turned too).
     */
    @ParameterizedTest
    @MethodSource("sampleModels")
    void aModelMatrixPlacesTheMeshAsTheCameraWouldSeeItMoved(String path) throws ToolException {
        ModelFile file = ModelFile.open(path);
        // Colours are compared without the shadow: where a mirrored surface lies on another
        // (a fin's two sides), the shadow's depth ties decide by rounding, which the two ways
        // of transforming do differently. The shadow's place is compared with it.
        try (Scene scene = Scene.open(file, true, null); GlScene plain = new GlScene(file, false, null, painter.renderer);
                GlScene shadowed = new GlScene(file, true, null, painter.renderer)) {
            float frame = (float) Math.floor(0.37 * scene.lastFrame());
            Camera camera = Render.camera(scene, new float[] {frame}, new Options());
            plain.setFrame(frame);
            shadowed.setFrame(frame);
            float[] vp = new float[16];
            GlPainter.viewProjection(camera, vp);
            double t = 0.6, u = 0.25, k = 0.8;
            double[][] turn = {{Math.cos(t), 0, Math.sin(t)}, {0, 1, 0}, {-Math.sin(t), 0, Math.cos(t)}};
            double[][] tilt = {{1, 0, 0}, {0, Math.cos(u), -Math.sin(u)}, {0, Math.sin(u), Math.cos(u)}};
            double[][] mirror = {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            double[] light = {0.3, 1, 0.5};
            for (boolean mirrored : new boolean[] {false, true}) {
                double[][] r = times(turn, tilt);
                if (mirrored) r = times(r, mirror);
                float[] model = new float[16];
                for (int row = 0; row < 3; row++)
                    for (int col = 0; col < 3; col++) model[4 * col + row] = (float) (k * r[row][col]);
                model[15] = 1;
                float[] moved = new float[16];
                for (int row = 0; row < 4; row++)
                    for (int col = 0; col < 4; col++) {
                        double sum = 0;
                        for (int i = 0; i < 4; i++) sum += (double) vp[4 * i + row] * model[4 * col + i];
                        moved[4 * col + row] = (float) sum;
                    }
                double[] back = new double[3]; // the light in model space: R transposed times the light
                for (int i = 0; i < 3; i++) back[i] = r[0][i] * light[0] + r[1][i] * light[1] + r[2][i] * light[2];
                String what = file.file.getName() + (mirrored ? " mirrored" : "");
                for (GlScene glScene : new GlScene[] {plain, shadowed}) {
                    int[] placed = drawWith(glScene, vp, model, light);
                    gl.wrongFrontFace = mirrored;
                    int[] unmoved;
                    try {
                        unmoved = drawWith(glScene, moved, null, back);
                    } finally {
                        gl.wrongFrontFace = false;
                    }
                    int bg = Rasterizer.BACKGROUND, both = 0, either = 0, far = 0;
                    for (int i = 0; i < placed.length; i++) {
                        boolean a = placed[i] != bg, b = unmoved[i] != bg;
                        if (a || b) either++;
                        if (!a || !b) continue;
                        both++;
                        if (distance(placed[i], unmoved[i]) > 3) far++;
                    }
                    assertTrue(either > 1000, what + ": the model covers " + either + " samples");
                    assertTrue(both >= 0.995 * either, what + ": the pictures cover " + both + " of " + either + " alike");
                    if (glScene == plain)
                        assertTrue(far <= 0.002 * both, what + ": " + far + " of " + both + " samples differ in colour");
                }
            }
        }
    }

    private static double[][] times(double[][] a, double[][] b) {
        double[][] out = new double[3][3];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++) out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        return out;
    }

    /** One frame with this view-projection, model matrix (null: none) and light; no GL error. */
    private static int[] drawWith(GlScene glScene, float[] vp, float[] model, double[] light) {
        com.tarn.model.gles.GlesRenderer r = painter.renderer;
        int bg = Rasterizer.BACKGROUND;
        r.beginFrame(painter.context.width, painter.context.height, ((bg >> 16) & 0xff) / 255f,
                ((bg >> 8) & 0xff) / 255f, (bg & 0xff) / 255f);
        r.setViewProjection(vp, 0);
        r.setLight((float) light[0], (float) light[1], (float) light[2]);
        if (model == null) r.draw(glScene.mesh);
        else r.draw(glScene.mesh, model, 0);
        assertEquals(Gles.GL_NO_ERROR, painter.context.gl().glGetError());
        int[] out = new int[painter.context.width * painter.context.height];
        painter.context.read(out);
        return out;
    }

    /** A texture larger than the GL takes is scaled down to its largest side, and mipmapped. */
    @Test
    void texturesBeyondTheGlsLargestSizeAreScaledDownAndMipmapped() throws ToolException {
        gl.maxTextureSize = 32;
        int mipmaps = gl.mipmaps;
        try (com.tarn.model.gles.GlesRenderer small = new com.tarn.model.gles.GlesRenderer(gl);
                GlScene glScene = new GlScene(ModelFile.open(SOURCE + "/samples/robot.ms3d"), false, null, small)) {
            assertTrue(glScene.mesh.textured(0), "robot.ms3d's 64x64 robot.bmp was not drawn");
            assertEquals(32, gl.textureWidth);
            assertEquals(32, gl.textureHeight);
            assertEquals(mipmaps + 1, gl.mipmaps);
            small.draw(glScene.mesh);
            assertEquals(Gles.GL_NO_ERROR, painter.context.gl().glGetError());
        } finally {
            gl.maxTextureSize = 0;
        }
    }

    /** {@code model-tool render --gl} writes the PNG and GIF outputs of the software path, showing the same model. */
    @Test
    void modelToolRenderGlWritesTheSameOutputs(@org.junit.jupiter.api.io.TempDir Path tmp) throws IOException {
        String robot = SOURCE + "/samples/robot.ms3d";
        java.io.ByteArrayOutputStream sink = new java.io.ByteArrayOutputStream();
        java.io.PrintStream print = new java.io.PrintStream(sink, true, java.nio.charset.StandardCharsets.UTF_8);
        try {
            assertEquals(0, ModelTool.run(new String[] {"render", robot, "--gl", "--frame", "5", "--out",
                tmp.resolve("gl.png").toString()}, print, print), sink.toString());
            assertEquals(0, ModelTool.run(new String[] {"render", robot, "--frame", "5", "--out",
                tmp.resolve("sw.png").toString()}, print, print), sink.toString());
            assertEquals(0, ModelTool.run(new String[] {"render", robot, "--gl", "--shadow", "--frames", "0:10:5",
                "--out", tmp.resolve("gl.gif").toString()}, print, print), sink.toString());
            assertEquals(0, ModelTool.run(new String[] {"render", SOURCE + "/samples/fish.md2", "--instances", "3",
                "--shadow", "--frames", "0:12:4", "--out", tmp.resolve("row.gif").toString()}, print, print),
                    sink.toString());
        } finally {
            painter.context.makeCurrent(); // model-tool made and closed a context of its own on this thread
        }
        java.awt.image.BufferedImage gpu = javax.imageio.ImageIO.read(tmp.resolve("gl.png").toFile());
        java.awt.image.BufferedImage soft = javax.imageio.ImageIO.read(tmp.resolve("sw.png").toFile());
        assertEquals(soft.getWidth(), gpu.getWidth());
        assertEquals(soft.getHeight(), gpu.getHeight());
        int both = 0, either = 0;
        for (int y = 0; y < gpu.getHeight(); y++)
            for (int x = 0; x < gpu.getWidth(); x++) {
                boolean a = (gpu.getRGB(x, y) & 0xffffff) != Rasterizer.BACKGROUND;
                boolean b = (soft.getRGB(x, y) & 0xffffff) != Rasterizer.BACKGROUND;
                if (a && b) both++;
                if (a || b) either++;
            }
        assertTrue(both >= 0.97 * either, "the pictures' silhouettes agree on " + both + " of " + either + " pixels");
        assertTrue(sink.toString().contains("3 frames 0 to 10"), sink.toString());
        assertTrue(Files.size(tmp.resolve("gl.gif")) > 1000);
        assertTrue(sink.toString().contains("4 frames 0 to 12, 400x300, 3 instances"), sink.toString());
        assertTrue(Files.size(tmp.resolve("row.gif")) > 1000);
    }
}
