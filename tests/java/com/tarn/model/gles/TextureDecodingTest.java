// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import com.tarn.model.Ms3dModel;
import com.tarn.model.gles.desktop.TextureFiles;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Our TGA and PCX decoders, and the texture lookup that both render paths use. */
class TextureDecodingTest {
    static final int R = 0xffff0000, G = 0xff00ff00, B = 0xff0000ff, W = 0xffffffff;

    /** A TGA header followed by the given bytes. */
    static byte[] tga(int type, int width, int height, int depth, int descriptor, int mapLength, int mapDepth,
            int... body) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int[] h = {0, mapLength > 0 ? 1 : 0, type, 0, 0, mapLength & 0xff, mapLength >> 8, mapDepth, 0, 0, 0, 0,
            width & 0xff, width >> 8, height & 0xff, height >> 8, depth, descriptor};
        for (int b : h) out.write(b);
        for (int b : body) out.write(b);
        return out.toByteArray();
    }

    static int[] pixels(TextureImage image) {
        int[] out = new int[image.width * image.height];
        for (int i = 0; i < out.length; i++) out[i] = image.argb(i);
        return out;
    }

    static Stream<Arguments> tgaImages() {
        return Stream.of(
                // 2x2, 24 bits BGR, stored from the bottom row up.
                Arguments.of("true colour, bottom-up", tga(2, 2, 2, 24, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0,
                        255, 255, 255), new int[] {B, W, R, G}),
                // 32 bits BGRA with 8 alpha bits, stored from the top.
                Arguments.of("true colour with alpha, top-down", tga(2, 2, 1, 32, 0x28, 0, 0, 0, 0, 255, 128, 255,
                        0, 0, 64), new int[] {0x80ff0000, 0x400000ff}),
                // Run-length: a run of 3 red, then 1 raw green; from the top.
                Arguments.of("run-length true colour", tga(10, 2, 2, 24, 0x20, 0, 0, 0x82, 0, 0, 255, 0x00, 0, 255, 0),
                        new int[] {R, R, R, G}),
                Arguments.of("grey", tga(3, 2, 1, 8, 0x20, 0, 0, 0, 255), new int[] {0xff000000, W}),
                // 15-bit 5-5-5: pure red and pure blue.
                Arguments.of("15-bit", tga(2, 2, 1, 16, 0x20, 0, 0, 0x00, 0x7c, 0x1f, 0x00), new int[] {R, B}),
                // Colour map of two 24-bit entries, 8-bit indices.
                Arguments.of("colour-mapped", tga(1, 2, 1, 8, 0x20, 2, 24, 0, 255, 0, 255, 0, 0, 1, 0),
                        new int[] {B, G}));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("tgaImages")
    void tgaImagesDecode(String what, byte[] file, int[] expected) throws IOException {
        assertArrayEquals(expected, pixels(TgaDecoder.decode(file)), what);
    }

    static Stream<Arguments> badTga() {
        return Stream.of(
                Arguments.of("shorter than the header", Arrays.copyOf(tga(2, 1, 1, 24, 0, 0, 0), 10)),
                Arguments.of("pixels cut short", tga(2, 2, 2, 24, 0, 0, 0, 1, 2, 3)),
                Arguments.of("zero width", tga(2, 0, 2, 24, 0, 0, 0)),
                Arguments.of("not an image type", tga(4, 1, 1, 24, 0, 0, 0, 1, 2, 3)),
                Arguments.of("bad depth", tga(2, 1, 1, 12, 0, 0, 0, 1, 2, 3)),
                Arguments.of("run passes the last pixel", tga(10, 1, 1, 24, 0, 0, 0, 0x81, 1, 2, 3)),
                Arguments.of("run-length data ends", tga(10, 2, 2, 24, 0, 0, 0, 0x80, 1, 2, 3)),
                Arguments.of("index outside the map", tga(1, 1, 1, 8, 0, 1, 24, 1, 2, 3, 5)),
                Arguments.of("colour map past the end", tga(1, 1, 1, 8, 0, 200, 24, 1, 2, 3)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badTga")
    void badTgaFilesAreRefused(String what, byte[] file) {
        assertThrows(IOException.class, () -> TgaDecoder.decode(file), what);
    }

    /** A PCX file: header, then the pixel bytes, then (for one plane) the palette. */
    static byte[] pcx(int width, int height, int planes, int lineBytes, int[] data, boolean palette) {
        byte[] header = new byte[128];
        header[0] = 0x0a;
        header[1] = 5;
        header[2] = 1;
        header[3] = 8;
        header[8] = (byte) (width - 1);
        header[10] = (byte) (height - 1);
        header[65] = (byte) planes;
        header[66] = (byte) lineBytes;
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(header);
        for (int b : data) out.write(b);
        if (palette) {
            out.write(12);
            byte[] p = new byte[768];
            p[3] = (byte) 255; // index 1 red
            p[7] = (byte) 255; // index 2 green
            p[11] = (byte) 255; // index 3 blue
            out.writeBytes(p);
        }
        return out.toByteArray();
    }

    @Test
    void pcxImagesDecode() throws IOException {
        // 3x2 with 4 bytes per line: a run of 3 red and a padding byte, then blue, green, blue and padding.
        byte[] paletted = pcx(3, 2, 1, 4, new int[] {0xc3, 1, 0, 3, 2, 3, 0}, true);
        assertArrayEquals(new int[] {R, R, R, B, G, B}, pixels(PcxDecoder.decode(paletted)));
        // 2x1 in three planes (red line, green line, blue line); a run crosses from one plane to the
        // next, and 255 as a value needs a run of one.
        byte[] planar = pcx(2, 1, 3, 2, new int[] {0xc3, 255, 0, 0, 0xc1, 255}, false);
        assertArrayEquals(new int[] {0xffffff00, 0xffff00ff}, pixels(PcxDecoder.decode(planar)));
    }

    @Test
    void badPcxFilesAreRefused() {
        byte[] good = pcx(3, 2, 1, 4, new int[] {0xc3, 1, 0, 3, 2, 3, 0}, true);
        byte[] noSignature = good.clone();
        noSignature[0] = 0;
        byte[] fourBits = good.clone();
        fourBits[3] = 4;
        byte[] narrowLines = good.clone();
        narrowLines[66] = 2;
        byte[][] bad = {Arrays.copyOf(good, 100), noSignature, fourBits, narrowLines,
            pcx(3, 2, 1, 4, new int[] {0xc3, 1}, true), pcx(3, 2, 1, 4, new int[] {0xc3, 1, 0, 3, 2, 3, 0}, false),
            pcx(200, 200, 1, 200, new int[] {0xff, 1}, true)};
        for (int i = 0; i < bad.length; i++) {
            byte[] file = bad[i];
            assertThrows(IOException.class, () -> PcxDecoder.decode(file), "case " + i);
        }
    }

    @Test
    void namesResolveByTheirLastPathElementWithoutCase() {
        String[] folder = {"NSKINBR.JPG", "skin.png", "Woman_skin.jpg", "hair.png"};
        assertEquals("NSKINBR.JPG", TextureLookup.find(".\\nskinbr.jpg", folder));
        assertEquals("hair.png", TextureLookup.find("C:\\Art\\Models/HAIR.PNG", folder));
        assertEquals("skin.png", TextureLookup.find("models/monsters/x/skin.pcx", folder), "same stem, other image");
        assertNull(TextureLookup.find("Woman4-Remap-texture.tga", folder));
        assertNull(TextureLookup.find("textures\\", folder));
        assertNull(TextureLookup.find(null, folder));
    }

    /** The real texture name of ninja.ms3d, resolved and decoded beside the file. */
    @Test
    void aRealTextureNameResolvesBesideItsModel() throws IOException {
        File ninja = new File(System.getProperty("model.shared"), "models/ms3d/ninja.ms3d");
        assumeTrue(ninja.isFile(), "missing " + ninja + ": skipped");
        try (Ms3dModel model = Ms3dModel.load(Files.readAllBytes(ninja.toPath()))) {
            String name = model.textureNames().get(0);
            assertEquals(".\\nskinbr.jpg", name);
            TextureFiles files = new TextureFiles(ninja);
            assertEquals("nskinbr.jpg", files.find(name).getName());
            TextureImage image = files.load(name);
            assertNotNull(image, "nskinbr.jpg did not decode");
            assertTrue(image.width > 1 && image.height > 1);
        }
    }

    @Test
    @SuppressWarnings("deprecation")
    void texturesAreScaledUpToPowersOfTwo() {
        TextureImage image = TextureImage.fromArgb(3, 1, new int[] {R, G, B});
        TextureImage pot = image.powerOfTwo();
        assertEquals(4, pot.width);
        assertEquals(1, pot.height);
        assertArrayEquals(new int[] {R, R, G, B}, pixels(pot));
        TextureImage square = TextureImage.fromArgb(2, 2, new int[] {R, G, B, W});
        assertTrue(square.powerOfTwo() == square);
    }

    @Test
    void texturesAreScaledToTheNearestPowersOfTwoWithinTheLargestSide() {
        // side, largest side the GL takes, side of the texture
        int[][] cases = {{1, 64, 1}, {3, 64, 4}, {5, 64, 4}, {6, 64, 8}, {600, 4096, 512}, {1000, 4096, 1024},
            {1024, 4096, 1024}, {1024, 256, 256}, {300, 100, 64}, {16, 16, 16}};
        for (int[] c : cases) {
            TextureImage image = TextureImage.allocate(c[0], 2);
            TextureImage pot = image.powerOfTwo(c[1]);
            assertEquals(c[2], pot.width, c[0] + " pixels with sides up to " + c[1]);
            assertEquals(Math.min(2, Integer.highestOneBit(c[1])), pot.height);
        }
        TextureImage five = TextureImage.fromArgb(5, 1, new int[] {R, G, B, W, R});
        assertArrayEquals(new int[] {R, G, B, W}, pixels(five.powerOfTwo(64)));
        TextureImage square = TextureImage.fromArgb(2, 2, new int[] {R, G, B, W});
        assertTrue(square.powerOfTwo(2) == square);
    }

    @Test
    void imagesOverThePixelBudgetAreSampledBeforeTheirSizeIsAllocated() throws IOException {
        // TGA, 32 bits BGRA from the top: every pixel names its place.
        int[] body = new int[4 * 16];
        for (int i = 0; i < 16; i++) {
            body[4 * i] = (i / 4) << 4 | i % 4;
            body[4 * i + 3] = 255;
        }
        byte[] tga = tga(2, 4, 4, 32, 0x28, 0, 0, body);
        int[] sampled = {0xff000000, 0xff000002, 0xff000020, 0xff000022};
        assertArrayEquals(sampled, pixels(TgaDecoder.decode(tga, 4)));
        assertEquals(16, TgaDecoder.decode(tga, 16).width * TgaDecoder.decode(tga, 16).height);
        // 3x3 with a budget of 4: every second pixel, from the first, rounded up.
        assertEquals(2, TgaDecoder.decode(tga(3, 3, 3, 8, 0x20, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8), 4).width);
        // PCX, three planes of one byte per pixel, stored.
        int[] planes = new int[4 * 3 * 4];
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) planes[12 * y + 8 + x] = y << 4 | x;
        byte[] pcx = pcx(4, 4, 3, 4, planes, false);
        pcx[2] = 0; // stored, not run-length
        assertArrayEquals(sampled, pixels(PcxDecoder.decode(pcx, 4)));

        // 1 MiB of run-length grey that claims 8192 x 8192 pixels: decoded at a quarter
        // of each side, never 256 MiB.
        int[] runs = new int[2 * 8192 * 8192 / 128];
        for (int i = 0; i < runs.length; i += 2) runs[i] = 0xff;
        TextureImage big = TgaDecoder.decode(tga(11, 8192, 8192, 8, 0x20, 0, 0, runs));
        assertEquals(2048, big.width);
        assertEquals(2048, big.height);
        assertTrue(big.width * big.height <= TextureImage.MAX_PIXELS);
    }

    /** Mutated images are decoded or refused with an IOException, whatever the budget. */
    @Test
    void mutatedImagesAreDecodedOrRefused() {
        java.util.Random random = new java.util.Random(19);
        List<byte[]> seeds = new java.util.ArrayList<>();
        tgaImages().forEach(a -> seeds.add((byte[]) a.get()[1]));
        seeds.add(tga(10, 5, 3, 8, 0x20, 0, 0, 0x8e, 7));
        seeds.add(pcx(3, 2, 1, 4, new int[] {0xc3, 1, 0, 3, 2, 3, 0}, true));
        seeds.add(pcx(2, 1, 3, 2, new int[] {0xc3, 255, 0, 0, 0xc1, 255}, false));
        for (int round = 0; round < 20000; round++) {
            byte[] seed = seeds.get(round % seeds.size());
            byte[] file = Arrays.copyOf(seed, Math.max(1, seed.length + random.nextInt(9) - 4));
            for (int m = random.nextInt(4); m >= 0; m--) file[random.nextInt(file.length)] = (byte) random.nextInt(256);
            int budget = round % 2 == 0 ? TextureImage.MAX_PIXELS : 1 + random.nextInt(8);
            boolean isTga = round % seeds.size() < seeds.size() - 2;
            try {
                TextureImage image = isTga ? TgaDecoder.decode(file, budget) : PcxDecoder.decode(file, budget);
                assertTrue(image.width * image.height <= budget, "round " + round);
            } catch (IOException refused) {
                // a clear refusal
            }
        }
    }
}
