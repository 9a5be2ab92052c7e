// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;

/**
 * Eight Java threads loading different MS3D and MD2 files at the same time
 * get exactly the models that loads one at a time give: every count, texture
 * name, material, texture coordinate, shadow colour and the geometry of a
 * fill at a fixed frame, byte for byte.
 */
class ConcurrentLoadTest {
    private static final int THREADS = 8;
    private static final int ROUNDS = 12;

    private record ModelFile(String path, boolean md2, byte[] bytes) {}

    /**
     * One file per thread; without the shared folder's three skeletal models
     * the threads share the remaining files.
     */
    private static List<ModelFile> files() throws IOException {
        String system = System.getProperty("model.system");
        List<Path> ms3d = new ArrayList<>(List.of(Path.of(system, "MS3D/Wuson.ms3d"), Path.of(system, "MS3D/jeep1.ms3d"),
                Path.of(system, "MS3D/twospheres_withmats.ms3d")));
        for (String name : new String[] {"TBone.ms3d", "ninja.ms3d", "Woman4.ms3d"}) {
            Path p = ModelFiles.sharedPath("models/ms3d/" + name);
            if (Files.isRegularFile(p)) ms3d.add(p);
        }
        List<Path> md2 = List.of(Path.of(system, "MD2/faerie.md2"), Path.of(system, "MD2/sydney.md2"));
        List<ModelFile> out = new ArrayList<>();
        for (Path p : ms3d) out.add(new ModelFile(p.toString(), false, Files.readAllBytes(p)));
        for (Path p : md2) out.add(new ModelFile(p.toString(), true, Files.readAllBytes(p)));
        assertTrue(out.size() <= THREADS);
        return out;
    }

    private static void floats(DataOutputStream out, FloatBuffer b) throws IOException {
        for (int i = 0; i < b.capacity(); i++) out.writeInt(Float.floatToRawIntBits(b.get(i)));
    }

    private static void floats(DataOutputStream out, float[] a) throws IOException {
        for (float f : a) out.writeInt(Float.floatToRawIntBits(f));
    }

    /** Everything Java can read from a freshly loaded MS3D model, posed at frame 3.5. */
    private static byte[] ms3dImage(byte[] file) throws IOException {
        long[] handle = new long[1];
        MsModel.Config config = new MsModel.Config();
        config.enableShadow = true;
        config.enableNormal = true;
        int result = MsModel.ms3dLoadModel(file.length, file, config, handle);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        try {
            out.writeInt(result);
            if (result != 0) return bytes.toByteArray();
            long h = handle[0];
            MsModel.ms3dSetupJoints(h);
            int groups = MsModel.ms3dGetNumGroups(h);
            out.writeInt(groups);
            out.writeInt(MsModel.ms3dGetNumMaterials(h));
            out.writeInt(MsModel.ms3dGetTotalFrames(h));
            out.writeFloat(MsModel.ms3dGetAnimationFps(h));
            out.writeInt(MsModel.ms3dGetTransparencyMode(h));
            out.writeFloat(MsModel.ms3dGetAlphaRef(h));
            byte[] name = new byte[129];
            for (int i = 0; MsModel.ms3dGetTextureInfo(h, i, name) == 1; i++) out.write(name);
            for (int m = 0; m < MsModel.ms3dGetNumMaterials(h); m++) {
                float[] a = new float[4], d = new float[4], s = new float[4], e = new float[4];
                float[] shininess = new float[1], transparency = new float[1];
                short[] mode = new short[1];
                byte[] texture = new byte[128];
                MsModel.ms3dGetMaterial(h, m, a, d, s, e, shininess, transparency, mode, texture);
                for (float[] f : new float[][] {a, d, s, e, shininess, transparency}) floats(out, f);
                out.writeShort(mode[0]);
                out.write(texture);
            }
            MsModel.RenderBuffer[] buffers = MsModel.newRenderBuffers(h, true, true);
            MsModel.ms3dSetFrame(h, 3.5f);
            MsModel.ms3dSetDirtFlag(h, 1);
            MsModel.ms3dFillRenderBuffer(h, config, buffers);
            MsModel.ms3dSetShadowHeight(h, 0.5f);
            for (int g = 0; g < groups; g++) {
                out.writeByte(MsModel.ms3dGetMaterialIndex(h, g));
                MsModel.ms3dGetShadowVertexBuffer(h, g, buffers[g].vertexShadowBuffer);
                MsModel.ms3dGetShadowColorBuffer(h, g, buffers[g].colorShadowBuffer);
                floats(out, buffers[g].texCoordBuffer);
                floats(out, buffers[g].vertexBuffer);
                floats(out, buffers[g].normalBuffer);
                floats(out, buffers[g].vertexShadowBuffer);
                floats(out, buffers[g].colorShadowBuffer);
            }
            float[] v = new float[3];
            MsModel.ms3dGetSphereCenter(h, v);
            floats(out, v);
            out.writeFloat(MsModel.ms3dGetSphereRadius(h));
            return bytes.toByteArray();
        } finally {
            MsModel.ms3dReleaseModel(handle[0]);
        }
    }

    /** Everything Java can read from a freshly loaded MD2 model, filled at frame 2.25. */
    private static byte[] md2Image(byte[] file) throws IOException {
        long[] handle = new long[1];
        MdModel.Config config = new MdModel.Config();
        config.enableShadow = true;
        config.enableNormal = true;
        config.enableBack = true;
        config.init = true;
        int result = MdModel.md2LoadModel(0, file, config, handle);
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        DataOutputStream out = new DataOutputStream(bytes);
        try {
            out.writeInt(result);
            if (result != 0) return bytes.toByteArray();
            long h = handle[0];
            out.writeInt(MdModel.md2GetNumTriangles(h));
            out.writeInt(MdModel.md2GetTotalFrames(h));
            MdModel.RenderBuffer b = MdModel.newRenderBuffer(h);
            MdModel.md2SetFrame(h, 2.25f);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.md2FillRenderBufferII(h, config, b);
            for (FloatBuffer f : new FloatBuffer[] {
                     b.texCoordBuffer, b.colorShadowBuffer, b.vertexBuffer, b.normalBuffer, b.vertexShadowBuffer,
                     b.normalBackBuffer}) {
                floats(out, f);
            }
            float[] v = new float[3];
            MdModel.md2GetSphereCenter(h, v);
            floats(out, v);
            out.writeFloat(MdModel.md2GetSphereRadius(h));
            return bytes.toByteArray();
        } finally {
            MdModel.md2ReleaseModel(handle[0]);
        }
    }

    private static byte[] image(ModelFile f) throws IOException {
        return f.md2() ? md2Image(f.bytes()) : ms3dImage(f.bytes());
    }

    @Test
    void eightThreadsLoadingAtOnceGetTheModelsOfSequentialLoads() throws Exception {
        List<ModelFile> files = files();
        List<byte[]> sequential = new ArrayList<>();
        for (ModelFile f : files) {
            byte[] img = image(f);
            assertTrue(img.length > 1000, f.path());
            assertEquals(0, img[0] | img[1] | img[2] | img[3], f.path() + " loads");
            sequential.add(img);
        }

        // All threads start each round together, so their loads overlap.
        CyclicBarrier start = new CyclicBarrier(THREADS);
        ExecutorService pool = Executors.newFixedThreadPool(THREADS);
        try {
            List<Future<List<byte[]>>> results = new ArrayList<>();
            for (int t = 0; t < THREADS; t++) {
                ModelFile f = files.get(t % files.size());
                results.add(pool.submit(() -> {
                    List<byte[]> images = new ArrayList<>();
                    for (int round = 0; round < ROUNDS; round++) {
                        start.await();
                        images.add(image(f));
                    }
                    return images;
                }));
            }
            for (int t = 0; t < THREADS; t++) {
                List<byte[]> images = results.get(t).get();
                for (int round = 0; round < ROUNDS; round++)
                    assertArrayEquals(sequential.get(t % files.size()), images.get(round),
                            files.get(t % files.size()).path() + " round " + round);
            }
        } finally {
            pool.shutdownNow();
        }
    }
}
