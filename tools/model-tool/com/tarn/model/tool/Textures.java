// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.gles.TextureImage;
import com.tarn.model.gles.TextureLookup;
import com.tarn.model.gles.desktop.TextureFiles;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.HashSet;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * The image each group of a model is drawn or exported with, and what was
 * looked for and not found. A group takes, in this order: the image of
 * {@code --texture GROUP=IMAGE} (by the group's name or number); the texture
 * its material names, found beside the model by the same lookup as the GL
 * renderer's ({@link TextureFiles}: the name's last path element without
 * regard to case, then the same stem with another image extension); the image
 * of {@code --skin}; and for an MD2 model, an image beside it named like the
 * model ({@code sydney.bmp} beside {@code sydney.md2}, or one whose name starts
 * with the model's, {@code faerie2.bmp} beside {@code faerie.md2}). Images are
 * decoded the same way as the renderer's (ImageIO, or our TGA and PCX
 * decoders). Every command that draws or exports textures makes one of these
 * per model file and prints its {@link #report}.
 */
final class Textures {
    /** An image chosen for a group: its file (whose bytes an export may keep) and its pixels. */
    static final class Chosen {
        final File file;
        final TextureImage image;

        Chosen(File file, TextureImage image) {
            this.file = file;
            this.image = image;
        }
    }

    private final File modelFile;
    private final TextureFiles files;
    private final Map<String, String> byGroup;
    private final String skin;
    private final Map<TextureImage, BufferedImage> converted = new HashMap<>();
    /** Images read from a path of an option, by path. */
    private final Map<String, Chosen> given = new HashMap<>();
    /** What the user is told, each once, in the order found. */
    private final Set<String> notes = new LinkedHashSet<>();
    /** Texture names looked for and not found, with the groups naming them. */
    private final Map<String, Set<String>> missing = new LinkedHashMap<>();
    /** The files some group takes. */
    private final Set<File> used = new HashSet<>();
    /** The groups left without a texture, by name. */
    private final Set<String> bare = new LinkedHashSet<>();

    /** The textures a model names, with no options. */
    Textures(File modelFile) {
        this(modelFile, Collections.emptyMap(), null);
    }

    /** The textures of a model with the {@code --texture} and {@code --skin} choices of a command line. */
    Textures(File modelFile, Options o) {
        this(modelFile, o.textures, o.skin);
    }

    Textures(File modelFile, Map<String, String> byGroup, String skin) {
        this.modelFile = modelFile;
        files = new TextureFiles(modelFile);
        this.byGroup = byGroup;
        this.skin = skin;
    }

    /** The lookup and decoder that both render paths share. */
    TextureFiles files() {
        return files;
    }

    /** The image for a texture name, or null when none sits beside the model. */
    BufferedImage find(String reference) {
        if (reference == null || reference.isEmpty()) return null;
        return buffered(files.load(reference));
    }

    /** The image for the software rasteriser, or null. */
    BufferedImage buffered(Chosen chosen) {
        return chosen == null ? null : buffered(chosen.image);
    }

    private BufferedImage buffered(TextureImage image) {
        return image == null ? null : converted.computeIfAbsent(image, TextureFiles::toBufferedImage);
    }

    /**
     * Checks that every {@code --texture} GROUP names one of the model's groups.
     *
     * @param groups the model's group names, by number
     * @throws ToolException (a usage error) naming the groups there are
     */
    void checkGroups(List<String> groups) throws ToolException {
        for (String g : byGroup.keySet())
            if (groupIndex(g, groups) < 0)
                throw ToolException.usage("--texture " + g + "=" + byGroup.get(g) + ": " + modelFile.getName()
                        + " has no group \"" + g + "\" (its groups: " + describe(groups) + ")");
    }

    private static String describe(List<String> groups) {
        StringBuilder s = new StringBuilder();
        for (int i = 0; i < groups.size(); i++) s.append(i == 0 ? "" : ", ").append(i).append(" \"").append(groups.get(i)).append('"');
        return s.toString();
    }

    /** The group a {@code --texture} GROUP names: by name first, then by number; -1 for none. */
    private static int groupIndex(String key, List<String> groups) {
        int byName = groups.indexOf(key);
        if (byName >= 0) return byName;
        try {
            int n = Integer.parseInt(key);
            return n >= 0 && n < groups.size() ? n : -1;
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /**
     * The image of an MS3D group (see the class comment), or null when it has
     * none: then it keeps its material's colour.
     *
     * @param index the group's number
     * @param groups the model's group names, by number
     * @param textureName the texture its material names, or "" for none
     */
    Chosen group(int index, List<String> groups, String textureName) {
        String name = groups.get(index);
        Chosen c = option(index, groups);
        if (c == null) c = named(textureName, "\"" + name + "\"");
        if (c == null && skin != null) c = path(skin, "--skin");
        return chosen(c, name);
    }

    /**
     * The skin of an MD2 model (see the class comment), or null when none is
     * found.
     *
     * @param skins the skin names of the file, in its order
     */
    Chosen skin(List<String> skins) {
        List<String> one = Collections.singletonList(stem());
        Chosen c = option(0, one);
        for (int i = 0; c == null && i < skins.size(); i++) c = named(skins.get(i), null);
        if (c == null && skin != null) c = path(skin, "--skin");
        if (c == null) {
            File like = likeTheModel();
            if (like != null) {
                c = decode(like);
                if (c != null) notes.add((skins.isEmpty() ? "names no skin" : "no skin it names was found")
                        + "; took " + like.getName() + ", named like the model");
            }
        }
        return chosen(c, stem());
    }

    private Chosen chosen(Chosen c, String group) {
        if (c == null) bare.add(group);
        else used.add(c.file.getAbsoluteFile());
        return c;
    }

    private Chosen option(int index, List<String> groups) {
        for (Map.Entry<String, String> e : byGroup.entrySet())
            if (groupIndex(e.getKey(), groups) == index) return path(e.getValue(), "--texture " + e.getKey());
        return null;
    }

    /** The image of a path given in an option: the path itself, else a file of that name beside the model. */
    private Chosen path(String path, String option) {
        if (given.containsKey(path)) return given.get(path);
        File f = new File(path);
        if (!f.isFile()) f = files.find(path);
        Chosen c = null;
        if (f == null || !f.isFile()) notes.add(option + ": looked for " + path + " and beside the model, found neither");
        else c = decode(f);
        given.put(path, c);
        return c;
    }

    /** The image of a texture name the model stores, for a group (its quoted name) or for an MD2 skin (null). */
    private Chosen named(String textureName, String what) {
        if (textureName == null || textureName.isEmpty()) return null;
        File f = files.find(textureName);
        if (f == null || !f.isFile()) {
            Set<String> groups = missing.computeIfAbsent(textureName, k -> new LinkedHashSet<>());
            if (what != null) groups.add(what);
            return null;
        }
        TextureImage image = files.load(textureName);
        if (image == null) {
            notes.add(f.getName() + " does not decode");
            return null;
        }
        return new Chosen(f, image);
    }

    private Chosen decode(File f) {
        try {
            TextureImage image = TextureFiles.decode(f.getName(), Files.readAllBytes(f.toPath()));
            if (image != null) return new Chosen(f, image);
            notes.add(f.getPath() + " is of no image format this tool reads");
        } catch (IOException | RuntimeException | OutOfMemoryError e) {
            notes.add(f.getPath() + " does not decode (" + e.getMessage() + ")");
        }
        return null;
    }

    private String stem() {
        return stemOf(modelFile.getName());
    }

    private static String stemOf(String name) {
        int dot = name.lastIndexOf('.');
        return dot > 0 ? name.substring(0, dot) : name;
    }

    /** The images beside the model, sorted by name. */
    private String[] images() {
        File dir = modelFile.getAbsoluteFile().getParentFile();
        String[] list = dir == null ? null : dir.list();
        if (list == null) return new String[0];
        List<String> out = new ArrayList<>();
        for (String n : list)
            if (TextureLookup.isImageName(n) && new File(dir, n).isFile()) out.add(n);
        String[] sorted = out.toArray(new String[0]);
        Arrays.sort(sorted);
        return sorted;
    }

    /** An image beside the model with the model's stem, else the first whose name starts with it. */
    private File likeTheModel() {
        String[] images = images();
        String found = TextureLookup.find(stem() + ".png", images);
        String prefix = stem().toLowerCase(Locale.ROOT);
        for (int i = 0; found == null && i < images.length; i++)
            if (images[i].toLowerCase(Locale.ROOT).startsWith(prefix)) found = images[i];
        return found == null ? null : new File(modelFile.getAbsoluteFile().getParentFile(), found);
    }

    /**
     * What the user should know of the textures chosen so far, one line each:
     * the texture files looked for and not found, what did not decode, the
     * fallback taken, and the images beside the model that no group took
     * while some group has none.
     */
    List<String> notes() {
        List<String> out = new ArrayList<>();
        for (Map.Entry<String, Set<String>> e : missing.entrySet()) {
            String base = TextureLookup.lastElement(e.getKey());
            int n = e.getValue().size();
            String who = n == 0 ? "skin" : (n == 1 ? "group " : "groups ") + String.join(", ", e.getValue());
            out.add(who + ": texture \"" + e.getKey() + "\": looked for " + base + " (or " + stemOf(base)
                    + " as another image) beside the model and found none");
        }
        out.addAll(notes);
        if (!bare.isEmpty()) {
            List<String> unused = new ArrayList<>();
            File dir = modelFile.getAbsoluteFile().getParentFile();
            for (String n : images())
                if (!used.contains(new File(dir, n).getAbsoluteFile())) unused.add(n);
            if (!unused.isEmpty())
                out.add((bare.size() == 1 ? "group \"" + bare.iterator().next() + "\" has" : bare.size() + " groups have")
                        + " no texture; beside the model and unused: " + String.join(", ", unused)
                        + " (give one with --texture GROUP=IMAGE or --skin IMAGE)");
        }
        return out;
    }

    /** Prints {@link #notes()} on {@code err}, each line as {@code model-tool: FILE: note}. */
    void report(PrintStream err) {
        for (String n : notes()) err.println("model-tool: " + modelFile.getName() + ": " + n);
    }
}
