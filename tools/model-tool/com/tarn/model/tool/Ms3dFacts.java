// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * What an MS3D file holds that the library does not report through its Java
 * methods: version, vertex and joint counts, names of groups, materials and
 * joints, joint parents and key counts, and which optional sections exist.
 * An independent reader of the bytes, kept beside the library's load as a
 * cross-check of it (the tool's tests hold the two to the same answers), and
 * also used to name the problem of a file that is cut short or whose indices
 * point outside their arrays, in the tool's own words (the library's reasons
 * are in {@code ModelFormatException}).
 */
final class Ms3dFacts {
    String id;
    int version;
    int vertices;
    int triangles;
    final List<String> groupNames = new ArrayList<>();
    final List<Integer> groupTriangles = new ArrayList<>();
    final List<Integer> groupMaterials = new ArrayList<>();
    final List<String> materialNames = new ArrayList<>();
    final List<String> materialTextures = new ArrayList<>();
    float animationFps;
    float currentTime;
    int totalFrames;
    final List<Map<String, Object>> joints = new ArrayList<>();
    /** Optional sections present in the file, with their sub-versions; a cut one is marked. */
    final Map<String, Object> optional = new LinkedHashMap<>();
    String modelComment;
    /** Vertices carrying vertex extras with at least two weighted joints. */
    int weightedVertices;

    /**
     * Reads the file. Throws a {@link ToolException} naming the problem when
     * the required part (header to the end of the joints) is cut short, the
     * version is not 3 or 4, or an index points outside its array.
     */
    static Ms3dFacts read(String name, byte[] data) throws ToolException {
        Ms3dFacts f = new Ms3dFacts();
        ByteCursor in = new ByteCursor(data);
        try {
            f.readRequired(name, in);
        } catch (ByteCursor.Truncated t) {
            throw ToolException.input(name + ": truncated: the file ends inside the " + t.section
                    + " (" + data.length + " bytes)");
        }
        f.readOptional(in);
        return f;
    }

    private void readRequired(String name, ByteCursor in) throws ByteCursor.Truncated, ToolException {
        id = in.text(10);
        version = in.i32();
        if (version != 3 && version != 4)
            throw ToolException.input(name + ": not an MS3D model: version " + version + " (3 or 4 expected)");
        in.section = "vertex section";
        vertices = in.u16();
        int[] vertexJoint = new int[vertices];
        for (int v = 0; v < vertices; v++) {
            in.skip(13);
            vertexJoint[v] = in.u8();
            in.skip(1);
        }
        in.section = "triangle section";
        triangles = in.u16();
        for (int t = 0; t < triangles; t++) {
            in.skip(2);
            for (int c = 0; c < 3; c++) {
                int v = in.u16();
                if (v >= vertices)
                    throw ToolException.input(name + ": triangle " + t + " refers to vertex " + v + " of "
                            + vertices);
            }
            in.skip(62);
        }
        in.section = "group section";
        int groups = in.u16();
        for (int g = 0; g < groups; g++) {
            in.skip(1);
            groupNames.add(in.text(32));
            int n = in.u16();
            for (int k = 0; k < n; k++) {
                int t = in.u16();
                if (t >= triangles)
                    throw ToolException.input(name + ": group " + g + " refers to triangle " + t + " of "
                            + triangles);
            }
            groupTriangles.add(n);
            groupMaterials.add(in.u8());
        }
        in.section = "material section";
        int materials = in.u16();
        for (int m = 0; m < materials; m++) {
            materialNames.add(in.text(32));
            in.skip(73);
            materialTextures.add(in.text(128));
            in.skip(128);
        }
        in.section = "animation header";
        animationFps = in.f32();
        currentTime = in.f32();
        totalFrames = in.i32();
        in.section = "joint section";
        int count = in.u16();
        for (int j = 0; j < count; j++) {
            Map<String, Object> joint = new LinkedHashMap<>();
            in.skip(1);
            joint.put("name", in.text(32));
            joint.put("parent", in.text(32));
            in.skip(24);
            int r = in.u16();
            int p = in.u16();
            joint.put("rotationKeys", r);
            joint.put("translationKeys", p);
            in.skip(16L * (r + p));
            joints.add(joint);
        }
    }

    /**
     * The optional sections, read as far as they go: a section cut short or
     * with an impossible length is recorded as cut, and nothing after it is read.
     */
    private void readOptional(ByteCursor in) {
        String[] names = {"comments", "vertexExtras", "jointExtras", "modelExtras"};
        int i = 0;
        try {
            for (; i < names.length && in.remaining() > 0; i++) {
                in.section = names[i];
                int sub = in.i32();
                optional.put(names[i], sub);
                if (i == 0 && sub == 1) readComments(in);
                if (i == 1 && (sub == 1 || sub == 2)) readVertexExtras(in, sub);
                if (i == 2 && sub == 1) in.skip(12L * joints.size());
                if (i == 3 && sub == 1) in.skip(12);
            }
        } catch (ByteCursor.Truncated t) {
            optional.put(names[i], "cut short");
        }
    }

    private void readComments(ByteCursor in) throws ByteCursor.Truncated {
        for (int kind = 0; kind < 3; kind++) {
            int n = in.i32();
            for (int k = 0; k < n; k++) {
                in.i32();
                in.skip(in.i32());
            }
        }
        if (in.i32() == 1) modelComment = in.text(in.i32());
    }

    private void readVertexExtras(ByteCursor in, int sub) throws ByteCursor.Truncated {
        for (int v = 0; v < vertices; v++) {
            in.skip(3);
            int w0 = in.u8(), w1 = in.u8(), w2 = in.u8();
            if (w1 > 0 || w2 > 0 || (w0 > 0 && w0 < 100)) weightedVertices++;
            if (sub == 2) in.skip(4);
        }
    }
}
