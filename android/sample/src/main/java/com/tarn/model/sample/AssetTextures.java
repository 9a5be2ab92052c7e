// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.sample;

import android.content.res.AssetManager;
import android.graphics.Bitmap;
import android.graphics.BitmapFactory;
import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.TextureLookup;
import com.tarn.model.gles.TextureSource;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;

/**
 * Textures beside the model in the app's assets: the same lookup as on the
 * desktop ({@link TextureLookup}), decoded by BitmapFactory, or by our own
 * decoders for TGA and PCX, which BitmapFactory does not read; at most
 * {@link TextureImage#MAX_PIXELS} pixels of any image. A file that is missing,
 * damaged or too large for the memory left counts as no texture.
 */
final class AssetTextures implements TextureSource {
    private final AssetManager assets;
    private final String folder;

    AssetTextures(AssetManager assets, String folder) {
        this.assets = assets;
        this.folder = folder;
    }

    @Override
    public TextureImage load(String textureName) {
        try {
            String found = TextureLookup.find(textureName, assets.list(folder));
            if (found == null) return null;
            String path = folder.isEmpty() ? found : folder + "/" + found;
            byte[] data;
            try (InputStream in = assets.open(path)) {
                data = readAll(in);
            }
            TextureImage own = TextureLookup.decodeOwn(found, data);
            if (own != null) return own;
            // The size first, from the header: a large image is decoded at every
            // n-th pixel (a power of two, as BitmapFactory samples), never whole.
            BitmapFactory.Options options = new BitmapFactory.Options();
            options.inJustDecodeBounds = true;
            BitmapFactory.decodeByteArray(data, 0, data.length, options);
            if (options.outWidth < 1 || options.outHeight < 1) return null;
            int step = TextureImage.sampleStep(options.outWidth, options.outHeight, TextureImage.MAX_PIXELS);
            int sample = Integer.highestOneBit(step);
            options.inJustDecodeBounds = false;
            options.inSampleSize = sample < step ? 2 * sample : sample;
            options.inPremultiplied = false;
            Bitmap bitmap = BitmapFactory.decodeByteArray(data, 0, data.length, options);
            if (bitmap == null) return null;
            Bitmap rgba = bitmap.getConfig() == Bitmap.Config.ARGB_8888 ? bitmap
                    : bitmap.copy(Bitmap.Config.ARGB_8888, false);
            TextureImage image = TextureImage.allocate(rgba.getWidth(), rgba.getHeight());
            // ARGB_8888 keeps its pixels in memory as R, G, B, A bytes: the order glTexImage2D takes.
            ByteBuffer pixels = image.rgba;
            pixels.position(0);
            rgba.copyPixelsToBuffer(pixels);
            pixels.position(0);
            return image;
        } catch (IOException | RuntimeException | OutOfMemoryError e) {
            // No texture: the group is drawn in its material's colour.
            return null;
        }
    }

    /** InputStream.readAllBytes needs API level 33; this runs on every level. */
    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] chunk = new byte[16384];
        for (int n; (n = in.read(chunk)) != -1; ) out.write(chunk, 0, n);
        return out.toByteArray();
    }
}
