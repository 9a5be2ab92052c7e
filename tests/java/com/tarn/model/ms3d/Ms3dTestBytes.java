package com.tarn.model.ms3d;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.charset.StandardCharsets;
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
    boolean joint = false;

    private final ByteArrayOutputStream out = new ByteArrayOutputStream();

    private void u8(int v) {
        out.write(v & 0xFF);
    }

    private void u16(int v) {
        u8(v);
        u8(v >> 8);
    }

    private void i32(int v) {
        u16(v);
        u16(v >> 16);
    }

    private void f32(float v) {
        i32(Float.floatToRawIntBits(v));
    }

    private void text(String s, int width) {
        byte[] b = s.getBytes(StandardCharsets.ISO_8859_1);
        for (int i = 0; i < width; i++) u8(i < b.length ? b[i] : 0);
    }

    byte[] build() {
        out.reset();
        text("MS3D000000", 10);
        i32(version);
        u16(3);
        float[][] positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (float[] p : positions) {
            u8(0);
            for (float f : p) f32(f);
            u8(joint ? 0 : 255);
            u8(1);
        }
        u16(triangles);
        for (int k = 0; k < triangles; k++) {
            u16(0);
            u16(0);
            u16(1);
            u16(2);
            for (int i = 0; i < 9; i++) f32(i % 3 == 2 ? 1f : 0f);
            for (int c = 0; c < 3; c++) f32(k + 0.25f * c);
            for (int c = 0; c < 3; c++) f32(-k - 0.25f * c);
            u8(1);
            u8(0);
        }
        u16(groups.size());
        for (Group g : groups) {
            u8(0);
            text(g.name, 32);
            u16(g.triangles);
            for (int k = 0; k < g.triangles; k++) u16(g.firstTriangle + k);
            u8(g.material);
        }
        u16(materials.size());
        for (Material m : materials) {
            text(m.name, 32);
            for (float[] c : new float[][] {m.ambient, m.diffuse, m.specular, m.emissive})
                for (float f : c) f32(f);
            f32(m.shininess);
            f32(m.transparency);
            u8(m.mode);
            text(m.texture, 128);
            text(m.alphamap, 128);
        }
        f32(24f);
        f32(0f);
        i32(totalFrames);
        u16(joint ? 1 : 0);
        if (joint) {
            u8(0);
            text("root", 32);
            text("", 32);
            for (int i = 0; i < 6; i++) f32(0f);
            u16(2);
            u16(2);
            for (int k = 0; k < 2; k++) {
                f32(k);
                f32(0.5f * k);
                f32(0f);
                f32(0f);
            }
            for (int k = 0; k < 2; k++) {
                f32(k);
                f32(0f);
                f32(k);
                f32(0f);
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
