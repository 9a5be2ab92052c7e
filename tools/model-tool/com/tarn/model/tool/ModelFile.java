// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Model;
import com.tarn.model.ModelFormatException;
import com.tarn.model.Ms3dModel;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Locale;

/**
 * A model file on disk: its bytes, its format, and the tool's own reading of
 * it ({@link Ms3dFacts} or {@link Md2Facts}: readers independent of the
 * library's, kept as a cross-check of it). Opening checks what the tool can
 * tell from the bytes, so that a file that is not a model, or is cut short,
 * is reported by name before the library sees it.
 */
final class ModelFile {
    enum Format { MS3D, MD2 }

    final File file;
    final String name;
    final byte[] data;
    final Format format;
    final Ms3dFacts ms3d;
    final Md2Facts md2;

    private ModelFile(File file, byte[] data, Format format, Ms3dFacts ms3d, Md2Facts md2) {
        this.file = file;
        this.name = file.getPath();
        this.data = data;
        this.format = format;
        this.ms3d = ms3d;
        this.md2 = md2;
    }

    static ModelFile open(String path) throws ToolException {
        File file = new File(path);
        if (file.isDirectory()) throw ToolException.input(path + ": is a directory, not a model file");
        byte[] data;
        try {
            data = Files.readAllBytes(file.toPath());
        } catch (NoSuchFileException e) {
            throw ToolException.input(path + ": no such file");
        } catch (IOException | SecurityException e) {
            throw ToolException.input(path + ": cannot read: " + e.getMessage());
        }
        String lower = path.toLowerCase(Locale.ROOT);
        if (Md2Facts.hasMagic(data))
            return new ModelFile(file, data, Format.MD2, null, Md2Facts.read(path, data));
        if (looksLikeMs3d(data) || lower.endsWith(".ms3d"))
            return new ModelFile(file, data, Format.MS3D, Ms3dFacts.read(path, data), null);
        if (lower.endsWith(".md2")) return new ModelFile(file, data, Format.MD2, null, Md2Facts.read(path, data));
        throw ToolException.input(path + ": not a model: neither MS3D (version 3 or 4) nor MD2 (\"IDP2\")");
    }

    /** Loads the file into the library as MS3D; a refusal is reported by the file's name. */
    Ms3dModel loadMs3d(Ms3dModel.Options options) throws ToolException {
        try {
            return Ms3dModel.load(data, options);
        } catch (ModelFormatException e) {
            throw refused(e);
        }
    }

    /** Loads the file into the library as MD2; a refusal is reported by the file's name. */
    Md2Model loadMd2(Md2Model.Options options) throws ToolException {
        try {
            return Md2Model.load(data, options);
        } catch (ModelFormatException e) {
            throw refused(e);
        }
    }

    private ToolException refused(ModelFormatException e) {
        return ToolException.input(name + ": " + e.getMessage());
    }

    /** The MS3D loader ignores the id; what marks a file is version 3 or 4 at byte 10. */
    private static boolean looksLikeMs3d(byte[] data) {
        if (data.length < 14) return false;
        int v = (data[10] & 0xff) | (data[11] & 0xff) << 8 | (data[12] & 0xff) << 16 | (data[13] & 0xff) << 24;
        return v == 3 || v == 4;
    }

    /** File name without directory and extension, for default output names. */
    String stem() {
        String n = file.getName();
        int dot = n.lastIndexOf('.');
        return dot > 0 ? n.substring(0, dot) : n;
    }

    /**
     * The project's own sample models: every .ms3d and .md2 in the directory
     * named by the system property model.samples (the launcher sets it), in
     * name order, MS3D first.
     */
    static List<String> samples() throws ToolException {
        String dir = System.getProperty("model.samples");
        if (dir == null || dir.isEmpty())
            throw ToolException.usage("no FILE given and no sample directory known (set -Dmodel.samples=DIR)");
        File[] files = new File(dir).listFiles();
        List<String> out = new ArrayList<>();
        if (files != null) {
            Arrays.sort(files, (a, b) -> {
                int ka = a.getName().toLowerCase(Locale.ROOT).endsWith(".ms3d") ? 0 : 1;
                int kb = b.getName().toLowerCase(Locale.ROOT).endsWith(".ms3d") ? 0 : 1;
                return ka != kb ? ka - kb : a.getName().compareTo(b.getName());
            });
            for (File f : files) {
                String n = f.getName().toLowerCase(Locale.ROOT);
                if (f.isFile() && (n.endsWith(".ms3d") || n.endsWith(".md2"))) out.add(f.getPath());
            }
        }
        if (out.isEmpty()) throw ToolException.input(dir + ": no sample models (.ms3d, .md2) found");
        return out;
    }
}
