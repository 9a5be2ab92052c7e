// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.MappedByteBuffer;
import java.nio.ReadOnlyBufferException;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Buffers that the layer hands to native code to write: a read-only one (a
 * view, or a read-only file mapping, which a write would kill the JVM on) and
 * a float view that is not aligned to 4 bytes are refused before anything is
 * written; what instances share of their model cannot be written through them.
 */
class WrittenBufferTest {
    @TempDir
    Path dir;

    private static final int FLOATS = 12 * 256;

    private static FloatBuffer direct(int floats) {
        return ByteBuffer.allocateDirect(4 * floats).order(ByteOrder.nativeOrder()).asFloatBuffer();
    }

    /** Every kind of buffer a palette must refuse, each checked to hold what it held before. */
    private void refusesEveryUnwritableBuffer(Consumer<FloatBuffer> palette) throws IOException {
        FloatBuffer view = direct(FLOATS);
        view.put(0, 7f);
        assertThrows(IllegalArgumentException.class, () -> palette.accept(view.asReadOnlyBuffer()));
        assertEquals(7f, view.get(0), "written through a read-only view");

        Path file = dir.resolve("palette.bin");
        Files.write(file, new byte[4 * FLOATS]);
        try (FileChannel ch = FileChannel.open(file, StandardOpenOption.READ)) {
            MappedByteBuffer map = ch.map(FileChannel.MapMode.READ_ONLY, 0, 4 * FLOATS);
            FloatBuffer mapped = map.order(ByteOrder.nativeOrder()).asFloatBuffer();
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> palette.accept(mapped));
            assertTrue(e.getMessage().contains("read-only"), e.getMessage());
        }

        ByteBuffer bytes = ByteBuffer.allocateDirect(4 * FLOATS + 8);
        bytes.position(3);
        FloatBuffer odd = bytes.slice().order(ByteOrder.nativeOrder()).asFloatBuffer();
        odd.put(0, 9f);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> palette.accept(odd));
        assertTrue(e.getMessage().contains("aligned"), e.getMessage());
        assertEquals(9f, odd.get(0), "written through a misaligned view");
    }

    @Test
    void palettesRefuseReadOnlyAndMisalignedBuffers() throws IOException {
        byte[] file = InstanceTest.file("source:samples/robot.ms3d");
        try (Ms3dModel model = Ms3dModel.load(file); Ms3dInstance instance = model.newInstance()) {
            refusesEveryUnwritableBuffer(model::skinPalette);
            refusesEveryUnwritableBuffer(instance::skinPalette);
            // An aligned slice is taken.
            ByteBuffer bytes = ByteBuffer.allocateDirect(4 * FLOATS + 8);
            bytes.position(4);
            assertEquals(model.jointCount(),
                    instance.skinPalette(bytes.slice().order(ByteOrder.nativeOrder()).asFloatBuffer()));
        }
    }

    @Test
    void instancesShareTheirModelsTextureCoordinatesReadOnly() throws IOException {
        try (Ms3dModel ms3d = Ms3dModel.load(InstanceTest.file("source:samples/robot.ms3d"));
                Ms3dInstance i = ms3d.newInstance();
                Md2Model md2 = Md2Model.load(InstanceTest.file("source:samples/fish.md2"));
                Md2Instance j = md2.newInstance()) {
            for (FloatBuffer shared : new FloatBuffer[] {i.texCoords(0), j.texCoords()}) {
                assertTrue(shared.isReadOnly());
                assertThrows(ReadOnlyBufferException.class, () -> shared.put(0, 1f));
            }
            assertEquals(ms3d.texCoords(0).get(1), i.texCoords(0).get(1));
            assertEquals(md2.texCoords().get(1), j.texCoords().get(1));
        }
    }

    @Test
    void playingANullNameSaysItIsNull() throws IOException {
        try (Ms3dModel ms3d = Ms3dModel.load(InstanceTest.file("source:samples/robot.ms3d"));
                Ms3dInstance i = ms3d.newInstance();
                Md2Model md2 = Md2Model.load(InstanceTest.file("source:samples/fish.md2"));
                Md2Instance j = md2.newInstance()) {
            for (NativeInstance in : new NativeInstance[] {i, j}) {
                IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> in.play(null));
                assertTrue(e.getMessage().contains("is null"), e.getMessage());
                e = assertThrows(IllegalArgumentException.class, () -> in.crossFade(null, 1));
                assertTrue(e.getMessage().contains("is null"), e.getMessage());
            }
        }
    }
}
