// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.FloatBuffer;
import java.nio.ShortBuffer;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Indexed instances against corner instances of the same model: every
 * stream, expanded through the model's indices, and the bounds are the
 * corner instance's bit for bit, on every real file, at frames, at a time
 * and (MD2) during a fade.
 */
class IndexedInstanceTest {
    /** The corners' values of a stream of width floats per vertex: indexed values expanded through indices. */
    static int[] expand(FloatBuffer values, ShortBuffer indices, int width) {
        int[] out = new int[indices.capacity() * width];
        for (int i = 0; i < indices.capacity(); i++)
            for (int k = 0; k < width; k++)
                out[width * i + k] = Float.floatToRawIntBits(values.get(width * Short.toUnsignedInt(indices.get(i)) + k));
        return out;
    }

    static void assertExpands(FloatBuffer corners, FloatBuffer indexed, ShortBuffer indices, String what) {
        if (corners == null) return;
        int width = corners.capacity() / Math.max(1, indices.capacity());
        assertArrayEquals(InstanceTest.bits(corners), expand(indexed, indices, width), what);
    }

    static boolean isMd2(String name) {
        return name.endsWith(".md2");
    }

    @ParameterizedTest
    @ValueSource(strings = {"source:samples/robot.ms3d", "source:samples/fish.md2", "system:MD2/faerie.md2",
            "system:MD2/sydney.md2", "system:MS3D/Wuson.ms3d", "system:MS3D/jeep1.ms3d",
            "system:MS3D/twospheres.ms3d", "system:MS3D/twospheres_withmats.ms3d", "shared:models/ms3d/ninja.ms3d",
            "shared:models/ms3d/TBone.ms3d", "shared:models/ms3d/Woman4.ms3d"})
    void indexedStreamsExpandToTheCornerStreams(String name) throws IOException {
        byte[] file = InstanceTest.file(name);
        if (isMd2(name)) {
            try (Md2Model model = Md2Model.load(file, new Md2Model.Options().normals(true).shadows(true).backNormals(true));
                    Md2Instance corners = model.newInstance();
                    Md2Instance indexed = model.newInstance(Layout.INDEXED)) {
                assertEquals(Layout.INDEXED, indexed.layout());
                assertEquals(Layout.CORNERS, corners.layout());
                assertTrue(indexed.vertexCount() <= corners.vertexCount());
                for (float frame : new float[] {0, model.frameCount() * 0.37f, -1}) {
                    for (Md2Instance i : List.of(corners, indexed)) {
                        if (frame >= 0) {
                            i.setFrame(frame);
                        } else {
                            i.crossFade(model.animations().get(0).name(), 0.5);
                            i.update(0.2);
                        }
                        i.fill();
                    }
                    ShortBuffer ix = model.indices();
                    List<FloatBuffer[]> pairs = new ArrayList<>();
                    pairs.add(new FloatBuffer[] {corners.positions(), indexed.positions()});
                    pairs.add(new FloatBuffer[] {corners.normals(), indexed.normals()});
                    pairs.add(new FloatBuffer[] {corners.backNormals(), indexed.backNormals()});
                    pairs.add(new FloatBuffer[] {corners.texCoords(), indexed.texCoords()});
                    pairs.add(new FloatBuffer[] {corners.shadowPositions(), indexed.shadowPositions()});
                    pairs.add(new FloatBuffer[] {corners.shadowColors(), indexed.shadowColors()});
                    for (int s = 0; s < pairs.size(); s++)
                        assertExpands(pairs.get(s)[0], pairs.get(s)[1], ix, name + " stream " + s + " at " + frame);
                    assertArrayEquals(corners.boundsMin(), indexed.boundsMin());
                    assertArrayEquals(corners.boundsMax(), indexed.boundsMax());
                }
            }
            return;
        }
        try (Ms3dModel model = Ms3dModel.load(file, new Ms3dModel.Options().normals(true).shadows(true));
                Ms3dInstance corners = model.newInstance();
                Ms3dInstance indexed = model.newInstance(Layout.INDEXED)) {
            for (float frame : new float[] {0, model.lastFrame() * 0.37f, -1}) {
                for (Ms3dInstance i : List.of(corners, indexed)) {
                    if (frame >= 0) {
                        i.setFrame(frame);
                    } else {
                        i.setTime(1.7);
                    }
                    i.fill();
                }
                for (int g = 0; g < model.groupCount(); g++) {
                    ShortBuffer ix = model.indices(g);
                    assertEquals(3 * model.triangleCount(g), ix.capacity());
                    assertTrue(ix.isDirect() && ix.isReadOnly());
                    assertTrue(indexed.vertexCount(g) <= corners.vertexCount(g));
                    String at = name + " group " + g + " at " + frame;
                    assertExpands(corners.positions(g), indexed.positions(g), ix, at + " positions");
                    assertExpands(corners.normals(g), indexed.normals(g), ix, at + " normals");
                    assertExpands(corners.texCoords(g), indexed.texCoords(g), ix, at + " texCoords");
                    assertExpands(corners.shadowPositions(g), indexed.shadowPositions(g), ix, at + " shadows");
                    assertExpands(corners.shadowColors(g), indexed.shadowColors(g), ix, at + " shadow colours");
                }
                assertArrayEquals(corners.boundsMin(), indexed.boundsMin());
                assertArrayEquals(corners.boundsMax(), indexed.boundsMax());
            }
            assertThrows(IllegalArgumentException.class, () -> model.indices(model.groupCount()));
            assertThrows(IllegalArgumentException.class, () -> model.newInstance(null));
        }
    }
}
