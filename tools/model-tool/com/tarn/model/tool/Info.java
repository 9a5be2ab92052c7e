// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dModel;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * {@code model-tool info}: what the library reports about a model through its
 * Java layer ({@link Ms3dModel}, {@link Md2Model}: "library"), and next to it, kept apart, what the tool reads
 * from the bytes itself because the library has no method for it ("fileFacts":
 * version, vertex count, names, joints with parents and key counts, MD2
 * header, skins, frame names and per-frame boxes). The same tree is printed
 * as indented text or, with --json, as JSON.
 */
final class Info {
    private Info() {}

    static Map<String, Object> describe(ModelFile file) throws ToolException {
        Map<String, Object> info = new LinkedHashMap<>();
        info.put("file", file.name);
        info.put("format", file.format == ModelFile.Format.MS3D ? "MS3D" : "MD2");
        if (file.format == ModelFile.Format.MS3D) {
            info.put("library", ms3dLibrary(file));
            info.put("fileFacts", ms3dFacts(file.ms3d));
        } else {
            info.put("library", md2Library(file));
            info.put("fileFacts", md2Facts(file.md2));
        }
        return info;
    }

    private static List<Object> vector(float[] v) {
        List<Object> l = new ArrayList<>();
        for (float f : v) l.add(f);
        return l;
    }

    private static Map<String, Object> ms3dLibrary(ModelFile file) throws ToolException {
        try (Ms3dModel model = file.loadMs3d(new Ms3dModel.Options())) {
            Map<String, Object> lib = new LinkedHashMap<>();
            lib.put("animationFps", model.fileFramesPerSecond());
            lib.put("totalFrames", model.lastFrame());
            lib.put("containsAnimation", model.hasAnimation());
            lib.put("transparencyMode", model.transparencyMode());
            lib.put("alphaRef", model.alphaRef());
            List<Object> groupList = new ArrayList<>();
            for (int g = 0; g < model.groupCount(); g++) {
                Map<String, Object> m = new LinkedHashMap<>();
                m.put("triangles", model.triangleCount(g));
                m.put("materialIndex", model.materialIndex(g));
                m.put("texture", model.textureName(g));
                groupList.add(m);
            }
            lib.put("groupCount", model.groupCount());
            lib.put("triangleCount", model.triangleCount());
            lib.put("materialCount", model.materials().size());
            lib.put("groups", groupList);
            List<Object> materialList = new ArrayList<>();
            for (Ms3dModel.Material material : model.materials()) {
                Map<String, Object> m = new LinkedHashMap<>();
                m.put("ambient", vector(material.ambient()));
                m.put("diffuse", vector(material.diffuse()));
                m.put("specular", vector(material.specular()));
                m.put("emissive", vector(material.emissive()));
                m.put("shininess", material.shininess());
                m.put("transparency", material.transparency());
                m.put("mode", material.mode());
                m.put("texture", material.texture());
                materialList.add(m);
            }
            lib.put("materials", materialList);
            lib.put("textures", new ArrayList<Object>(model.textureNames()));
            // The load poses frame 0 and fills it.
            lib.put("afterFill", afterLoad(model.boundsMin(), model.boundsMax(), model.sphereCenter(),
                    model.sphereRadius()));
            return lib;
        }
    }

    private static Map<String, Object> ms3dFacts(Ms3dFacts f) {
        Map<String, Object> m = new LinkedHashMap<>();
        m.put("id", f.id);
        m.put("version", f.version);
        m.put("vertexCount", f.vertices);
        m.put("triangleCount", f.triangles);
        m.put("jointCount", f.joints.size());
        List<Object> groups = new ArrayList<>();
        for (int g = 0; g < f.groupNames.size(); g++) {
            Map<String, Object> e = new LinkedHashMap<>();
            e.put("name", f.groupNames.get(g));
            e.put("triangles", f.groupTriangles.get(g));
            e.put("materialIndex", f.groupMaterials.get(g));
            groups.add(e);
        }
        m.put("groups", groups);
        m.put("materialNames", new ArrayList<Object>(f.materialNames));
        m.put("currentTime", f.currentTime);
        m.put("joints", new ArrayList<Object>(f.joints));
        m.put("optionalSections", f.optional);
        if (f.optional.containsKey("vertexExtras")) m.put("weightedVertices", f.weightedVertices);
        if (f.modelComment != null) m.put("modelComment", f.modelComment);
        return m;
    }

    private static Map<String, Object> md2Library(ModelFile file) throws ToolException {
        try (Md2Model model = file.loadMd2(new Md2Model.Options().packed(file.md2.compressed))) {
            Map<String, Object> lib = new LinkedHashMap<>();
            lib.put("triangleCount", model.triangleCount());
            lib.put("totalFrames", model.frameCount());
            List<Object> animations = new ArrayList<>();
            for (Md2Model.Animation a : model.animations()) {
                Map<String, Object> m = new LinkedHashMap<>();
                m.put("name", a.name());
                m.put("firstFrame", a.firstFrame());
                m.put("frameCount", a.frameCount());
                animations.add(m);
            }
            lib.put("animations", animations);
            lib.put("textures", new ArrayList<Object>(model.textureNames()));
            // The load fills frame 0.
            lib.put("afterFill", afterLoad(model.boundsMin(), model.boundsMax(), model.sphereCenter(),
                    model.sphereRadius()));
            return lib;
        }
    }

    /** The bounds and sphere of the fill of frame 0 that a load does. */
    private static Map<String, Object> afterLoad(float[] min, float[] max, float[] center, float radius) {
        Map<String, Object> fill = new LinkedHashMap<>();
        fill.put("frame", 0);
        fill.put("boundsMin", vector(min));
        fill.put("boundsMax", vector(max));
        fill.put("sphereCenter", vector(center));
        fill.put("sphereRadius", radius);
        return fill;
    }

    private static Map<String, Object> md2Facts(Md2Facts f) {
        Map<String, Object> m = new LinkedHashMap<>();
        m.put("variant", f.compressed ? "standard" : "float");
        m.put("skinWidth", f.skinWidth);
        m.put("skinHeight", f.skinHeight);
        m.put("frameSize", f.frameSize);
        m.put("vertexCount", f.numVertices);
        m.put("texCoordCount", f.numTexCoords);
        m.put("triangleCount", f.numTriangles);
        m.put("glCommandCount", f.numGlCommands);
        m.put("frameCount", f.numFrames);
        m.put("skins", new ArrayList<Object>(f.skins));
        List<Object> frames = new ArrayList<>();
        for (Md2Facts.Frame fr : f.frames) {
            Map<String, Object> e = new LinkedHashMap<>();
            e.put("name", fr.name);
            e.put("min", vector(fr.min));
            e.put("max", vector(fr.max));
            frames.add(e);
        }
        m.put("frames", frames);
        return m;
    }

    /** Indented text: a map of scalars or short lists goes on one line. */
    static void printText(PrintStream out, Object value) {
        text(out, value, "", null);
    }

    private static boolean scalar(Object v) {
        if (v instanceof Map) return false;
        if (v instanceof List) {
            for (Object o : (List<?>) v)
                if (o instanceof Map || o instanceof List) return false;
            return ((List<?>) v).size() <= 8;
        }
        return true;
    }

    private static String show(Object v) {
        if (v == null) return "none";
        if (v instanceof String) return ((String) v).isEmpty() ? "\"\"" : "\"" + v + "\"";
        if (v instanceof List) {
            StringBuilder b = new StringBuilder("(");
            List<?> l = (List<?>) v;
            for (int i = 0; i < l.size(); i++) b.append(i > 0 ? ", " : "").append(show(l.get(i)));
            return b.append(')').toString();
        }
        if (v instanceof Map) {
            StringBuilder b = new StringBuilder();
            for (Map.Entry<?, ?> e : ((Map<?, ?>) v).entrySet())
                b.append(b.length() > 0 ? ", " : "").append(e.getKey()).append(' ').append(show(e.getValue()));
            return b.toString();
        }
        return String.valueOf(v);
    }

    private static boolean flatMap(Object v) {
        if (!(v instanceof Map)) return false;
        for (Object o : ((Map<?, ?>) v).values())
            if (!scalar(o)) return false;
        return true;
    }

    private static void text(PrintStream out, Object value, String indent, String label) {
        if (value instanceof Map) {
            if (label != null) out.println(indent + label + ":");
            String inner = label != null ? indent + "  " : indent;
            for (Map.Entry<?, ?> e : ((Map<?, ?>) value).entrySet()) {
                Object v = e.getValue();
                if (scalar(v)) out.println(inner + e.getKey() + ": " + show(v));
                else text(out, v, inner, String.valueOf(e.getKey()));
            }
        } else if (value instanceof List) {
            List<?> l = (List<?>) value;
            out.println(indent + label + ": " + l.size());
            for (int i = 0; i < l.size(); i++) {
                Object v = l.get(i);
                if (scalar(v) || flatMap(v)) out.println(indent + "  " + i + ": " + show(v));
                else text(out, v, indent + "  ", Integer.toString(i));
            }
        } else {
            out.println(indent + label + ": " + show(value));
        }
    }
}
