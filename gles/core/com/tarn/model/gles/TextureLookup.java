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

    /**
     * The last path element of a texture name.
     *
     * @param name a name as a model stores it, or null
     * @return what follows the last '/' or '\', trimmed; "" when nothing does
     */
    public static String lastElement(String name) {
        if (name == null) return "";
        int cut = Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
        return name.substring(cut + 1).trim();
    }

    /**
     * The file a texture name refers to.
     *
     * @param textureName the name as a model stores it, or null
     * @param available the names of the files in the model's folder, or null
     * @return the entry of {@code available} that the name refers to, or null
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

    /**
     * Whether a file name has one of the image extensions the lookup tries.
     *
     * @param fileName a file name, or null
     * @return true for .png, .jpg, .jpeg, .bmp, .tga, .pcx and .gif, in any case
     */
    public static boolean isImageName(String fileName) {
        if (fileName == null) return false;
        String lower = fileName.toLowerCase(Locale.ROOT);
        for (String ext : EXTENSIONS)
            if (lower.endsWith(ext) && lower.length() > ext.length()) return true;
        return false;
    }

    private static String match(String wanted, String[] available) {
        for (String a : available)
            if (a != null && a.equalsIgnoreCase(wanted)) return a;
        return null;
    }

    /**
     * Decodes the formats the platforms lack, chosen by the file name's
     * extension: TGA and PCX.
     *
     * @param fileName the file's name
     * @param data the whole file
     * @return the image, or null when the name is of another format
     * @throws IOException when a TGA or PCX file is damaged
     */
    public static TextureImage decodeOwn(String fileName, byte[] data) throws IOException {
        String lower = fileName.toLowerCase(Locale.ROOT);
        if (lower.endsWith(".tga")) return TgaDecoder.decode(data);
        if (lower.endsWith(".pcx")) return PcxDecoder.decode(data);
        return null;
    }
}
