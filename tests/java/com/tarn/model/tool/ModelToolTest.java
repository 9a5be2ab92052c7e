// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Iterator;
import javax.imageio.ImageIO;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** model-tool run in-process: rendering the samples, GIF output, errors. */
class ModelToolTest {
    static final String SAMPLES = System.getProperty("model.source") + "/samples";

    @TempDir
    Path tmp;

    /** What one run printed and returned. */
    static final class Result {
        int status;
        String out, err;
    }

    static Result run(String... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
        Result r = new Result();
        r.status = ModelTool.run(args, new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        r.out = out.toString(StandardCharsets.UTF_8);
        r.err = err.toString(StandardCharsets.UTF_8);
        return r;
    }

    @BeforeAll
    static void samples() {
        System.setProperty("model.samples", SAMPLES);
    }

    private static boolean isBackground(int rgb) {
        return (rgb & 0xffffff) == Rasterizer.BACKGROUND;
    }

    @ParameterizedTest
    @ValueSource(strings = {"robot.ms3d", "fish.md2"})
    void twoFramesDifferWhereTheModelMoved(String sample) throws ToolException {
        // Frames 0 and 9 through the tool's renderer, with one camera for both.
        ModelFile file = ModelFile.open(SAMPLES + "/" + sample);
        Options o = Options.parse(new String[] {"render", "--size", "240x180"});
        BufferedImage a, b;
        try (Scene scene = Scene.open(file, false, null)) {
            Camera camera = Render.camera(scene, new float[] {0, 9}, o);
            Rasterizer raster = new Rasterizer(o.width, o.height);
            scene.pose(0);
            a = raster.render(scene.batches, camera, false);
            scene.pose(9);
            b = raster.render(scene.batches, camera, false);
        }
        int changed = 0, model = 0, outside = 0;
        for (int y = 0; y < a.getHeight(); y++)
            for (int x = 0; x < a.getWidth(); x++) {
                int pa = a.getRGB(x, y), pb = b.getRGB(x, y);
                boolean inModel = !isBackground(pa) || !isBackground(pb);
                if (!isBackground(pa)) model++;
                if (pa == pb) continue;
                changed++;
                if (!inModel) outside++;
            }
        assertTrue(model > 1000, sample + " covers only " + model + " pixels");
        assertTrue(changed > model / 20, sample + ": only " + changed + " of " + model + " pixels changed");
        assertEquals(0, outside, "pixels changed where neither frame shows the model");
    }

    @ParameterizedTest
    @ValueSource(strings = {"robot.ms3d", "fish.md2"})
    void theShadowLiesBelowTheModel(String sample) throws ToolException {
        // The same posed frame rasterised with and without its shadow, through one camera.
        ModelFile file = ModelFile.open(SAMPLES + "/" + sample);
        Options o = Options.parse(new String[] {"render", "--size", "240x180", "--shadow"});
        try (Scene scene = Scene.open(file, true, null)) {
            Camera camera = Render.camera(scene, new float[] {5}, o);
            scene.pose(5);
            Rasterizer raster = new Rasterizer(o.width, o.height);
            BufferedImage plain = raster.render(scene.batches, camera, false);
            BufferedImage shaded = raster.render(scene.batches, camera, true);
            long modelRows = 0, shadowRows = 0;
            int modelCount = 0, shadowCount = 0, modelBottom = 0, shadowBottom = 0;
            for (int y = 0; y < plain.getHeight(); y++)
                for (int x = 0; x < plain.getWidth(); x++) {
                    boolean inModel = !isBackground(plain.getRGB(x, y));
                    if (inModel) {
                        modelCount++;
                        modelRows += y;
                        modelBottom = y;
                    } else if (shaded.getRGB(x, y) != plain.getRGB(x, y)) {
                        int grey = shaded.getRGB(x, y) & 0xff;
                        assertTrue(grey < (Rasterizer.BACKGROUND & 0xff), "a shadow pixel is darker than the background");
                        shadowCount++;
                        shadowRows += y;
                        shadowBottom = y;
                    }
                }
            assertTrue(shadowCount > 200, sample + ": the shadow covers only " + shadowCount + " pixels");
            double modelMean = (double) modelRows / modelCount, shadowMean = (double) shadowRows / shadowCount;
            assertTrue(shadowMean > modelMean, "shadow centre row " + shadowMean + " above model centre " + modelMean);
            assertTrue(shadowBottom > modelBottom, "shadow ends at row " + shadowBottom + ", model at " + modelBottom);
        }
    }

    @Test
    void aGifLoopsOverTheFrameRangeWithAProgressLine() throws IOException {
        File gif = tmp.resolve("robot.gif").toFile();
        Result r = run("render", SAMPLES + "/robot.ms3d", "--frames", "0:20:5", "--size", "160x120", "--shadow",
                "--out", gif.getPath());
        assertEquals(0, r.status, r.err);
        assertTrue(r.err.contains("rendering robot.ms3d"), r.err);
        assertTrue(r.out.contains("5 frames 0 to 20"), r.out);
        byte[] bytes = Files.readAllBytes(gif.toPath());
        assertTrue(new String(bytes, StandardCharsets.ISO_8859_1).contains("NETSCAPE2.0"), "no loop extension");
        try (ImageInputStream in = ImageIO.createImageInputStream(gif)) {
            Iterator<ImageReader> readers = ImageIO.getImageReaders(in);
            ImageReader reader = readers.next();
            reader.setInput(in);
            assertEquals(5, reader.getNumImages(true));
            assertEquals(160, reader.read(0).getWidth());
            reader.dispose();
        }
    }

    @Test
    void withoutAFileBothCommandsUseTheSamples() {
        Result info = run("info");
        assertEquals(0, info.status, info.err);
        assertTrue(info.out.contains("robot.ms3d") && info.out.contains("fish.md2"), info.out);
        Result render = run("render", "--frame", "3", "--size", "80x60", "--out", tmp.toString());
        assertEquals(0, render.status, render.err);
        assertTrue(new File(tmp.toFile(), "robot.png").isFile() && new File(tmp.toFile(), "fish.png").isFile(),
                render.out);
    }

    /** fish.md2 rewritten in the float variant: float texture coordinates and positions. */
    static byte[] floatVariant(byte[] standard) {
        java.nio.ByteBuffer in = java.nio.ByteBuffer.wrap(standard).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        int[] h = new int[17];
        for (int k = 0; k < 17; k++) h[k] = in.getInt();
        int skins = h[5], vertices = h[6], texCoords = h[7], triangles = h[8], frames = h[10];
        java.nio.ByteBuffer out = java.nio.ByteBuffer.allocate(68 + 64 * skins + 8 * texCoords + 12 * triangles
                + frames * (40 + 13 * vertices)).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        h[4] = 40 + 13 * vertices;
        for (int v : h) out.putInt(v);
        for (int k = 0; k < 64 * skins; k++) out.put(in.get());
        for (int k = 0; k < texCoords; k++) {
            out.putFloat(in.getShort() / (float) h[2]);
            out.putFloat(in.getShort() / (float) h[3]);
        }
        for (int k = 0; k < 12 * triangles; k++) out.put(in.get());
        for (int f = 0; f < frames; f++) {
            float[] st = new float[6];
            for (int k = 0; k < 6; k++) out.putFloat(st[k] = in.getFloat());
            for (int k = 0; k < 16; k++) out.put(in.get());
            for (int v = 0; v < vertices; v++) {
                for (int a = 0; a < 3; a++) out.putFloat(st[3 + a] + st[a] * (in.get() & 0xff));
                out.put(in.get());
            }
        }
        return out.array();
    }

    @Test
    void theFloatVariantOfAnMd2IsRecognisedAndDrawn() throws IOException, ToolException {
        byte[] standard = Files.readAllBytes(Path.of(SAMPLES, "fish.md2"));
        Path floats = tmp.resolve("fish-float.md2");
        Files.write(floats, floatVariant(standard));
        ModelFile a = ModelFile.open(SAMPLES + "/fish.md2");
        ModelFile b = ModelFile.open(floats.toString());
        assertTrue(a.md2.compressed);
        assertFalse(b.md2.compressed);
        for (int f = 0; f < a.md2.frames.size(); f++) {
            assertTrue(Arrays.equals(a.md2.frames.get(f).min, b.md2.frames.get(f).min), "frame " + f);
            assertTrue(Arrays.equals(a.md2.frames.get(f).max, b.md2.frames.get(f).max), "frame " + f);
        }
        Result info = run("info", floats.toString(), "--json");
        assertEquals(0, info.status, info.err);
        assertTrue(info.out.contains("\"variant\": \"float\""), info.out);
        Result standardInfo = run("info", SAMPLES + "/fish.md2", "--json");
        String sphere = "\"afterFill\"";
        assertEquals(standardInfo.out.substring(standardInfo.out.indexOf(sphere), standardInfo.out.indexOf("\"fileFacts\"")),
                info.out.substring(info.out.indexOf(sphere), info.out.indexOf("\"fileFacts\"")));
        File png = tmp.resolve("float.png").toFile();
        Result render = run("render", floats.toString(), "--frame", "3", "--size", "120x90", "--out", png.getPath());
        assertEquals(0, render.status, render.err);
        assertTrue(png.isFile());
    }

    /** The pixels of a PNG the tool wrote. */
    private static int[] pixels(Path png) throws IOException {
        BufferedImage image = ImageIO.read(png.toFile());
        return image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth());
    }

    /** Renders frame 0 of a model to a PNG in tmp and returns what was printed. */
    private Result renderFrame(String name, String model, String... options) {
        String[] args = new String[7 + options.length];
        String[] head = {"render", model, "--frame", "0", "--size", "160x120", "--out=" + tmp.resolve(name + ".png")};
        System.arraycopy(head, 0, args, 0, 7);
        System.arraycopy(options, 0, args, 7, options.length);
        Result r = run(args);
        assertEquals(0, r.status, r.err);
        return r;
    }

    @Test
    void textureOptionsGiveWhatTheFilesLeaveOutAndMissesArePrinted() throws IOException, ToolException {
        // The samples moved away from their images: robot.bmp and fish.bmp are missing.
        Path alone = Files.createDirectories(tmp.resolve("alone"));
        Path robot = Files.copy(Path.of(SAMPLES, "robot.ms3d"), alone.resolve("robot.ms3d"));
        Path fish = Files.copy(Path.of(SAMPLES, "fish.md2"), alone.resolve("fish.md2"));
        renderFrame("robot", SAMPLES + "/robot.ms3d");
        renderFrame("fish", SAMPLES + "/fish.md2");

        Result bare = renderFrame("robot-bare", robot.toString());
        assertTrue(bare.err.contains("robot.ms3d: group \"") && bare.err.contains(": texture \"robot.bmp\": looked for"
                + " robot.bmp (or robot as another image) beside the model and found none"), bare.err);
        assertFalse(Arrays.equals(pixels(tmp.resolve("robot.png")), pixels(tmp.resolve("robot-bare.png"))));
        // Given by group number, then by the group's name, as a path: the picture of the model beside its image.
        String groupName = ModelFile.open(robot.toString()).ms3d.groupNames.get(0);
        for (String group : new String[] {"0", groupName}) {
            Result given = renderFrame("robot-given", robot.toString(), "--texture", group + "=" + SAMPLES + "/robot.bmp");
            assertEquals("", given.err);
            assertArrayEquals(pixels(tmp.resolve("robot.png")), pixels(tmp.resolve("robot-given.png")), group);
        }

        // An MD2 whose skin is missing takes --skin, else an image beside it named like the model.
        Result skin = renderFrame("fish-skin", fish.toString(), "--skin", SAMPLES + "/fish.bmp");
        assertTrue(skin.err.contains("fish.md2: skin: texture \"fish.bmp\": looked for fish.bmp"), skin.err);
        assertArrayEquals(pixels(tmp.resolve("fish.png")), pixels(tmp.resolve("fish-skin.png")));
        Files.copy(Path.of(SAMPLES, "fish.bmp"), alone.resolve("fish-blue.bmp"));
        Result like = renderFrame("fish-like", fish.toString());
        assertTrue(like.err.contains("fish.md2: no skin it names was found; took fish-blue.bmp, named like the model"),
                like.err);
        assertArrayEquals(pixels(tmp.resolve("fish.png")), pixels(tmp.resolve("fish-like.png")));

        // A group left bare while an image beside the model is unused: the hint names it.
        Files.copy(Path.of(SAMPLES, "fish.bmp"), alone.resolve("spare.bmp"));
        Result hint = renderFrame("robot-hint", robot.toString(), "--texture", "0=" + SAMPLES + "/robot.bmp");
        assertTrue(hint.err.contains("groups have no texture; beside the model and unused: fish-blue.bmp, spare.bmp"),
                hint.err);
    }

    @Test
    void aLayerMovesOnlyTheGroupsBelowItsJoint() throws ToolException {
        // The robot's left arm (joint arm.L and below) plays frames 40-60 over the walk: the torso and head
        // groups keep the plain pose bit for bit, the limbs group changes.
        ModelFile file = ModelFile.open(SAMPLES + "/robot.ms3d");
        Options plain = Options.parse(new String[] {"render"});
        Options layered = Options.parse(new String[] {"render", "--layer", "40-60:arm.L"});
        Options added = Options.parse(new String[] {"render", "--layer", "+40-60:arm.L"});
        PrintStream quiet = new PrintStream(new ByteArrayOutputStream(), true, StandardCharsets.UTF_8);
        try (Scene a = Scene.open(file, plain, new Textures(file.file), quiet);
                Scene b = Scene.open(file, layered, new Textures(file.file), quiet);
                Scene c = Scene.open(file, added, new Textures(file.file), quiet)) {
            for (float frame : new float[] {0, 10, 30}) {
                a.pose(frame);
                b.pose(frame);
                c.pose(frame);
                assertArrayEquals(a.batches.get(0).positions, b.batches.get(0).positions, "torso, frame " + frame);
                assertArrayEquals(a.batches.get(1).positions, b.batches.get(1).positions, "head, frame " + frame);
                assertFalse(Arrays.equals(a.batches.get(2).positions, b.batches.get(2).positions), "limbs, frame " + frame);
                assertArrayEquals(a.batches.get(0).positions, c.batches.get(0).positions, "additive torso " + frame);
            }
            // An additive layer at its clip's first frame (frame 0) leaves the pose as it is.
            a.pose(0);
            c.pose(0);
            assertArrayEquals(a.batches.get(2).positions, c.batches.get(2).positions);
            c.pose(10);
            assertFalse(Arrays.equals(a.batches.get(2).positions, c.batches.get(2).positions));
        }
        Path clips = tmp.resolve("robot.txt");
        try {
            Files.writeString(clips, "41-61 Wave\n");
        } catch (IOException e) {
            throw new AssertionError(e);
        }
        Result r = run("render", SAMPLES + "/robot.ms3d", "--frames", "0:20:10", "--clips", clips.toString(), "--layer",
                "Wave:arm.L", "--layer", "+0-10:spine", "--out", tmp.resolve("wave.gif").toString());
        assertEquals(0, r.status, r.err);
        assertTrue(r.out.contains("3 frames 0 to 20, 400x300, 2 layers"), r.out);
    }

    /** A problem case: the arguments, with FILE standing for the given file, and what must be printed. */
    private void assertFails(int status, String message, String... args) {
        Result r = run(args);
        assertEquals(status, r.status, r.err);
        assertEquals("", r.out);
        String[] lines = r.err.split("\n", -1);
        assertEquals(2, lines.length, "exactly one line on stderr: " + r.err);
        assertTrue(lines[0].startsWith("model-tool: ") && lines[0].contains(message), r.err);
        assertFalse(r.err.contains("Exception") || r.err.contains("\tat "), r.err);
    }

    @Test
    void badInputGivesOneLineAndAStatus() throws IOException {
        Path text = tmp.resolve("notes.txt");
        Files.writeString(text, "these are not the vertices you are looking for");
        Path fakeMs3d = tmp.resolve("fake.ms3d");
        Files.writeString(fakeMs3d, "MS3D000000 but then nothing useful");
        byte[] robot = Files.readAllBytes(Path.of(SAMPLES, "robot.ms3d"));
        Path cutMs3d = tmp.resolve("cut.ms3d");
        Files.write(cutMs3d, Arrays.copyOf(robot, robot.length / 3));
        byte[] fish = Files.readAllBytes(Path.of(SAMPLES, "fish.md2"));
        Path cutMd2 = tmp.resolve("cut.md2");
        Files.write(cutMd2, Arrays.copyOf(fish, fish.length / 2));
        Path header = tmp.resolve("header.md2");
        Files.write(header, Arrays.copyOf(fish, 40));

        assertFails(3, "not a model", "info", text.toString());
        assertFails(3, "not an MS3D model: version", "render", fakeMs3d.toString());
        assertFails(3, "truncated: the file ends inside the triangle section", "info", cutMs3d.toString());
        assertFails(3, "truncated: the file ends inside the frame section", "render", cutMd2.toString(), "--frame", "0");
        assertFails(3, "truncated: the file ends inside the header", "info", header.toString(), "--json");
        assertFails(3, "no such file", "info", tmp.resolve("missing.md2").toString());
        assertFails(3, "frame 73 is outside the animation (frames 0 to 72)", "render", SAMPLES + "/robot.ms3d",
                "--frame", "73");
        assertFails(3, "frame -1 is outside the animation (frames 0 to 29)", "render", SAMPLES + "/fish.md2",
                "--frames", "-1:5");
        assertFails(2, "unknown option --bogus", "info", "--bogus");
        assertFails(2, "unknown option --json for render", "render", "--json");
        assertFails(2, "unknown command \"draw\"", "draw");
        assertFails(2, "--size wants WxH", "render", "--size", "big");
        assertFails(2, "--frames 9:1 ends before it starts", "render", "--frames", "9:1");
        assertFails(2, "--frame and --frames exclude each other", "render", "--frame", "1", "--frames", "1:2");
        assertFails(2, "a .png holds one frame", "render", SAMPLES + "/robot.ms3d", "--frames", "0:4",
                "--out", tmp.resolve("x.png").toString());
        assertFails(2, "must end in .png or .gif", "render", SAMPLES + "/robot.ms3d", "--out",
                tmp.resolve("x.jpg").toString());
        assertFails(2, "--instances wants a whole number from 1 to 64, not \"0\"", "render", "--instances", "0");
        assertFails(2, "--instances wants a whole number from 1 to 64, not \"2.5\"", "render", "--instances=2.5");
        assertFails(2, "--texture wants GROUP=IMAGE, not \"robot.bmp\"", "render", "--texture", "robot.bmp");
        assertFails(2, "--texture names group \"0\" twice", "render", "--texture", "0=a.png", "--texture=0=b.png");
        assertFails(2, "--texture 7=robot.bmp: robot.ms3d has no group \"7\" (its groups: 0 \"", "render",
                SAMPLES + "/robot.ms3d", "--texture", "7=robot.bmp");
        assertFails(2, "unknown option --skin for info", "info", "--skin", "fish.bmp");
        String robotFile = SAMPLES + "/robot.ms3d";
        assertFails(2, "--layer: robot.ms3d has no clip \"Wave\" (no clips; give --clips FILE, or a frame range",
                "render", robotFile, "--layer", "Wave:spine");
        assertFails(2, "robot.ms3d has no joint \"chest\" (joints: hips, spine,", "render", robotFile, "--layer",
                "0-9:chest");
        assertFails(2, "the range must lie inside frames 0 to 72", "render", robotFile, "--layer", "9-80:spine");
        assertFails(2, "--layer wants CLIP:JOINT or +CLIP:JOINT, not \"0-9\"", "render", "--layer", "0-9");
        assertFails(2, "--layer draws through the software rasteriser", "render", "--layer", "0-9:spine", "--gl");
        assertFails(2, "fish.md2 is MD2, which has no layers", "render", SAMPLES + "/fish.md2", "--layer", "0-9:x");
    }
}
