// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.ModelFiles;
import java.io.IOException;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/** Real MS3D files through the JVM, with figures read independently of the library. */
class MsModelRealFilesTest {
    private static long load(String path) throws IOException {
        byte[] bytes = Files.readAllBytes(Path.of(path));
        long[] handle = new long[1];
        MsModel.Config config = new MsModel.Config();
        config.enableShadow = true;
        assertEquals(0, MsModel.ms3dLoadModel(bytes.length, bytes, config, handle), path);
        return handle[0];
    }

    private static String shared(String name) {
        return ModelFiles.sharedFile("models/ms3d/" + name).toString();
    }

    private static List<String> textures(long h) {
        List<String> out = new ArrayList<>();
        byte[] name = new byte[129];
        for (int i = 0; MsModel.ms3dGetTextureInfo(h, i, name) == 1; i++) out.add(MsModel.text(name));
        return out;
    }

    @Test
    void ninja() throws IOException {
        long h = load(shared("ninja.ms3d"));
        try {
            assertEquals(2, MsModel.ms3dGetNumGroups(h));
            assertEquals(904, MsModel.ms3dGetNumTriangles(h, 0));
            assertEquals(103, MsModel.ms3dGetNumTriangles(h, 1));
            assertEquals(-1, MsModel.ms3dGetMaterialIndex(h, 0));
            assertEquals(0, MsModel.ms3dGetGroupTexture(h, 0, new byte[128]));
            assertEquals(2, MsModel.ms3dGetNumMaterials(h));
            assertEquals(25f, MsModel.ms3dGetAnimationFps(h));
            assertEquals(300, MsModel.ms3dGetTotalFrames(h));
            assertEquals(1, MsModel.ms3dContainsAnimation(h));
            assertEquals(0, MsModel.ms3dGetTransparencyMode(h));
            assertEquals(0.5f, MsModel.ms3dGetAlphaRef(h));
            assertEquals(List.of(".\\nskinbr.jpg"), textures(h));
            FloatBuffer tc = MsModel.newFloatBuffer(6 * 904);
            MsModel.ms3dGetTextureCoordsBuffer(h, 0, tc);
            for (int i = 0; i < 6 * 904; i++) assertTrue(Float.isFinite(tc.get(i)));
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }

    @Test
    void woman4MaterialMatchesTheFile() throws IOException {
        long h = load(shared("Woman4.ms3d"));
        try {
            assertEquals(10, MsModel.ms3dGetNumGroups(h));
            assertEquals(268, MsModel.ms3dGetNumTriangles(h, 0));
            assertEquals(1, MsModel.ms3dGetMaterialIndex(h, 0));
            float[] a = new float[4], d = new float[4], s = new float[4], e = new float[4];
            float[] shininess = new float[1], transparency = new float[1];
            short[] mode = new short[1];
            byte[] texture = new byte[128];
            MsModel.ms3dGetMaterial(h, 1, a, d, s, e, shininess, transparency, mode, texture);
            assertEquals(0.95f, transparency[0]);
            assertEquals(0.95f, a[3]);
            assertEquals(0.95f, d[3]);
            assertEquals(20f, shininess[0]);
            assertEquals(96, mode[0]);
            assertEquals("Hair.tga", MsModel.text(texture));
            byte[] group = new byte[128];
            assertEquals(1, MsModel.ms3dGetGroupTexture(h, 0, group));
            assertEquals("Hair.tga", MsModel.text(group));
            assertEquals(List.of("Woman4-Remap-texture.tga", "Hair.tga"), textures(h));
            assertEquals(1, MsModel.ms3dContainsAnimation(h));
        } finally {
            MsModel.ms3dReleaseModel(h);
        }
    }

    @Test
    void assimpSamples() throws IOException {
        String dir = System.getProperty("model.system") + "/MS3D/";
        Object[][] files = {
            {"jeep1.ms3d", 7, 1, List.of(".\\jeep1.jpg")},
            {"Wuson.ms3d", 1, 0, List.of()},
            {"twospheres.ms3d", 2, 0, List.of()},
            {"twospheres_withmats.ms3d", 2, 2, List.of()},
        };
        for (Object[] f : files) {
            long h = load(dir + f[0]);
            try {
                assertEquals(f[1], MsModel.ms3dGetNumGroups(h), (String) f[0]);
                assertEquals(f[2], MsModel.ms3dGetNumMaterials(h), (String) f[0]);
                assertEquals(f[3], textures(h), (String) f[0]);
                assertEquals(0, MsModel.ms3dContainsAnimation(h), (String) f[0]);
            } finally {
                MsModel.ms3dReleaseModel(h);
            }
        }
        long h = load(dir + "twospheres_withmats.ms3d");
        float[] c = new float[4];
        float[] one = new float[1], tr = new float[1];
        MsModel.ms3dGetMaterial(h, 1, c, new float[4], new float[4], new float[4], one, tr, new short[1], new byte[128]);
        assertEquals(0.84f, tr[0]);
        assertArrayEquals(new float[] {101f}, one);
        MsModel.ms3dReleaseModel(h);
    }
}
