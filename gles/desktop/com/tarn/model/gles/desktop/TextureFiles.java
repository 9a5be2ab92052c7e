// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles.desktop;

import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.TextureLookup;
import com.tarn.model.gles.TextureSource;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.HashMap;
import java.util.Iterator;
import java.util.Map;
import javax.imageio.ImageIO;
import javax.imageio.ImageReadParam;
import javax.imageio.ImageReader;
import javax.imageio.stream.ImageInputStream;

/**
 * The textures beside a model file on the desktop: a name is resolved with
 * {@link TextureLookup} among the files of the model's folder, then decoded by
 * ImageIO, or by our own decoders for TGA and PCX. A file that is missing or
 * cannot be decoded counts as no texture. Each name is read once.
 */
public final class TextureFiles implements TextureSource {
    private final File dir;
    private final Map<String, TextureImage> cache = new HashMap<>();
    private String[] names;

    /**
     * The textures of one model.
     *
     * @param modelFile the model; its folder is searched
     */
    public TextureFiles(File modelFile) {
        dir = modelFile.getAbsoluteFile().getParentFile();
    }

    /**
     * The file a texture name refers to.
     *
     * @param textureName the name as the model stores it
     * @return the file in the model's folder, or null
     */
    public File find(String textureName) {
        if (names == null) {
            String[] list = dir == null ? null : dir.list();
            names = list == null ? new String[0] : list;
            java.util.Arrays.sort(names);
        }
        String found = TextureLookup.find(textureName, names);
        return found == null ? null : new File(dir, found);
    }

    @Override
    public TextureImage load(String textureName) {
        String key = TextureLookup.lastElement(textureName).toLowerCase(java.util.Locale.ROOT);
        if (cache.containsKey(key)) return cache.get(key);
        File file = find(textureName);
        TextureImage image = null;
        if (file != null && file.isFile()) {
            try {
                image = decode(file.getName(), Files.readAllBytes(file.toPath()));
            } catch (IOException | RuntimeException | OutOfMemoryError e) {
                image = null;
            }
        }
        cache.put(key, image);
        return image;
    }

    /**
     * Decodes image bytes: TGA and PCX by our decoders, the rest by ImageIO;
     * at most {@link TextureImage#MAX_PIXELS} pixels of any.
     *
     * @param fileName the file's name, whose extension chooses the decoder
     * @param data the whole file
     * @return the image, or null when ImageIO does not read the format
     * @throws IOException when the file is damaged
     */
    public static TextureImage decode(String fileName, byte[] data) throws IOException {
        TextureImage own = TextureLookup.decodeOwn(fileName, data);
        if (own != null) return own;
        try (ImageInputStream in = ImageIO.createImageInputStream(new ByteArrayInputStream(data))) {
            Iterator<ImageReader> readers = in == null ? null : ImageIO.getImageReaders(in);
            if (readers == null || !readers.hasNext()) return null;
            ImageReader reader = readers.next();
            try {
                reader.setInput(in, true, true);
                // The size first, from the header: a large image is read at every n-th
                // pixel, never whole (see TextureImage.MAX_PIXELS).
                int width = reader.getWidth(0), height = reader.getHeight(0);
                if (width < 1 || height < 1) throw new IOException("image size " + width + "x" + height);
                int step = TextureImage.sampleStep(width, height, TextureImage.MAX_PIXELS);
                ImageReadParam param = reader.getDefaultReadParam();
                param.setSourceSubsampling(step, step, 0, 0);
                BufferedImage img = reader.read(0, param);
                int w = img.getWidth(), h = img.getHeight();
                return TextureImage.fromArgb(w, h, img.getRGB(0, 0, w, h, null, 0, w));
            } finally {
                reader.dispose();
            }
        }
    }

    /**
     * The image for AWT code such as a software renderer.
     *
     * @param image a decoded image
     * @return a new TYPE_INT_ARGB image with the same pixels
     */
    public static BufferedImage toBufferedImage(TextureImage image) {
        BufferedImage out = new BufferedImage(image.width, image.height, BufferedImage.TYPE_INT_ARGB);
        int[] row = new int[image.width];
        for (int y = 0; y < image.height; y++) {
            for (int x = 0; x < image.width; x++) row[x] = image.argb(y * image.width + x);
            out.setRGB(0, y, image.width, 1, row, 0, image.width);
        }
        return out;
    }
}
