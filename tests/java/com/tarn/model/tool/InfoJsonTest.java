// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * {@code info --json} on every MS3D and MD2 file of assimp-testmodels (and on
 * our samples) against the library's own answers, asked directly here.
 */
class InfoJsonTest {
    static Stream<String> files(String dir, String ext) {
        List<String> out = new ArrayList<>();
        for (String base : new String[] {System.getProperty("model.system") + "/" + dir,
                System.getProperty("model.source") + "/samples"}) {
            File[] list = new File(base).listFiles((d, n) -> n.toLowerCase().endsWith(ext));
            if (list == null) continue;
            Arrays.sort(list);
            for (File f : list) out.add(f.getPath());
        }
        assertTrue(out.size() >= 2, "no " + ext + " files found");
        return out.stream();
    }

    static Stream<String> ms3dFiles() {
        return files("MS3D", ".ms3d");
    }

    static Stream<String> md2Files() {
        return files("MD2", ".md2");
    }

    @SuppressWarnings("unchecked")
    static Map<String, Object> info(String path) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
        int status = ModelTool.run(new String[] {"info", path, "--json"}, new PrintStream(out, true, StandardCharsets.UTF_8),
                new PrintStream(err, true, StandardCharsets.UTF_8));
        assertEquals(0, status, err.toString(StandardCharsets.UTF_8));
        return (Map<String, Object>) Json.parse(out.toString(StandardCharsets.UTF_8));
    }

    @SuppressWarnings("unchecked")
    static <T> T at(Object tree, Object... path) {
        Object v = tree;
        for (Object k : path) v = k instanceof Integer ? ((List<Object>) v).get((Integer) k) : ((Map<String, Object>) v).get(k);
        return (T) v;
    }

    static float f(Object json) {
        return ((BigDecimal) json).floatValue();
    }

    static int i(Object json) {
        return ((BigDecimal) json).intValueExact();
    }

    static void assertVector(float[] expected, Object json, int n) {
        List<?> l = (List<?>) json;
        assertEquals(n, l.size());
        for (int k = 0; k < n; k++) assertEquals(expected[k], f(l.get(k)), "component " + k);
    }

    @ParameterizedTest
    @MethodSource("ms3dFiles")
    void ms3dInfoIsWhatTheLibrarySays(String path) throws IOException {
        Map<String, Object> json = info(path);
        assertEquals("MS3D", json.get("format"));
        Object lib = json.get("library");
        byte[] data = Files.readAllBytes(new File(path).toPath());
        MsModel.Config config = new MsModel.Config();
        long[] handle = new long[1];
        assertEquals(0, MsModel.ms3dLoadModel(data.length, data, config, handle));
        long h = handle[0];
        try {
            assertEquals(MsModel.ms3dGetAnimationFps(h), f(at(lib, "animationFps")));
            assertEquals(MsModel.ms3dGetTotalFrames(h), i(at(lib, "totalFrames")));
            assertEquals(MsModel.ms3dContainsAnimation(h) == 1, at(lib, "containsAnimation"));
            assertEquals(MsModel.ms3dGetTransparencyMode(h), i(at(lib, "transparencyMode")));
            assertEquals(MsModel.ms3dGetAlphaRef(h), f(at(lib, "alphaRef")));
            int groups = MsModel.ms3dGetNumGroups(h);
            assertEquals(groups, i(at(lib, "groupCount")));
            assertEquals(groups, ((List<?>) at(lib, "groups")).size());
            for (int g = 0; g < groups; g++) {
                assertEquals(MsModel.ms3dGetNumTriangles(h, g), i(at(lib, "groups", g, "triangles")));
                int material = MsModel.ms3dGetMaterialIndex(h, g) & 0xff;
                int index = material < MsModel.ms3dGetNumMaterials(h) ? material : -1;
                assertEquals(index, i(at(lib, "groups", g, "materialIndex")));
                byte[] name = new byte[129];
                // No material, or a material without a texture name: null.
                Object texture = MsModel.ms3dGetGroupTexture(h, g, name) == 1 ? MsModel.text(name) : "";
                assertEquals("".equals(texture) ? null : texture, at(lib, "groups", g, "texture"));
                Object fileTriangles = at(json, "fileFacts", "groups", g, "triangles");
                Object libraryTriangles = at(lib, "groups", g, "triangles");
                assertEquals(fileTriangles, libraryTriangles);
            }
            int materials = MsModel.ms3dGetNumMaterials(h);
            assertEquals(materials, ((List<?>) at(lib, "materials")).size());
            for (int m = 0; m < materials; m++) {
                float[][] c = new float[4][4];
                float[] shininess = new float[1], transparency = new float[1];
                short[] mode = new short[1];
                byte[] texture = new byte[128];
                MsModel.ms3dGetMaterial(h, m, c[0], c[1], c[2], c[3], shininess, transparency, mode, texture);
                String[] keys = {"ambient", "diffuse", "specular", "emissive"};
                for (int k = 0; k < 4; k++) assertVector(c[k], at(lib, "materials", m, keys[k]), 4);
                assertEquals(shininess[0], f(at(lib, "materials", m, "shininess")));
                assertEquals(transparency[0], f(at(lib, "materials", m, "transparency")));
                assertEquals(mode[0], i(at(lib, "materials", m, "mode")));
                String textureName = MsModel.text(texture);
                assertEquals(textureName.isEmpty() ? null : textureName, at(lib, "materials", m, "texture"));
            }
            List<Object> textures = at(lib, "textures");
            byte[] name = new byte[129];
            for (int t = 0; t < textures.size(); t++) {
                assertEquals(1, MsModel.ms3dGetTextureInfo(h, t, name));
                assertEquals(MsModel.text(name), textures.get(t));
            }
            assertEquals(0, MsModel.ms3dGetTextureInfo(h, textures.size(), name));
            // The same fill as the tool's: frame 0 after setting up the joints.
            MsModel.ms3dSetupJoints(h);
            MsModel.ms3dSetFrame(h, 0);
            MsModel.ms3dSetDirtFlag(h, 1);
            MsModel.ms3dFillRenderBuffer(h, config, MsModel.newRenderBuffers(h, false, false));
            float[] v = new float[3];
            MsModel.ms3dGetSphereMin(h, v);
            assertVector(v, at(lib, "afterFill", "boundsMin"), 3);
            MsModel.ms3dGetSphereMax(h, v);
            assertVector(v, at(lib, "afterFill", "boundsMax"), 3);
            MsModel.ms3dGetSphereCenter(h, v);
            assertVector(v, at(lib, "afterFill", "sphereCenter"), 3);
            assertEquals(MsModel.ms3dGetSphereRadius(h), f(at(lib, "afterFill", "sphereRadius")));
            assertTrue(MsModel.ms3dGetSphereRadius(h) > 0);
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
        // The tool's own reading agrees with the library where both speak.
        int triangles = i(at(json, "fileFacts", "triangleCount"));
        assertTrue(i(at(lib, "triangleCount")) <= triangles * 3 && triangles >= 0);
        boolean animated = at(lib, "containsAnimation");
        assertEquals(animated, i(at(json, "fileFacts", "jointCount")) > 0 && i(at(lib, "totalFrames")) > 0);
    }

    @ParameterizedTest
    @MethodSource("md2Files")
    void md2InfoIsWhatTheLibrarySays(String path) throws IOException {
        Map<String, Object> json = info(path);
        assertEquals("MD2", json.get("format"));
        Object lib = json.get("library");
        byte[] data = Files.readAllBytes(new File(path).toPath());
        MdModel.Config config = new MdModel.Config();
        long[] handle = new long[1];
        assertEquals(0, MdModel.md2LoadModel(0, data, config, handle));
        long h = handle[0];
        try {
            assertEquals(MdModel.md2GetNumTriangles(h), i(at(lib, "triangleCount")));
            assertEquals(MdModel.md2GetTotalFrames(h), i(at(lib, "totalFrames")));
            // The animations run through every frame in order.
            List<Object> animations = at(lib, "animations");
            int next = 0;
            for (int k = 0; k < animations.size(); k++) {
                assertEquals(next, i(at(lib, "animations", k, "firstFrame")));
                next += i(at(lib, "animations", k, "frameCount"));
            }
            assertEquals(MdModel.md2GetTotalFrames(h), next);
            config.enableNormal = true;
            config.scaleX = 1;
            config.scaleY = 1;
            MdModel.md2SetFrame(h, 0);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.md2FillRenderBuffer(h, config, MdModel.newRenderBuffer(h));
            float[] c = new float[3];
            MdModel.md2GetSphereCenter(h, c);
            assertVector(c, at(lib, "afterFill", "sphereCenter"), 3);
            assertEquals(MdModel.md2GetSphereRadius(h), f(at(lib, "afterFill", "sphereRadius")));
            // The tool's own frame boxes give the library's sphere of frame 0.
            float[] min = new float[3], max = new float[3];
            for (int k = 0; k < 3; k++) {
                min[k] = f(at(json, "fileFacts", "frames", 0, "min", k));
                max[k] = f(at(json, "fileFacts", "frames", 0, "max", k));
                assertEquals(0.5f * (min[k] + max[k]), c[k], "sphere centre " + k);
            }
            float dx = max[0] - min[0], dy = max[1] - min[1], dz = max[2] - min[2];
            assertEquals(0.5f * (float) Math.sqrt(dx * dx + dy * dy + dz * dz), MdModel.md2GetSphereRadius(h),
                    1e-5f * MdModel.md2GetSphereRadius(h));
        } finally {
            MdModel.md2ReleaseModel(h);
        }
        assertEquals(i(at(json, "fileFacts", "triangleCount")), i(at(lib, "triangleCount")));
        assertEquals(i(at(json, "fileFacts", "frameCount")), i(at(lib, "totalFrames")));
        List<Object> frames = at(json, "fileFacts", "frames");
        assertEquals(i(at(lib, "totalFrames")), frames.size());
        for (Object fr : frames) assertFalse(((String) at(fr, "name")).isEmpty());
    }

    /**
     * The file with its sections in the reverse order (frames, triangles,
     * texture coordinates, skins right after the header; no GL commands) and
     * the header's offsets saying so: the tool's reader and the library both
     * follow the offsets, so they find what they find in the file as it came.
     */
    @ParameterizedTest
    @MethodSource("md2Files")
    void md2FactsFollowTheHeaderOffsetsAsTheLibraryDoes(String path) throws IOException {
        byte[] data = Files.readAllBytes(new File(path).toPath());
        java.nio.ByteBuffer in = java.nio.ByteBuffer.wrap(data).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        int frameSize = in.getInt(16);
        int[] counts = {in.getInt(20), in.getInt(28), in.getInt(32), in.getInt(40)};  // skins, texture coordinates, triangles, frames
        int[] entry = {64, 4, 12, frameSize};
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.write(data, 0, 68);
        int[] moved = new int[4];
        for (int s = 3; s >= 0; s--) {
            moved[s] = out.size();
            out.write(data, in.getInt(44 + 4 * s), counts[s] * entry[s]);
        }
        byte[] reordered = out.toByteArray();
        java.nio.ByteBuffer header = java.nio.ByteBuffer.wrap(reordered).order(java.nio.ByteOrder.LITTLE_ENDIAN);
        for (int s = 0; s < 4; s++) header.putInt(44 + 4 * s, moved[s]);
        header.putInt(36, 0);  // no GL commands
        header.putInt(60, reordered.length);
        header.putInt(64, reordered.length);
        File copy = File.createTempFile("reordered", ".md2");
        try {
            Files.write(copy.toPath(), reordered);
            Map<String, Object> asCame = info(path), reversed = info(copy.getPath());
            Map<String, Object> facts = at(asCame, "fileFacts"), factsReversed = at(reversed, "fileFacts");
            facts.remove("glCommandCount");
            factsReversed.remove("glCommandCount");
            assertEquals(facts, factsReversed);
            assertEquals(asCame.get("library"), reversed.get("library"));
        } finally {
            copy.delete();
        }
    }
}
