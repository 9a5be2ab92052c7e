// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * An MS3D model as the animation tests see it: written from fields (to build
 * skeletal fixtures) or parsed from the bytes of a file (to check real files).
 * Parsing follows the file layout on its own, without the library.
 */
final class AnimationModel {
    static final class Vertex {
        float[] position = new float[3];
        int boneId = 255;
        int[] boneIds = {255, 255, 255};
        int[] weights = {0, 0, 0};
    }

    static final class Triangle {
        int[] vertices = new int[3];
        float[][] normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    }

    static final class Group {
        String name = "group";
        List<Integer> triangles = new ArrayList<>();
    }

    /** A key: time in frames once parsed (seconds when written), then three values. */
    static final class Key {
        float time;
        float[] value;

        Key(float time, float x, float y, float z) {
            this.time = time;
            this.value = new float[] {x, y, z};
        }
    }

    static final class Joint {
        String name = "joint";
        String parent = "";
        float[] rotation = new float[3];
        float[] position = new float[3];
        List<Key> rotationKeys = new ArrayList<>();
        List<Key> translationKeys = new ArrayList<>();
    }

    List<Vertex> vertices = new ArrayList<>();
    List<Triangle> triangles = new ArrayList<>();
    List<Group> groups = new ArrayList<>();
    List<Joint> joints = new ArrayList<>();
    float fps = 24;
    int totalFrames = 30;
    /** Write the vertex extras (sub-version 2) after an empty comment section. */
    boolean vertexExtras = true;

    // ---- writing --------------------------------------------------------

    private final LittleEndianBytes out = new LittleEndianBytes();

    byte[] write() {
        out.reset();
        out.text("MS3D000000", 10);
        out.i32(4);
        out.u16(vertices.size());
        for (Vertex v : vertices) {
            out.u8(0);
            for (float f : v.position) out.f32(f);
            out.u8(v.boneId);
            out.u8(1);
        }
        out.u16(triangles.size());
        for (int k = 0; k < triangles.size(); k++) {
            Triangle t = triangles.get(k);
            out.u16(0);
            for (int i : t.vertices) out.u16(i);
            for (float[] n : t.normals)
                for (float f : n) out.f32(f);
            for (int c = 0; c < 6; c++) out.f32(0.1f * c);
            out.u8(1);
            out.u8(0);
        }
        out.u16(groups.size());
        for (Group g : groups) {
            out.u8(0);
            out.text(g.name, 32);
            out.u16(g.triangles.size());
            for (int t : g.triangles) out.u16(t);
            out.u8(255);
        }
        out.u16(0);  // materials
        out.f32(fps);
        out.f32(0);
        out.i32(totalFrames);
        out.u16(joints.size());
        for (Joint j : joints) {
            out.u8(0);
            out.text(j.name, 32);
            out.text(j.parent, 32);
            for (float f : j.rotation) out.f32(f);
            for (float f : j.position) out.f32(f);
            out.u16(j.rotationKeys.size());
            out.u16(j.translationKeys.size());
            for (List<Key> keys : List.of(j.rotationKeys, j.translationKeys))
                for (Key k : keys) {
                    out.f32(k.time);
                    for (float f : k.value) out.f32(f);
                }
        }
        if (vertexExtras) {
            out.i32(1);  // comments: none of any kind, no model comment
            for (int i = 0; i < 4; i++) out.i32(0);
            out.i32(2);
            for (Vertex v : vertices) {
                for (int b : v.boneIds) out.u8(b);
                for (int w : v.weights) out.u8(w);
                out.i32(0);
            }
        }
        return out.toByteArray();
    }

    // ---- parsing ----------------------------------------------------------

    static AnimationModel parse(byte[] bytes) {
        ByteBuffer b = ByteBuffer.wrap(bytes).order(ByteOrder.LITTLE_ENDIAN);
        AnimationModel m = new AnimationModel();
        b.position(14);
        int nv = b.getShort() & 0xFFFF;
        for (int i = 0; i < nv; i++) {
            Vertex v = new Vertex();
            b.get();
            for (int c = 0; c < 3; c++) v.position[c] = b.getFloat();
            v.boneId = b.get() & 0xFF;
            b.get();
            m.vertices.add(v);
        }
        int nt = b.getShort() & 0xFFFF;
        for (int i = 0; i < nt; i++) {
            Triangle t = new Triangle();
            b.getShort();
            for (int c = 0; c < 3; c++) t.vertices[c] = b.getShort() & 0xFFFF;
            for (int c = 0; c < 3; c++)
                for (int k = 0; k < 3; k++) t.normals[c][k] = b.getFloat();
            b.position(b.position() + 26);
            m.triangles.add(t);
        }
        int ng = b.getShort() & 0xFFFF;
        for (int i = 0; i < ng; i++) {
            Group g = new Group();
            b.position(b.position() + 33);
            int n = b.getShort() & 0xFFFF;
            for (int k = 0; k < n; k++) g.triangles.add(b.getShort() & 0xFFFF);
            b.get();
            m.groups.add(g);
        }
        int nm = b.getShort() & 0xFFFF;
        b.position(b.position() + 361 * nm);
        m.fps = b.getFloat();
        b.getFloat();
        m.totalFrames = b.getInt();
        int nj = b.getShort() & 0xFFFF;
        for (int i = 0; i < nj; i++) {
            Joint j = new Joint();
            b.get();
            j.name = text(b, 32);
            j.parent = text(b, 32);
            for (int c = 0; c < 3; c++) j.rotation[c] = b.getFloat();
            for (int c = 0; c < 3; c++) j.position[c] = b.getFloat();
            int nr = b.getShort() & 0xFFFF, np = b.getShort() & 0xFFFF;
            for (List<Key> keys : List.of(j.rotationKeys, j.translationKeys)) {
                int n = keys == j.rotationKeys ? nr : np;
                for (int k = 0; k < n; k++) {
                    float seconds = b.getFloat();
                    keys.add(new Key(seconds * m.fps, b.getFloat(), b.getFloat(), b.getFloat()));
                }
            }
            m.joints.add(j);
        }
        // Comments (skipped), then the vertex extras when present.
        if (b.remaining() < 4) return m;
        if (b.getInt() == 1) {
            for (int kind = 0; kind < 3; kind++) {
                int n = b.getInt();
                for (int k = 0; k < n; k++) {
                    b.getInt();
                    int length = b.getInt();
                    b.position(b.position() + length);
                }
            }
            if (b.getInt() == 1) {
                int length = b.getInt();
                b.position(b.position() + length);
            }
        }
        if (b.remaining() < 4) return m;
        int sub = b.getInt();
        if (sub == 1 || sub == 2) {
            for (Vertex v : m.vertices) {
                for (int c = 0; c < 3; c++) v.boneIds[c] = b.get() & 0xFF;
                for (int c = 0; c < 3; c++) v.weights[c] = b.get() & 0xFF;
                if (sub == 2) b.getInt();
            }
        }
        return m;
    }

    private static String text(ByteBuffer b, int width) {
        byte[] raw = new byte[width];
        b.get(raw);
        int n = 0;
        while (n < width && raw[n] != 0) n++;
        return new String(raw, 0, n, StandardCharsets.ISO_8859_1);
    }

    /**
     * The skeletal fixture: four joints three levels below the root, parents
     * first (hip, spine, arm, hand), translation keys with three and four
     * entries, spine rotation keys from 170 to -170 degrees about z (their
     * quaternions have a negative dot product), and nine vertices with the
     * weight cases (0,0,0), (60,40,0), (30,30,30), (50,0,0), (0,100,0),
     * joint index 255, a missing second joint and a missing fourth joint, in
     * two groups whose triangles are not in file order. Fps 10: key times of
     * 0.5 s are frame 5.
     */
    static AnimationModel fixture() {
        AnimationModel m = new AnimationModel();
        m.fps = 10;
        m.totalFrames = 30;
        Joint hip = joint("hip", "", 0, 0, 0, 0, 1, 0);
        hip.translationKeys.addAll(List.of(new Key(0, 0, 0, 0), new Key(1, 1, 0, 0), new Key(2, 1, 2, 0),
                new Key(3, 0, 2, 1)));
        hip.rotationKeys.addAll(List.of(new Key(0, 0, 0, 0), new Key(1, 0, 1.2f, 0), new Key(2, 0, 0.4f, 0)));
        Joint spine = joint("spine", "hip", 0, 0, 0.3f, 0, 1, 0);
        spine.translationKeys.addAll(List.of(new Key(0, 0, 0, 0), new Key(1, 0, 0.5f, 0), new Key(2, 0.25f, 0, 0)));
        float deg170 = (float) Math.toRadians(170);
        spine.rotationKeys.addAll(List.of(new Key(0, 0, 0, deg170), new Key(2, 0, 0, -deg170)));
        Joint arm = joint("arm", "spine", 0, 0, 0, 1, 0, 0);
        arm.translationKeys.addAll(List.of(new Key(0, 0, 0, 0), new Key(2, 0, 0, 1)));
        arm.rotationKeys.addAll(List.of(new Key(0, 0, 0, 0), new Key(1, 0.8f, 0, 0), new Key(3, -0.5f, 0.2f, 0)));
        Joint hand = joint("hand", "arm", 0, 0, 0, 1, 0, 0);
        hand.rotationKeys.add(new Key(1, 0, 0, 0.6f));
        m.joints.addAll(List.of(hip, spine, arm, hand));
        Object[][] vs = {
            {0.1f, 0.9f, 0.2f, 0, new int[] {255, 255, 255}, new int[] {0, 0, 0}},
            {0.2f, 1.6f, -0.1f, 0, new int[] {1, 255, 255}, new int[] {60, 40, 0}},
            {1.2f, 2.1f, 0.3f, 1, new int[] {2, 3, 0}, new int[] {30, 30, 30}},
            {1.5f, 2.2f, 0.0f, 2, new int[] {255, 255, 255}, new int[] {50, 0, 0}},
            {2.5f, 2.0f, 0.1f, 3, new int[] {2, 255, 255}, new int[] {0, 100, 0}},
            {0.5f, 0.5f, 0.5f, 255, new int[] {0, 1, 2}, new int[] {30, 30, 30}},
            {0.3f, 1.8f, 0.4f, 1, new int[] {200, 255, 255}, new int[] {60, 40, 0}},
            {1.1f, 2.4f, -0.3f, 1, new int[] {2, 3, 255}, new int[] {30, 30, 30}},
            {2.9f, 2.3f, 0.2f, 3, new int[] {255, 255, 255}, new int[] {100, 0, 0}},
        };
        for (Object[] row : vs) {
            Vertex v = new Vertex();
            v.position = new float[] {(float) row[0], (float) row[1], (float) row[2]};
            v.boneId = (int) row[3];
            v.boneIds = (int[]) row[4];
            v.weights = (int[]) row[5];
            m.vertices.add(v);
        }
        float[][][] normals = {
            {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
            {{0.6f, 0.8f, 0}, {0, 0.6f, 0.8f}, {0.8f, 0, 0.6f}},
            {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
        };
        for (int t = 0; t < 3; t++) {
            Triangle tri = new Triangle();
            tri.vertices = new int[] {3 * t, 3 * t + 1, 3 * t + 2};
            tri.normals = normals[t];
            m.triangles.add(tri);
        }
        Group a = new Group();
        a.name = "a";
        a.triangles.addAll(List.of(1, 0));
        Group b = new Group();
        b.name = "b";
        b.triangles.add(2);
        m.groups.addAll(List.of(a, b));
        return m;
    }

    static Joint joint(String name, String parent, float rx, float ry, float rz, float px, float py, float pz) {
        Joint j = new Joint();
        j.name = name;
        j.parent = parent;
        j.rotation = new float[] {rx, ry, rz};
        j.position = new float[] {px, py, pz};
        return j;
    }

    /** Key times of a written model are seconds; a parsed model holds frames. */
    AnimationModel reparsed() {
        return parse(write());
    }
}
