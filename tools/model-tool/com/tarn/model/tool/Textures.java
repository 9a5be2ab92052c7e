// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.desktop.TextureFiles;
import java.awt.image.BufferedImage;
import java.io.File;
import java.util.HashMap;
import java.util.Map;

/**
 * The images a model refers to, found beside the model file by the same
 * lookup as the GL renderer's ({@link TextureFiles}: the name's last path
 * element without regard to case, then the same stem with another image
 * extension) and decoded the same way (ImageIO, or our TGA and PCX decoders),
 * as BufferedImages for the software rasteriser.
 */
final class Textures {
    private final TextureFiles files;
    private final Map<TextureImage, BufferedImage> converted = new HashMap<>();

    Textures(File modelFile) {
        files = new TextureFiles(modelFile);
    }

    /** The lookup and decoder that both render paths share. */
    TextureFiles files() {
        return files;
    }

    /** The image for a texture name, or null when none sits beside the model. */
    BufferedImage find(String reference) {
        if (reference == null || reference.isEmpty()) return null;
        TextureImage image = files.load(reference);
        if (image == null) return null;
        return converted.computeIfAbsent(image, TextureFiles::toBufferedImage);
    }
}
