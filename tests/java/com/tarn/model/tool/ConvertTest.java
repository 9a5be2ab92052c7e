// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.GltfExport;
import com.tarn.model.ModelFormatException;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** model-tool convert and the GltfExport it calls: both containers, textures, clips, and what must not be written. */
class ConvertTest {
    static final String SAMPLES = ModelToolTest.SAMPLES;

    @TempDir
    Path tmp;

    private static String json(byte[] glb) {
        int length = (glb[12] & 0xff) | (glb[13] & 0xff) << 8 | (glb[14] & 0xff) << 16 | (glb[15] & 0xff) << 24;
        return new String(glb, 20, length, StandardCharsets.UTF_8);
    }

    @ParameterizedTest
    @ValueSource(strings = {"robot.ms3d", "fish.md2"})
    void theToolWritesWhatTheExportGivesInBothContainers(String sample) throws IOException, ModelFormatException {
        String in = SAMPLES + "/" + sample;
        Path glb = tmp.resolve("m.glb");
        ModelToolTest.Result r = ModelToolTest.run("convert", in, glb.toString());
        assertEquals(0, r.status, r.err);
        byte[] written = Files.readAllBytes(glb);
        assertEquals("glTF", new String(written, 0, 4, StandardCharsets.US_ASCII));
        // The sample's texture sits beside it: the export embeds it as PNG.
        assertTrue(json(written).contains("\"mimeType\":\"image/png\""), json(written));
        // A thin client: the same bytes as the export with the tool's image, and again on a second run.
        assertEquals(0, ModelToolTest.run("convert", in, tmp.resolve("again.glb").toString()).status);
        assertArrayEquals(written, Files.readAllBytes(tmp.resolve("again.glb")));
        GltfExport.Result plain = GltfExport.export(Files.readAllBytes(Path.of(in)), null);
        assertEquals(1, plain.fileCount());
        assertFalse(json(plain.fileBytes(0)).contains("image/png"));

        Path gltf = tmp.resolve("sub").resolve("m.gltf");
        Files.createDirectories(gltf.getParent());
        r = ModelToolTest.run("convert", in, gltf.toString(), "--quantize");
        assertEquals(0, r.status, r.err);
        String text = Files.readString(gltf);
        assertTrue(text.contains("\"uri\":\"m.bin\"") && text.contains("\"uri\":\"m_0.png\""), text);
        assertTrue(Files.size(gltf.resolveSibling("m.bin")) > 0);
        assertTrue(Files.size(gltf.resolveSibling("m_0.png")) > 0);
        assertEquals(sample.endsWith(".md2"), text.contains("KHR_mesh_quantization"));
        assertEquals(3, gltf.getParent().toFile().list().length);  // no temporary file left
    }

    @Test
    void aRefusedFileGivesInfosErrorAndWritesNothing() throws IOException {
        byte[] robot = Files.readAllBytes(Path.of(SAMPLES, "robot.ms3d"));
        Path bad = tmp.resolve("bad.ms3d");
        Files.write(bad, Arrays.copyOf(robot, 200));
        ModelToolTest.Result info = ModelToolTest.run("info", bad.toString());
        Path out = tmp.resolve("bad.glb");
        ModelToolTest.Result convert = ModelToolTest.run("convert", bad.toString(), out.toString());
        assertEquals(info.status, convert.status);
        assertEquals(info.err, convert.err);
        assertFalse(Files.exists(out));
        assertEquals(1, tmp.toFile().list().length);
        assertThrows(ModelFormatException.class, () -> GltfExport.export(Arrays.copyOf(robot, 200), null));
    }

    @Test
    void anUnwritableOutIsAClearErrorAndAWrongExtensionAUsageOne() {
        String in = SAMPLES + "/fish.md2";
        ModelToolTest.Result r = ModelToolTest.run("convert", in, tmp.resolve("none").resolve("f.glb").toString());
        assertEquals(ToolException.OUTPUT, r.status);
        assertTrue(r.err.contains("f.glb") && r.err.contains("no directory"), r.err);
        r = ModelToolTest.run("convert", in, tmp.resolve("f.obj").toString());
        assertEquals(ToolException.USAGE, r.status);
        assertEquals(ToolException.USAGE, ModelToolTest.run("convert", in).status);
        assertEquals(0, tmp.toFile().list().length);
    }

    @Test
    void aTextureThatDoesNotDecodeLeavesTheModelWithoutIt() throws IOException {
        Path dir = Files.createDirectories(tmp.resolve("fish"));
        Files.copy(Path.of(SAMPLES, "fish.md2"), dir.resolve("fish.md2"));
        Files.write(dir.resolve("fish.bmp"), "not an image".getBytes(StandardCharsets.US_ASCII));
        Path out = dir.resolve("fish.glb");
        ModelToolTest.Result r = ModelToolTest.run("convert", dir.resolve("fish.md2").toString(), out.toString());
        assertEquals(0, r.status, r.err);
        assertTrue(r.err.contains("fish.bmp"), r.err);
        assertFalse(json(Files.readAllBytes(out)).contains("\"images\""));
    }

    @Test
    void clipsOfAListBecomeAnimationsAndMd2RefusesThem() throws IOException {
        Path list = tmp.resolve("clips.txt");
        Files.writeString(list, "ranges\n1-5 Wave\n3-9 Turn\n");
        Path out = tmp.resolve("robot.glb");
        ModelToolTest.Result r =
                ModelToolTest.run("convert", SAMPLES + "/robot.ms3d", out.toString(), "--clips", list.toString(), "--cubic");
        assertEquals(0, r.status, r.err);
        assertTrue(r.err.contains("clips.txt:1"), r.err);  // the prose line, reported
        String text = json(Files.readAllBytes(out));
        assertTrue(text.contains("\"name\":\"all\"") && text.contains("\"name\":\"Wave\"") && text.contains("\"name\":\"Turn\""));
        assertTrue(text.contains("CUBICSPLINE"));
        assertTrue(r.out.contains("worst deviation"), r.out);
        r = ModelToolTest.run("convert", SAMPLES + "/fish.md2", tmp.resolve("f.glb").toString(), "--clips", list.toString());
        assertEquals(ToolException.USAGE, r.status);
        assertFalse(new File(tmp.toFile(), "f.glb").exists());
    }
}
