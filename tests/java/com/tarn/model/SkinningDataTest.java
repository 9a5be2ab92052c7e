// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.ms3d.MsModel;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The GPU form of an Ms3dModel: its bind pose, joints and weights with the
 * palette of each pose, applied as its javadoc says a vertex shader applies
 * them, give every corner that fill() writes, scale included.
 */
class SkinningDataTest {
    static byte[] file(String name) throws IOException {
        if (name.startsWith("samples/"))
            return Files.readAllBytes(Path.of(System.getProperty("model.source", "."), name));
        if (name.startsWith("MS3D/")) return ModelFiles.system(name);
        return ModelFiles.shared("models/ms3d/" + name);
    }

    @ParameterizedTest
    @ValueSource(strings = {"samples/robot.ms3d", "MS3D/Wuson.ms3d", "ninja.ms3d", "TBone.ms3d"})
    void paletteAndCornersGiveWhatTheFillWrites(String name) throws IOException {
        try (Ms3dModel m = Ms3dModel.load(file(name), new Ms3dModel.Options().normals(true))) {
            SkinningData data = m.skinningData();
            assertSame(data, m.skinningData());
            assertEquals(m.groupCount(), data.groupCount());
            FloatBuffer palette = MsModel.newFloatBuffer(Math.max(1, data.paletteFloats()));
            float[] frames = {0, 0.4f * m.lastFrame() + 0.5f, m.lastFrame()};
            for (int i = 0; i < frames.length; i++) {
                if (i == 2) m.setScale(1.5f, 0.75f);
                m.setFrame(frames[i]);
                m.fill();
                assertEquals(data.paletteJoints(), m.skinPalette(palette));
                for (int g = 0; g < m.groupCount(); g++)
                    expectCorners(name + " frame " + frames[i] + " group " + g, m, data, palette, g);
            }
        }
    }

    /** Each corner as the shader computes it, in double precision, against the fill's floats. */
    private static void expectCorners(String where, Ms3dModel m, SkinningData data, FloatBuffer palette, int g) {
        FloatBuffer bp = data.bindPositions(g), bn = data.bindNormals(g), j = data.joints(g), w = data.weights(g);
        FloatBuffer p = m.positions(g), n = m.normals(g);
        double[] scale = {m.scaleX(), m.scaleY(), 1};
        for (int c = 0; c < 3 * m.triangleCount(g); c++) {
            for (int axis = 0; axis < 3; axis++) {
                double position = 0, normal = 0;
                if (w.get(4 * c) == 0) {
                    position = bp.get(3 * c + axis);
                    normal = bn.get(3 * c + axis);
                } else {
                    for (int i = 0; i < 4; i++) {
                        float joint = j.get(4 * c + i);
                        assertTrue(joint >= 0 && joint < data.paletteJoints() && joint == Math.rint(joint), where);
                        int row = 12 * (int) joint + 4 * axis;
                        double rp = palette.get(row + 3), rn = 0;
                        for (int k = 0; k < 3; k++) {
                            rp += palette.get(row + k) * (double) bp.get(3 * c + k);
                            rn += palette.get(row + k) * (double) bn.get(3 * c + k);
                        }
                        position += w.get(4 * c + i) * rp;
                        normal += w.get(4 * c + i) * rn;
                    }
                }
                double extent = 1 + Math.abs(p.get(3 * c + axis));
                assertEquals(p.get(3 * c + axis), position * scale[axis], 2e-4 * extent, where + " corner " + c);
                assertEquals(n.get(3 * c + axis), normal, 2e-4, where + " corner " + c);
            }
        }
    }

    /** An instance's palette is the model's at the same frame, each row times the instance's scale. */
    @Test
    void anInstancesPaletteIsTheModelsTimesItsScale() throws IOException {
        try (Ms3dModel m = Ms3dModel.load(file("samples/robot.ms3d")); Ms3dInstance in = m.newInstance()) {
            int floats = m.skinningData().paletteFloats();
            FloatBuffer model = MsModel.newFloatBuffer(floats), instance = MsModel.newFloatBuffer(floats);
            m.setFrame(17.5f);
            in.setFrame(17.5f);
            in.setScale(1.5f, 0.5f);
            assertEquals(1.5f, in.scaleX());
            assertEquals(0.5f, in.scaleY());
            assertEquals(11, m.skinPalette(model));
            assertEquals(11, in.skinPalette(instance));
            float[] scale = {1.5f, 0.5f, 1};
            for (int i = 0; i < floats; i++)
                assertEquals(model.get(i) * scale[(i % 12) / 4], instance.get(i), 1e-5 * (1 + Math.abs(model.get(i))),
                        "float " + i);
            assertThrows(IllegalArgumentException.class, () -> in.skinPalette(MsModel.newFloatBuffer(floats - 1)));
            assertThrows(IllegalArgumentException.class, () -> in.skinPalette(FloatBuffer.allocate(floats)));
        }
    }

    @Test
    void thePaletteWantsARoomyDirectNativeBuffer() throws IOException {
        try (Ms3dModel m = Ms3dModel.load(file("samples/robot.ms3d"))) {
            int floats = m.skinningData().paletteFloats();
            assertEquals(12 * 11, floats);
            FloatBuffer[] refused = {null, FloatBuffer.allocate(floats), MsModel.newFloatBuffer(floats - 1),
                ByteBuffer.allocateDirect(4 * floats).order(ByteOrder.nativeOrder() == ByteOrder.BIG_ENDIAN
                        ? ByteOrder.LITTLE_ENDIAN : ByteOrder.BIG_ENDIAN).asFloatBuffer()};
            for (FloatBuffer b : refused) assertThrows(IllegalArgumentException.class, () -> m.skinPalette(b));
            FloatBuffer room = MsModel.newFloatBuffer(floats + 1);
            room.put(floats, -7);
            room.position(5);
            assertEquals(11, m.skinPalette(room));
            assertEquals(5, room.position()); // position and limit are not used or changed
            assertEquals(-7, room.get(floats));
            assertThrows(IllegalArgumentException.class, () -> m.skinningData().joints(m.groupCount()));
        }
    }
}
