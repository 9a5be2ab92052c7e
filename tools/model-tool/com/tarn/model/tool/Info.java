// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * {@code model-tool info}: what the library reports about a model through its
 * Java methods ("library"), and next to it, kept apart, what the tool reads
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
        MsModel.Config config = new MsModel.Config();
        long[] out = new long[1];
        int result = MsModel.ms3dLoadModel(file.data.length, file.data, config, out);
        long h = out[0];
        try {
            if (result != 0) throw ToolException.input(file.name + ": the library rejected the file as an MS3D model");
            Map<String, Object> lib = new LinkedHashMap<>();
            lib.put("animationFps", MsModel.ms3dGetAnimationFps(h));
            lib.put("totalFrames", MsModel.ms3dGetTotalFrames(h));
            lib.put("containsAnimation", MsModel.ms3dContainsAnimation(h) == 1);
            lib.put("transparencyMode", MsModel.ms3dGetTransparencyMode(h));
            lib.put("alphaRef", MsModel.ms3dGetAlphaRef(h));
            int groups = MsModel.ms3dGetNumGroups(h);
            int materials = MsModel.ms3dGetNumMaterials(h);
            int triangles = 0;
            List<Object> groupList = new ArrayList<>();
            for (int g = 0; g < groups; g++) {
                Map<String, Object> m = new LinkedHashMap<>();
                int n = MsModel.ms3dGetNumTriangles(h, g);
                triangles += n;
                m.put("triangles", n);
                m.put("materialIndex", (int) MsModel.ms3dGetMaterialIndex(h, g));
                byte[] name = new byte[129];
                m.put("texture", MsModel.ms3dGetGroupTexture(h, g, name) == 1 ? MsModel.text(name) : null);
                groupList.add(m);
            }
            lib.put("groupCount", groups);
            lib.put("triangleCount", triangles);
            lib.put("materialCount", materials);
            lib.put("groups", groupList);
            List<Object> materialList = new ArrayList<>();
            for (int i = 0; i < materials; i++) {
                float[] ambient = new float[4], diffuse = new float[4], specular = new float[4], emissive = new float[4];
                float[] shininess = new float[1], transparency = new float[1];
                short[] mode = new short[1];
                byte[] texture = new byte[128];
                MsModel.ms3dGetMaterial(h, i, ambient, diffuse, specular, emissive, shininess, transparency, mode,
                        texture);
                Map<String, Object> m = new LinkedHashMap<>();
                m.put("ambient", vector(ambient));
                m.put("diffuse", vector(diffuse));
                m.put("specular", vector(specular));
                m.put("emissive", vector(emissive));
                m.put("shininess", shininess[0]);
                m.put("transparency", transparency[0]);
                m.put("mode", (int) mode[0]);
                m.put("texture", MsModel.text(texture));
                materialList.add(m);
            }
            lib.put("materials", materialList);
            List<Object> textures = new ArrayList<>();
            byte[] name = new byte[129];
            for (int i = 0; i <= materials && MsModel.ms3dGetTextureInfo(h, i, name) == 1; i++) {
                textures.add(MsModel.text(name));
                java.util.Arrays.fill(name, (byte) 0);
            }
            lib.put("textures", textures);
            MsModel.ms3dSetupJoints(h);
            MsModel.ms3dSetFrame(h, 0);
            MsModel.ms3dSetDirtFlag(h, 1);
            MsModel.ms3dFillRenderBuffer(h, config, MsModel.newRenderBuffers(h, false, false));
            Map<String, Object> fill = new LinkedHashMap<>();
            float[] v = new float[3];
            fill.put("frame", 0);
            MsModel.ms3dGetSphereMin(h, v);
            fill.put("boundsMin", vector(v));
            MsModel.ms3dGetSphereMax(h, v);
            fill.put("boundsMax", vector(v));
            MsModel.ms3dGetSphereCenter(h, v);
            fill.put("sphereCenter", vector(v));
            fill.put("sphereRadius", MsModel.ms3dGetSphereRadius(h));
            lib.put("afterFill", fill);
            return lib;
        } finally {
            if (h != 0) MsModel.ms3dReleaseModel(h);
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
        MdModel.Config config = new MdModel.Config();
        config.compressed = file.md2.compressed;
        long[] out = new long[1];
        int result = MdModel.md2LoadModel(0, file.data, config, out);
        long h = out[0];
        try {
            if (result != 0) throw ToolException.input(file.name + ": the library rejected the file as an MD2 model");
            Map<String, Object> lib = new LinkedHashMap<>();
            lib.put("triangleCount", MdModel.md2GetNumTriangles(h));
            lib.put("totalFrames", MdModel.md2GetTotalFrames(h));
            lib.put("currentFrame", MdModel.md2GetCurrentFrames(h));
            lib.put("sphereRadiusAtLoad", MdModel.md2GetSphereRadius(h));
            config.enableNormal = true;
            config.scaleX = 1;
            config.scaleY = 1;
            MdModel.md2SetFrame(h, 0);
            MdModel.md2SetDirtFlag(h, true);
            MdModel.md2FillRenderBuffer(h, config, MdModel.newRenderBuffer(h));
            Map<String, Object> fill = new LinkedHashMap<>();
            float[] c = new float[3];
            MdModel.md2GetSphereCenter(h, c);
            fill.put("frame", 0);
            fill.put("sphereCenter", vector(c));
            fill.put("sphereRadius", MdModel.md2GetSphereRadius(h));
            lib.put("afterFill", fill);
            return lib;
        } finally {
            if (h != 0) MdModel.md2ReleaseModel(h);
        }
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
