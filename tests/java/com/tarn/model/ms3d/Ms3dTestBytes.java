// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;

/**
 * Builds small MS3D files for the JVM tests: three vertices, a number of
 * triangles over them, groups that share those triangles, the given materials
 * and, optionally, one joint with keys. Triangle k has s = (k, k + 0.25,
 * k + 0.5) and t = (-k, -k - 0.25, -k - 0.5).
 */
final class Ms3dTestBytes {
    static final class Material {
        String name = "material";
        float[] ambient = {0.1f, 0.2f, 0.3f, 1f};
        float[] diffuse = {0.4f, 0.5f, 0.6f, 1f};
        float[] specular = {0.7f, 0.8f, 0.9f, 1f};
        float[] emissive = {0f, 0.05f, 0.1f, 1f};
        float shininess = 0f;
        float transparency = 1f;
        int mode = 0;
        String texture = "";
        String alphamap = "";

        Material texture(String t) {
            texture = t;
            return this;
        }
    }

    static final class Group {
        String name = "group";
        int firstTriangle, triangles;
        int material = 255;

        Group(String name, int firstTriangle, int triangles, int material) {
            this.name = name;
            this.firstTriangle = firstTriangle;
            this.triangles = triangles;
            this.material = material;
        }
    }

    int version = 4;
    int triangles = 1;
    List<Group> groups = new ArrayList<>();
    List<Material> materials = new ArrayList<>();
    int totalFrames = 0;
    float fps = 24f;
    boolean joint = false;

    private final LittleEndianBytes out = new LittleEndianBytes();

    byte[] build() {
        out.reset();
        out.text("MS3D000000", 10);
        out.i32(version);
        out.u16(3);
        float[][] positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (float[] p : positions) {
            out.u8(0);
            for (float f : p) out.f32(f);
            out.u8(joint ? 0 : 255);
            out.u8(1);
        }
        out.u16(triangles);
        for (int k = 0; k < triangles; k++) {
            out.u16(0);
            out.u16(0);
            out.u16(1);
            out.u16(2);
            for (int i = 0; i < 9; i++) out.f32(i % 3 == 2 ? 1f : 0f);
            for (int c = 0; c < 3; c++) out.f32(k + 0.25f * c);
            for (int c = 0; c < 3; c++) out.f32(-k - 0.25f * c);
            out.u8(1);
            out.u8(0);
        }
        out.u16(groups.size());
        for (Group g : groups) {
            out.u8(0);
            out.text(g.name, 32);
            out.u16(g.triangles);
            for (int k = 0; k < g.triangles; k++) out.u16(g.firstTriangle + k);
            out.u8(g.material);
        }
        out.u16(materials.size());
        for (Material m : materials) {
            out.text(m.name, 32);
            for (float[] c : new float[][] {m.ambient, m.diffuse, m.specular, m.emissive})
                for (float f : c) out.f32(f);
            out.f32(m.shininess);
            out.f32(m.transparency);
            out.u8(m.mode);
            out.text(m.texture, 128);
            out.text(m.alphamap, 128);
        }
        out.f32(fps);
        out.f32(0f);
        out.i32(totalFrames);
        out.u16(joint ? 1 : 0);
        if (joint) {
            out.u8(0);
            out.text("root", 32);
            out.text("", 32);
            for (int i = 0; i < 6; i++) out.f32(0f);
            out.u16(2);
            out.u16(2);
            for (int k = 0; k < 2; k++) {
                out.f32(k);
                out.f32(0.5f * k);
                out.f32(0f);
                out.f32(0f);
            }
            for (int k = 0; k < 2; k++) {
                out.f32(k);
                out.f32(0f);
                out.f32(k);
                out.f32(0f);
            }
        }
        return out.toByteArray();
    }

    /** Loads the bytes and returns the handle; the load must succeed. */
    static long load(byte[] bytes) {
        long[] handle = new long[1];
        int result = MsModel.ms3dLoadModel(bytes.length, bytes, new MsModel.Config(), handle);
        if (result != 0) {
            MsModel.ms3dReleaseModel(handle[0]);
            throw new AssertionError("load failed: " + result);
        }
        return handle[0];
    }

    static FloatBuffer direct(int floats, float fill) {
        FloatBuffer b = ByteBuffer.allocateDirect(4 * floats).order(ByteOrder.nativeOrder()).asFloatBuffer();
        for (int i = 0; i < floats; i++) b.put(i, fill);
        return b;
    }
}
