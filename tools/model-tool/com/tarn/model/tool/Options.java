// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

/**
 * The command line: {@code info [FILE] [--json]} and {@code render [FILE]
 * [--frame F | --frames A:B[:STEP]] [--size WxH] [--shadow] [--fit WxH]
 * [--gl [--gpu-skinning]] [--instances N] [--clips FILE] [--layer [+]CLIP:JOINT]... [--texture GROUP=IMAGE]...
 * [--skin IMAGE] [--out PATH]} and
 * {@code convert IN OUT [--clips FILE] [--cubic] [--quantize] [--texture GROUP=IMAGE]... [--skin IMAGE]}. Options may
 * come in any order, as {@code --opt VALUE} or {@code --opt=VALUE}.
 */
final class Options {
    static final String USAGE = "usage: model-tool info [FILE] [--json]\n"
            + "       model-tool render [FILE] [--frame F | --frames A:B[:STEP]] [--size WxH] [--shadow]"
            + " [--fit WxH] [--gl [--gpu-skinning]] [--instances N]\n"
            + "                         [--clips FILE] [--layer [+]CLIP:JOINT]... [--texture GROUP=IMAGE]... [--skin IMAGE]\n"
            + "                         [--out PATH]\n"
            + "       model-tool convert IN OUT [--clips FILE] [--cubic] [--quantize] [--texture GROUP=IMAGE]... [--skin IMAGE]\n"
            + "With no FILE both commands use the sample models. render writes PATH.png (one frame) or\n"
            + "PATH.gif (an animated, looping GIF); the default is out/NAME.gif, or out/NAME.png with --frame.\n"
            + "--out may also name a directory (with no FILE it must: the samples are rendered into it).\n"
            + "--gl draws through OpenGL ES 2 (JOGL, offscreen on the X display in DISPLAY; the model-tool\n"
            + "launcher starts one with xvfb-run when DISPLAY is unset) instead of the software rasteriser;\n"
            + "with --gpu-skinning the GPU skins the MS3D pose (blends the MD2 frames) where the model fits,\n"
            + "with --instances MS3D instances too (MD2 instances are filled on the CPU).\n"
            + "--instances N draws a row of N instances of the model (1 to " + Options.MAX_INSTANCES + ") through\n"
            + "OpenGL ES (it implies --gl), each at its own time; an MD2 file's first two animations cross-fade.\n"
            + "--layer CLIP:JOINT (repeatable, MS3D, software rasteriser) plays CLIP over the animation on a\n"
            + "layer masked at JOINT (that joint and the joints below it): CLIP is a clip of --clips FILE or a\n"
            + "frame range FIRST-LAST (frame positions, as --frame); it starts with the animation at frame 0\n"
            + "and loops. The layer overrides the pose; +CLIP:JOINT adds the clip's motion past its first frame.\n"
            + "convert writes IN as glTF 2.0: OUT.glb (one file, images inside) or OUT.gltf (with OUT.bin and\n"
            + "the images beside it). MS3D: an animation \"all\" and, with --clips FILE (a list of ranges such as\n"
            + "\"1-14 Walk\", frames numbered from 1), one per clip; --cubic writes exact spline translations for\n"
            + "consumers that follow the glTF specification (by default the curves are resampled so that every\n"
            + "consumer plays them within 1e-3 of the model's size; the worst deviation is printed). MD2: one\n"
            + "morph target per frame, an animation per clip and \"all\"; --quantize stores the targets in about\n"
            + "half the size (KHR_mesh_quantization).\n"
            + Options.TEXTURE_USAGE;

    /** What the texture options do, for every command that takes them. */
    static final String TEXTURE_USAGE = "--texture GROUP=IMAGE (repeatable) gives the group named GROUP (or numbered, from 0)\n"
            + "the image IMAGE, a path or a file beside the model; --skin IMAGE is the image of every group\n"
            + "(an MD2 model's one) for which the file names no texture that is found. An MD2 model without\n"
            + "one takes an image beside it named like the model. Texture files looked for and not found\n"
            + "are printed.";

    String command;
    String file;
    boolean json;
    Float frame;
    float[] frames; // first, last, step
    int width = 400, height = 300;
    boolean shadow;
    boolean gl;
    boolean gpuSkinning;
    /** Instances in a row ({@code --instances}), 0 for the model alone. */
    int instances;
    static final int MAX_INSTANCES = 64;
    float[] fit;
    String out;
    /** {@code --texture GROUP=IMAGE}: IMAGE by GROUP, in the order given. */
    final java.util.Map<String, String> textures = new java.util.LinkedHashMap<>();
    /** {@code --skin IMAGE}, or null. */
    String skin;
    /** convert: OUT, {@code --clips FILE} (or null), {@code --cubic}, {@code --quantize}. */
    String target;
    String clips;
    /** {@code --layer [+]CLIP:JOINT}, in the order given (layer 1 first). */
    final java.util.List<Layer> layers = new java.util.ArrayList<>();

    /** One {@code --layer}: a clip name or FIRST-LAST range, the mask's root joint, additive or override. */
    static final class Layer {
        final String clip, joint;
        final boolean additive;

        Layer(String clip, String joint, boolean additive) {
            this.clip = clip;
            this.joint = joint;
            this.additive = additive;
        }
    }
    boolean cubic;
    boolean quantize;

    static Options parse(String[] args) throws ToolException {
        Options o = new Options();
        if (args.length == 0)
            throw ToolException.usage("no command given (info, render or convert); try model-tool --help");
        o.command = args[0];
        if (!o.command.equals("info") && !o.command.equals("render") && !o.command.equals("convert"))
            throw ToolException.usage("unknown command \"" + o.command + "\" (info, render or convert)");
        boolean render = o.command.equals("render");
        boolean convert = o.command.equals("convert");
        for (int i = 1; i < args.length; i++) {
            String a = args[i];
            if (!a.startsWith("--") || a.equals("--")) {
                if (a.equals("--") && i + 1 < args.length) a = args[++i];
                if (convert && o.file != null && o.target == null) {
                    o.target = a;
                    continue;
                }
                if (o.file != null)
                    throw ToolException.usage("unexpected argument \"" + a + "\" (" + (convert ? "IN and OUT" : "one FILE")
                            + " only)");
                o.file = a;
                continue;
            }
            String name = a, value = null;
            int eq = a.indexOf('=');
            if (eq > 0) {
                name = a.substring(0, eq);
                value = a.substring(eq + 1);
            }
            boolean flag = name.equals("--json") || name.equals("--shadow") || name.equals("--gl")
                    || name.equals("--gpu-skinning") || name.equals("--cubic") || name.equals("--quantize");
            boolean known = name.equals("--json") ? !render
                    : render && (name.equals("--shadow") || name.equals("--gl") || name.equals("--gpu-skinning")
                            || name.equals("--frame")
                            || name.equals("--frames") || name.equals("--size") || name.equals("--fit") || name.equals("--out")
                            || name.equals("--instances") || name.equals("--layer") || name.equals("--clips"))
                    || convert && (name.equals("--clips") || name.equals("--cubic") || name.equals("--quantize"))
                    || textured(o.command) && (name.equals("--texture") || name.equals("--skin"));
            if (!known) throw ToolException.usage("unknown option " + name + " for " + o.command);
            if (flag) {
                if (value != null) throw ToolException.usage(name + " takes no value");
            } else if (value == null) {
                if (i + 1 >= args.length) throw ToolException.usage(name + " needs a value");
                value = args[++i];
            }
            switch (name) {
                case "--json": o.json = true; break;
                case "--shadow": o.shadow = true; break;
                case "--gl": o.gl = true; break;
                case "--gpu-skinning": o.gpuSkinning = true; break;
                case "--cubic": o.cubic = true; break;
                case "--quantize": o.quantize = true; break;
                case "--clips": o.clips = value; break;
                case "--frame":
                    if (o.frames != null) throw ToolException.usage("--frame and --frames exclude each other");
                    o.frame = number(name, value);
                    break;
                case "--frames":
                    if (o.frame != null) throw ToolException.usage("--frame and --frames exclude each other");
                    o.frames = range(value);
                    break;
                case "--size": {
                    float[] s = size(name, value);
                    if (s[0] != Math.rint(s[0]) || s[1] != Math.rint(s[1]) || s[0] > 4096 || s[1] > 4096)
                        throw ToolException.usage("--size wants whole pixels up to 4096x4096, not \"" + value + "\"");
                    o.width = (int) s[0];
                    o.height = (int) s[1];
                    break;
                }
                case "--fit": o.fit = size(name, value); break;
                case "--instances": {
                    float n = number(name, value);
                    if (n != Math.rint(n) || n < 1 || n > MAX_INSTANCES)
                        throw ToolException.usage("--instances wants a whole number from 1 to " + MAX_INSTANCES + ", not \""
                                + value + "\"");
                    o.instances = (int) n;
                    o.gl = true;
                    break;
                }
                case "--texture": {
                    int cut = value.indexOf('=');
                    if (cut <= 0 || cut == value.length() - 1)
                        throw ToolException.usage("--texture wants GROUP=IMAGE, not \"" + value + "\"");
                    String group = value.substring(0, cut);
                    if (o.textures.containsKey(group))
                        throw ToolException.usage("--texture names group \"" + group + "\" twice");
                    o.textures.put(group, value.substring(cut + 1));
                    break;
                }
                case "--layer": o.layers.add(layer(value)); break;
                case "--skin":
                    if (value.isEmpty()) throw ToolException.usage("--skin wants an image");
                    o.skin = value;
                    break;
                default: o.out = value;
            }
        }
        if (convert && o.target == null) throw ToolException.usage("convert needs IN and OUT");
        if (o.gpuSkinning && !o.gl) throw ToolException.usage("--gpu-skinning draws through OpenGL ES: it needs --gl");
        if (!o.layers.isEmpty() && o.gl)
            throw ToolException.usage("--layer draws through the software rasteriser: it excludes --gl and --instances");
        if (o.layers.size() > com.tarn.model.AnimationLayer.COUNT)
            throw ToolException.usage("--layer given " + o.layers.size() + " times; " + com.tarn.model.AnimationLayer.COUNT
                    + " layers at most");
        // The instances' meshes are posed by the library's fill.
        return o;
    }

    /** Whether a command takes {@code --texture} and {@code --skin}: the ones that draw or export textures. */
    static boolean textured(String command) {
        return command.equals("render") || command.equals("convert");
    }

    /** {@code [+]CLIP:JOINT}; the joint follows the last colon, so a clip name may hold colons. */
    private static Layer layer(String text) throws ToolException {
        boolean additive = text.startsWith("+");
        String body = additive ? text.substring(1) : text;
        int cut = body.lastIndexOf(':');
        if (cut <= 0 || cut == body.length() - 1)
            throw ToolException.usage("--layer wants CLIP:JOINT or +CLIP:JOINT, not \"" + text + "\"");
        return new Layer(body.substring(0, cut), body.substring(cut + 1), additive);
    }

    private static float number(String option, String text) throws ToolException {
        try {
            float v = Float.parseFloat(text.trim());
            if (Float.isFinite(v)) return v;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw ToolException.usage(option + " wants a number, not \"" + text + "\"");
    }

    private static float[] range(String text) throws ToolException {
        String[] parts = text.split(":", -1);
        if (parts.length < 2 || parts.length > 3)
            throw ToolException.usage("--frames wants A:B or A:B:STEP, not \"" + text + "\"");
        float a = number("--frames", parts[0]), b = number("--frames", parts[1]);
        float step = parts.length == 3 ? number("--frames", parts[2]) : 1;
        if (step <= 0) throw ToolException.usage("--frames step must be greater than 0, not " + parts[2]);
        if (b < a) throw ToolException.usage("--frames " + text + " ends before it starts");
        return new float[] {a, b, step};
    }

    private static float[] size(String option, String text) throws ToolException {
        String[] parts = text.toLowerCase(java.util.Locale.ROOT).split("x", -1);
        if (parts.length == 2) {
            try {
                float w = Float.parseFloat(parts[0].trim()), h = Float.parseFloat(parts[1].trim());
                if (w > 0 && h > 0 && Float.isFinite(w) && Float.isFinite(h)) return new float[] {w, h};
            } catch (NumberFormatException e) {
                // reported below
            }
        }
        throw ToolException.usage(option + " wants WxH with both greater than 0, not \"" + text + "\"");
    }
}
