// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import java.io.IOException;
import java.util.Locale;

/**
 * Finds the file a model's texture name refers to among the files beside the
 * model. Models keep the path the texture had on the modeller's disk
 * ({@code .\nskinbr.jpg}, {@code models/monsters/x/skin.pcx},
 * {@code C:\Art\Woman4-Remap-texture.tga}): only its last path element counts,
 * compared without regard to case. When no file has that name, a file with the
 * same stem and another image extension is taken (an MD2 skin named .pcx is
 * often shipped as .png or .bmp).
 */
public final class TextureLookup {
    /** Image extensions tried for the stem, in order. */
    static final String[] EXTENSIONS = {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".pcx", ".gif"};

    private TextureLookup() {}

    /** The last path element of a texture name, split at '/' and '\'; "" when none. */
    public static String lastElement(String name) {
        if (name == null) return "";
        int cut = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
        return name.substring(cut + 1).trim();
    }

    /**
     * The entry of {@code available} (file names in one folder) that the
     * texture name refers to, or null.
     */
    public static String find(String textureName, String[] available) {
        String base = lastElement(textureName);
        if (base.isEmpty() || available == null) return null;
        String found = match(base, available);
        if (found != null) return found;
        int dot = base.lastIndexOf('.');
        String stem = dot > 0 ? base.substring(0, dot) : base;
        for (String ext : EXTENSIONS) {
            found = match(stem + ext, available);
            if (found != null) return found;
        }
        return null;
    }

    private static String match(String wanted, String[] available) {
        for (String a : available)
            if (a != null && a.equalsIgnoreCase(wanted)) return a;
        return null;
    }

    /**
     * Decodes the formats the platforms lack, chosen by the file name's
     * extension: TGA and PCX; null for every other name.
     */
    public static TextureImage decodeOwn(String fileName, byte[] data) throws IOException {
        String lower = fileName.toLowerCase(Locale.ROOT);
        if (lower.endsWith(".tga")) return TgaDecoder.decode(data);
        if (lower.endsWith(".pcx")) return PcxDecoder.decode(data);
        return null;
    }
}
