// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;
import javax.imageio.ImageIO;

/**
 * Finds the image a model refers to beside the model file. Models carry paths
 * from the machine they were made on ("..\\textures\\skin.jpg",
 * "models/players/x/skin.pcx"), so only the base name counts, matched without
 * regard to case; when that file is missing or ImageIO cannot read it, an
 * image with the same stem and an extension ImageIO reads is taken instead
 * (an MD2 skin named .pcx is usually shipped as .bmp or .png).
 */
final class Textures {
    private static final String[] READABLE = {".png", ".bmp", ".jpg", ".jpeg", ".gif"};

    private final File dir;
    private final Map<String, BufferedImage> cache = new HashMap<>();

    Textures(File modelFile) {
        File parent = modelFile.getAbsoluteFile().getParentFile();
        this.dir = parent;
    }

    /** The image for a texture name, or null when none sits beside the model. */
    BufferedImage find(String reference) {
        if (reference == null || reference.isEmpty()) return null;
        String base = reference.replace('\\', '/');
        base = base.substring(base.lastIndexOf('/') + 1);
        if (base.isEmpty()) return null;
        String key = base.toLowerCase(Locale.ROOT);
        if (cache.containsKey(key)) return cache.get(key);
        BufferedImage image = read(key);
        if (image == null) {
            int dot = key.lastIndexOf('.');
            String stem = dot > 0 ? key.substring(0, dot) : key;
            for (String ext : READABLE) {
                if ((stem + ext).equals(key)) continue;
                image = read(stem + ext);
                if (image != null) break;
            }
        }
        cache.put(key, image);
        return image;
    }

    private BufferedImage read(String lowerName) {
        File[] files = dir == null ? null : dir.listFiles();
        if (files == null) return null;
        for (File f : files) {
            if (!f.isFile() || !f.getName().toLowerCase(Locale.ROOT).equals(lowerName)) continue;
            try {
                BufferedImage img = ImageIO.read(f);
                if (img != null) return img;
            } catch (IOException | RuntimeException e) {
                // An unreadable image is treated as absent: the model is drawn in its material colour.
            }
        }
        return null;
    }
}
