// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.util.ArrayList;
import java.util.List;

/**
 * What an MD2 file holds that the library does not report through its Java
 * methods: the header, the skin names, and each frame's name and bounding box.
 * An independent reader of the bytes, kept beside the library's load as a
 * cross-check of it (the tool's tests hold the two to the same answers): it
 * finds the sections where the library does, at the header's offsets when
 * they describe the sections (each inside the file after the header, with room
 * for its count, none overlapping another), else back to back from byte 68.
 * Positions are converted to the library's Y-up axes, (X, Y, Z) becoming
 * (X, Z, -Y), so the boxes compare with its output. Also decides between the
 * standard and the float variant, which the file itself does not mark, by the
 * header's frame size (40 + 13 bytes per vertex for floats) when the file is
 * long enough for the float layout. Its reasons for refusing a file are its
 * own; the library's are in {@code ModelFormatException}.
 */
final class Md2Facts {
    static final int MAGIC = 0x32504449;

    /** One frame: its name and the box of its decoded positions in library axes. */
    static final class Frame {
        String name;
        final float[] min = {65535f, 65535f, 65535f};
        final float[] max = {-65535f, -65535f, -65535f};
    }

    int skinWidth, skinHeight, frameSize;
    int numSkins, numVertices, numTexCoords, numTriangles, numGlCommands, numFrames;
    /** True for the standard variant (packed coordinates), false for the float variant. */
    boolean compressed = true;
    final List<String> skins = new ArrayList<>();
    final List<Frame> frames = new ArrayList<>();

    static boolean hasMagic(byte[] data) {
        return data.length >= 4 && (data[0] & 0xff) == 'I' && data[1] == 'D' && data[2] == 'P' && data[3] == '2';
    }

    /**
     * Reads the file; throws a {@link ToolException} naming the problem for a
     * wrong magic or version, a negative count, data that end before the
     * counts say, or an index outside its array.
     */
    static Md2Facts read(String name, byte[] data) throws ToolException {
        Md2Facts f = new Md2Facts();
        ByteCursor in = new ByteCursor(data);
        try {
            f.readAll(name, in, data.length);
        } catch (ByteCursor.Truncated t) {
            throw ToolException.input(name + ": truncated: the file ends inside the " + t.section
                    + " (" + data.length + " bytes)");
        }
        return f;
    }

    private void readAll(String name, ByteCursor in, long size) throws ByteCursor.Truncated, ToolException {
        int magic = in.i32();
        if (magic != MAGIC) throw ToolException.input(name + ": not an MD2 model: no \"IDP2\" magic");
        int version = in.i32();
        if (version != 8) throw ToolException.input(name + ": not an MD2 model: version " + version + " (8 expected)");
        skinWidth = in.i32();
        skinHeight = in.i32();
        frameSize = in.i32();
        numSkins = in.i32();
        numVertices = in.i32();
        numTexCoords = in.i32();
        numTriangles = in.i32();
        numGlCommands = in.i32();
        numFrames = in.i32();
        long[] offsets = new long[4];
        for (int i = 0; i < 4; i++) offsets[i] = in.i32();  // skins, texture coordinates, triangles, frames
        in.i32();  // GL commands, not read
        in.i32();  // end
        if (numSkins < 0 || numVertices < 0 || numTexCoords < 0 || numTriangles < 0 || numFrames < 0)
            throw ToolException.input(name + ": bad MD2 header: a negative count");
        long common = 68L + 64L * numSkins + 12L * numTriangles;
        long floats = common + 8L * numTexCoords + numFrames * (40L + 13L * numVertices);
        // The float variant is taken when the header's frame size says 13 bytes
        // per vertex and the file is long enough for that layout.
        compressed = !(numVertices > 0 && frameSize == 40 + 13 * numVertices && floats <= size);
        long[] counts = {numSkins, numTexCoords, numTriangles, numFrames};
        long[] entryBytes = {64, compressed ? 4 : 8, 12, 40L + (compressed ? 4L : 13L) * numVertices};
        boolean atOffsets = offsetsDescribeSections(counts, entryBytes, offsets, size);

        in.section = "skin section";
        if (atOffsets) in.seek(offsets[0]);
        for (int s = 0; s < numSkins; s++) skins.add(in.text(64));
        in.section = "texture coordinate section";
        if (atOffsets) in.seek(offsets[1]);
        in.skip((compressed ? 4L : 8L) * numTexCoords);
        in.section = "triangle section";
        if (atOffsets) in.seek(offsets[2]);
        for (int t = 0; t < numTriangles; t++) {
            for (int c = 0; c < 3; c++) {
                int v = in.u16();
                if (v >= numVertices)
                    throw ToolException.input(name + ": triangle " + t + " refers to vertex " + v + " of " + numVertices);
            }
            for (int c = 0; c < 3; c++) {
                int tc = in.u16();
                if (tc >= numTexCoords)
                    throw ToolException.input(name + ": triangle " + t + " refers to texture coordinate " + tc
                            + " of " + numTexCoords);
            }
        }
        in.section = "frame section";
        if (atOffsets) in.seek(offsets[3]);
        for (int i = 0; i < numFrames; i++) {
            Frame fr = new Frame();
            float sx = in.f32(), sy = in.f32(), sz = in.f32();
            float tx = in.f32(), ty = in.f32(), tz = in.f32();
            fr.name = in.text(16);
            for (int v = 0; v < numVertices; v++) {
                float x, y, z;
                if (compressed) {
                    x = tx + sx * in.u8();
                    y = ty + sy * in.u8();
                    z = tz + sz * in.u8();
                } else {
                    x = in.f32();
                    y = in.f32();
                    z = in.f32();
                }
                int normal = in.u8();
                if (normal >= 162)
                    throw ToolException.input(name + ": frame " + i + " vertex " + v + " has normal index " + normal
                            + " of 162");
                float[] p = {x, z, -y};
                for (int a = 0; a < 3; a++) {
                    if (p[a] > fr.max[a]) fr.max[a] = p[a];
                    if (!(p[a] > fr.min[a])) fr.min[a] = p[a];
                }
            }
            frames.add(fr);
        }
        if (numFrames == 0) throw ToolException.input(name + ": the MD2 model has no frames");
    }

    /**
     * Whether the header's offsets describe the sections: the model has a
     * frame, and each section that holds entries starts inside the file after
     * the 68-byte header, has room there for its count, and overlaps no other.
     */
    static boolean offsetsDescribeSections(long[] counts, long[] entryBytes, long[] offsets, long size) {
        if (counts[3] < 1) return false;
        long[] bytes = new long[4];
        for (int s = 0; s < 4; s++) {
            if (counts[s] == 0) continue;
            if (offsets[s] < 68 || offsets[s] > size) return false;
            if (counts[s] > (size - offsets[s]) / entryBytes[s]) return false;
            bytes[s] = counts[s] * entryBytes[s];
        }
        for (int a = 0; a < 4; a++)
            for (int b = a + 1; b < 4; b++) {
                if (bytes[a] == 0 || bytes[b] == 0) continue;
                if (!(offsets[a] + bytes[a] <= offsets[b] || offsets[b] + bytes[b] <= offsets[a])) return false;
            }
        return true;
    }
}
