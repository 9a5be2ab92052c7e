// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.ClipList;
import com.tarn.model.GltfExport;
import com.tarn.model.Md2Model;
import com.tarn.model.ModelFormatException;
import com.tarn.model.Ms3dModel;
import java.awt.image.BufferedImage;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;

/**
 * {@code convert IN OUT}: the model as glTF 2.0 through the library's export
 * ({@link GltfExport}). OUT ending in {@code .glb} is one file with the images
 * inside; {@code .gltf} is the JSON with its {@code .bin} and images beside
 * it. Textures are chosen as {@code render} chooses them ({@link Textures})
 * and handed over as PNG (a JPEG file as it is); one that is not found or does
 * not decode leaves its group with its colour. Every file is written to a
 * temporary name beside its target and renamed when all are written, so a
 * refused model or a failed write leaves no partial OUT.
 */
final class Convert {
    private Convert() {}

    static void run(Options o, PrintStream out, PrintStream err) throws ToolException {
        String lower = o.target.toLowerCase(Locale.ROOT);
        boolean gltf = lower.endsWith(".gltf");
        if (!gltf && !lower.endsWith(".glb"))
            throw ToolException.usage("convert: OUT must end in .glb or .gltf, not \"" + o.target + "\"");
        ModelFile file = ModelFile.open(o.file);
        File target = new File(o.target);
        String stem = target.getName().substring(0, target.getName().lastIndexOf('.'));
        GltfExport.Options options = new GltfExport.Options().gltf(gltf).cubic(o.cubic).quantize(o.quantize)
                .baseName(stem);
        Textures textures = new Textures(file.file, o);
        if (file.format == ModelFile.Format.MS3D) {
            try (Ms3dModel model = file.loadMs3d(new Ms3dModel.Options())) {
                List<String> groups = Ms3dScene.groupNames(file, model.groupCount());
                textures.checkGroups(groups);
                for (int g = 0; g < model.groupCount(); g++)
                    give(options, g, textures, textures.group(g, groups, model.textureName(g)));
                if (o.clips != null) clips(o.clips, model, options, err);
            }
        } else {
            if (o.clips != null)
                throw ToolException.usage("--clips: " + file.name + " is MD2, whose frames name its clips");
            try (Md2Model model = file.loadMd2(new Md2Model.Options())) {
                textures.checkGroups(java.util.Collections.singletonList(file.stem()));
                give(options, 0, textures, textures.skin(model.textureNames()));
            }
        }
        textures.report(err);
        GltfExport.Result result;
        try {
            result = GltfExport.export(file.data, options);
        } catch (ModelFormatException e) {
            throw ToolException.input(file.name + ": " + e.getMessage());
        } catch (IllegalArgumentException e) {
            throw ToolException.input(file.name + ": " + e.getMessage());
        }
        write(target, result);
        long bytes = 0;
        for (int i = 0; i < result.fileCount(); i++) bytes += result.fileBytes(i).length;
        out.println("wrote " + target.getPath() + (result.fileCount() > 1 ? " and " + (result.fileCount() - 1)
                + " file" + (result.fileCount() > 2 ? "s" : "") + " beside it" : "") + ": " + bytes + " bytes");
        if (file.format == ModelFile.Format.MS3D)
            out.println(String.format(Locale.ROOT, "worst deviation from the library's pose: %.3g (%.3g of the model's size %.4g)",
                    result.worstDeviation(), result.modelSize() > 0 ? result.worstDeviation() / result.modelSize() : 0.0,
                    result.modelSize()));
    }

    /** Hands the export a group's image: a JPEG file's own bytes, anything else encoded as PNG. */
    private static void give(GltfExport.Options options, int group, Textures textures, Textures.Chosen chosen) {
        if (chosen == null) return;
        String name = chosen.file.getName().toLowerCase(Locale.ROOT);
        try {
            if (name.endsWith(".jpg") || name.endsWith(".jpeg")) {
                byte[] jpeg = Files.readAllBytes(chosen.file.toPath());
                if (jpeg.length > 2 && (jpeg[0] & 0xff) == 0xff && (jpeg[1] & 0xff) == 0xd8) {
                    options.image(group, jpeg, "image/jpeg");
                    return;
                }
            }
            BufferedImage image = textures.buffered(chosen);
            ByteArrayOutputStream png = new ByteArrayOutputStream();
            if (image != null && ImageIO.write(image, "png", png)) options.image(group, png.toByteArray(), "image/png");
        } catch (IOException | RuntimeException e) {
            // The group keeps its colour; the image was decoded once already, so
            // this is a file that changed or vanished meanwhile.
        }
    }

    /** The clips of a list read beside the model, exported as animations. */
    private static void clips(String path, Ms3dModel model, GltfExport.Options options, PrintStream err)
            throws ToolException {
        for (Ms3dModel.Clip c : defineClips(path, model, err)) options.clip(c.name(), c.firstFrame(), c.lastFrame());
    }

    /**
     * Defines on the model the clips of a list read beside it (numbered from 1, as MilkShape numbers frames); lines
     * that are not clips are printed and skipped.
     */
    static List<Ms3dModel.Clip> defineClips(String path, Ms3dModel model, PrintStream err) throws ToolException {
        ClipList list;
        try (InputStream in = new FileInputStream(path)) {
            list = ClipList.read(in, 1);
        } catch (IOException e) {
            throw ToolException.input("--clips " + path + ": cannot read: " + e.getMessage());
        }
        for (ClipList.Line line : list.unreadLines())
            err.println("model-tool: " + path + ":" + line.number() + ": not a clip, skipped: " + line.text());
        try {
            return model.defineClips(list);
        } catch (IllegalArgumentException e) {
            throw ToolException.input("--clips " + path + ": " + e.getMessage());
        }
    }

    /** Writes every file beside its temporary twin first, then renames them all; on failure removes what it wrote. */
    private static void write(File target, GltfExport.Result result) throws ToolException {
        File dir = target.getAbsoluteFile().getParentFile();
        if (dir != null && !dir.isDirectory())
            throw new ToolException(ToolException.OUTPUT, target + ": no directory " + dir + " to write into");
        List<Path> temps = new ArrayList<>();
        List<Path> finals = new ArrayList<>();
        try {
            for (int i = 0; i < result.fileCount(); i++) {
                String name = result.fileName(i);
                Path dest = name.isEmpty() ? target.toPath() : new File(dir, name).toPath();
                Path temp = dest.toAbsolutePath().resolveSibling("." + dest.getFileName() + ".part");
                temps.add(temp);
                finals.add(dest);
                Files.write(temp, result.fileBytes(i));
            }
            for (int i = 0; i < temps.size(); i++) {
                try {
                    Files.move(temps.get(i), finals.get(i), StandardCopyOption.REPLACE_EXISTING,
                            StandardCopyOption.ATOMIC_MOVE);
                } catch (AtomicMoveNotSupportedException e) {
                    Files.move(temps.get(i), finals.get(i), StandardCopyOption.REPLACE_EXISTING);
                }
            }
        } catch (IOException | SecurityException e) {
            for (Path p : temps) {
                try {
                    Files.deleteIfExists(p);
                } catch (IOException | SecurityException ignored) {
                    // nothing more to do
                }
            }
            throw new ToolException(ToolException.OUTPUT, target + ": cannot write: " + e);
        }
    }
}
