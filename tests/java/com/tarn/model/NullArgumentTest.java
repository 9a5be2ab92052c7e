// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.md2.MdModel;
import com.tarn.model.ms3d.MsModel;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.Buffer;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;

/**
 * Every native method of every class of the library's jar (MsModel, MdModel
 * and the Java layer's own), called on a loaded model of its format (or an
 * instance of it) with each object argument null in turn and every other
 * argument
 * valid: the call gives its failure value, writes none of the other
 * arguments, leaves the model as it was, and raises nothing in the JVM (the
 * suite runs under -Xcheck:jni, which fails it on any JNI warning; a null
 * passed on to JNI aborts the JVM).
 */
class NullArgumentTest {
    private static final float SENTINEL = -12345.5f;

    /** The value each method gives when an object argument is null; methods left out are void. */
    private static final Map<String, Object> FAILURE = new HashMap<>();

    static {
        FAILURE.put("ms3dLoadModel", -1);
        FAILURE.put("md2LoadModel", -1);
        FAILURE.put("ms3dIntersect", 0);
        FAILURE.put("ms3dGetGroupTexture", 0);
        FAILURE.put("ms3dGetTextureInfo", 0);
        FAILURE.put("md2GetMinCoordinate", 0f);
        FAILURE.put("md2GetMaxCoordinate", 0f);
        FAILURE.put("md2FrameNames", -1);
        FAILURE.put("write", -1);  // GltfExport: the bytes given are no model
        FAILURE.put("md2SkinNames", -1);
        FAILURE.put("ms3dJoints", -1);
        // The layer's loaders: a refusal ("too short": no bytes to read).
        FAILURE.put("load", ModelFormatException.Reason.TOO_SHORT.ordinal() + 1);
        FAILURE.put("ms3dJoints", -1);
        // The instances' natives: the C interface's refusal.
        FAILURE.put("bind", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("indices", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("bounds", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("jointTransform", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("ms3dSkinCorners", false);
        FAILURE.put("skinPalette", -1);
        FAILURE.put("texCoords", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("sphere", InstanceNatives.ERROR_ARGUMENT);
        FAILURE.put("clip", null);
        for (String m : new String[] {"updateWithEvents", "currentClip", "setMarks", "layerMask", "rootMotion",
                "rootTurn"})
            FAILURE.put(m, PlaybackNatives.ERROR_NULL);
    }

    /** A loaded model of one format, with what its calls need. */
    private static final class Subject {
        final boolean md2;
        final byte[] file;
        final long handle;
        /** An asset of a second load of the file and an instance of it, posed and filled once. */
        final long asset, instance;

        Subject(boolean md2, byte[] file) {
            this.md2 = md2;
            this.file = file;
            handle = load(md2, file);
            long[] out = new long[1];
            assertEquals(0, InstanceNatives.load(file, md2, true, true, 10, true, true, true, 0, 0, 0, out));
            asset = out[0];
            assertNotEquals(0L, asset);
            instance = InstanceNatives.create(asset);
            assertNotEquals(0L, instance);
            InstanceNatives.setFrame(instance, 1.5f);
            InstanceNatives.fill(instance);
        }

        private static long load(boolean md2, byte[] file) {
            long[] out = new long[1];
            if (md2) {
                assertEquals(0, MdModel.md2LoadModel(0, file, mdConfig(), out));
            } else {
                assertEquals(0, MsModel.ms3dLoadModel(file.length, file, msConfig(), out));
                MsModel.ms3dSetupJoints(out[0]);
            }
            return out[0];
        }

        /** What a later call can see of the model and the instance: bounds, frame, and whether a fill still has work. */
        String state() {
            float[] a = new float[3], b = new float[3], c = new float[3];
            float[] box = new float[6];
            String of = InstanceNatives.bounds(instance, box) + Arrays.toString(box) + InstanceNatives.frame(instance);
            if (md2) {
                MdModel.md2GetSphereCenter(handle, c);
                return of + Arrays.toString(c) + MdModel.md2GetSphereRadius(handle) + "@"
                        + MdModel.md2GetCurrentFrames(handle);
            }
            MsModel.ms3dGetSphereMin(handle, a);
            MsModel.ms3dGetSphereMax(handle, b);
            MsModel.ms3dGetSphereCenter(handle, c);
            return of + Arrays.toString(a) + Arrays.toString(b) + Arrays.toString(c)
                    + MsModel.ms3dGetSphereRadius(handle);
        }

        /** Whether the dirt flag is still set: a valid fill writes into fresh buffers. */
        boolean stillDirty() {
            if (md2) {
                MdModel.RenderBuffer rb = MdModel.newRenderBuffer(handle);
                fill(rb.vertexBuffer);
                MdModel.md2FillRenderBuffer(handle, mdConfig(), rb);
                return rb.vertexBuffer.get(0) != SENTINEL;
            }
            MsModel.RenderBuffer[] rbs = MsModel.newRenderBuffers(handle, true, true);
            fill(rbs[0].vertexBuffer);
            MsModel.ms3dFillRenderBuffer(handle, msConfig(), rbs);
            return rbs[0].vertexBuffer.get(0) != SENTINEL;
        }

        void setDirty() {
            if (md2) {
                MdModel.md2SetDirtFlag(handle, true);
            } else {
                MsModel.ms3dSetDirtFlag(handle, 1);
            }
        }

        void release() {
            InstanceNatives.release(instance);
            InstanceNatives.releaseAsset(asset);
            if (md2) {
                MdModel.md2ReleaseModel(handle);
            } else {
                MsModel.ms3dReleaseModel(handle);
            }
        }
    }

    private static MsModel.Config msConfig() {
        MsModel.Config c = new MsModel.Config();
        c.enableNormal = true;
        c.enableShadow = true;
        c.scaleX = 1;
        c.scaleY = 1;
        return c;
    }

    private static MdModel.Config mdConfig() {
        MdModel.Config c = new MdModel.Config();
        c.compressed = true;
        c.reverseNormal = true;
        c.enableShadow = true;
        c.enableNormal = true;
        c.enableBack = true;
        c.scaleX = 1;
        c.scaleY = 1;
        return c;
    }

    private static FloatBuffer fill(FloatBuffer b) {
        for (int i = 0; i < b.capacity(); i++) b.put(i, SENTINEL);
        return b;
    }

    /** A valid value of a parameter of a method of the subject's format. */
    private static Object valid(Subject s, Method m, int index, Class<?> type) {
        boolean loader = m.getName().toLowerCase().contains("load") && !m.getName().equals("loadSectionName");
        boolean onInstance = m.getDeclaringClass() == InstanceNatives.class
                || m.getDeclaringClass() == PlaybackNatives.class || m.getName().startsWith("ms3dInstance");
        boolean onAsset = m.getDeclaringClass() == InstanceNatives.class
                && List.of("record", "releaseAsset", "texCoords", "clipCount", "clip", "create").contains(m.getName());
        if (type == long.class) return onAsset ? s.asset : onInstance ? s.instance : s.handle;
        if (type == int.class) return loader && index == 0 && m.getName().equals("ms3dLoadModel") ? s.file.length : 0;
        if (type == float.class) return 0.5f;
        if (type == double.class) return 0.25;
        if (type == boolean.class) return true;
        if (type == byte[].class) {
            if (loader) return s.file.clone();
            byte[] b = new byte[1 << 16];
            Arrays.fill(b, (byte) 0x5a);
            return b;
        }
        if (type == float[].class) return filled(new float[16]);
        if (type == short[].class) return new short[] {-7, -7, -7, -7};
        if (type == int[].class) return new int[] {-7, -7, -7, -7};
        if (type == long[].class) return new long[] {0x5eedL};
        if (type == Buffer.class || type == FloatBuffer.class) return fill(MsModel.newFloatBuffer(1 << 16));
        if (type == MsModel.Config.class) return msConfig();
        if (type == MdModel.Config.class) return mdConfig();
        if (type == MsModel.RenderBuffer[].class) return MsModel.newRenderBuffers(s.handle, true, true);
        if (type == MdModel.RenderBuffer.class) return MdModel.newRenderBuffer(s.handle);
        if (type == String.class) return "model";
        if (type == String[].class) return new String[] {"image/png"};
        if (type == byte[][].class) return new byte[][] {{1, 2, 3}};
        if (type == Object[].class) return new Object[3];
        if (type == double[].class) return new double[2];
        if (type == PlaybackNatives.Dispatch.class) return (PlaybackNatives.Dispatch) (kind, id, first, last, f) -> true;
        throw new AssertionError("no valid value for " + type + " of " + m);
    }

    private static float[] filled(float[] a) {
        Arrays.fill(a, SENTINEL);
        return a;
    }

    /** A deep copy of what an argument holds, to see whether the call wrote it. */
    private static Object snapshot(Object arg) {
        if (arg instanceof byte[]) return ((byte[]) arg).clone();
        if (arg instanceof float[]) return ((float[]) arg).clone();
        if (arg instanceof short[]) return ((short[]) arg).clone();
        if (arg instanceof int[]) return ((int[]) arg).clone();
        if (arg instanceof long[]) return ((long[]) arg).clone();
        if (arg instanceof FloatBuffer) return floats((FloatBuffer) arg);
        if (arg instanceof MdModel.RenderBuffer) {
            MdModel.RenderBuffer b = (MdModel.RenderBuffer) arg;
            return Arrays.asList(floats(b.vertexBuffer), floats(b.normalBuffer), floats(b.vertexShadowBuffer),
                    floats(b.normalBackBuffer));
        }
        if (arg instanceof MsModel.RenderBuffer[]) {
            List<Object> all = new ArrayList<>();
            for (MsModel.RenderBuffer b : (MsModel.RenderBuffer[]) arg) {
                all.add(floats(b.vertexBuffer));
                all.add(floats(b.normalBuffer));
            }
            return all;
        }
        return null;
    }

    private static List<Float> floats(FloatBuffer b) {
        List<Float> list = new ArrayList<>(b.capacity());
        for (int i = 0; i < b.capacity(); i++) list.add(b.get(i));
        return list;
    }

    private static boolean same(Object a, Object b) {
        if (a instanceof byte[]) return Arrays.equals((byte[]) a, (byte[]) b);
        if (a instanceof float[]) return Arrays.equals((float[]) a, (float[]) b);
        if (a instanceof short[]) return Arrays.equals((short[]) a, (short[]) b);
        if (a instanceof int[]) return Arrays.equals((int[]) a, (int[]) b);
        if (a instanceof long[]) return Arrays.equals((long[]) a, (long[]) b);
        return a == null ? b == null : a.equals(b);
    }

    /** Calls a native once per object parameter, with it null. */
    private static void callWithEachObjectNull(Method m, Subject s) throws Exception {
        Class<?>[] types = m.getParameterTypes();
        for (int nulled = 0; nulled < types.length; nulled++) {
            if (types[nulled].isPrimitive()) continue;
            m.setAccessible(true);
            s.setDirty();
            String before = s.state();
            Object[] args = new Object[types.length];
            Object[] copies = new Object[types.length];
            for (int i = 0; i < types.length; i++) {
                if (i == nulled) continue;
                args[i] = valid(s, m, i, types[i]);
                copies[i] = snapshot(args[i]);
            }
            String what = m.getName() + " with argument " + nulled + " null";
            Object result = m.invoke(null, args);
            assertEquals(FAILURE.get(m.getName()), result, what);
            for (int i = 0; i < types.length; i++) {
                if (copies[i] != null) assertTrue(same(copies[i], snapshot(args[i])), what + ": argument " + i
                        + " was written");
            }
            assertEquals(before, s.state(), what + ": the model changed");
            assertTrue(s.stillDirty(), what + ": the dirt flag was cleared");
        }
    }

    private static boolean hasObjectParameter(Method m) {
        for (Class<?> t : m.getParameterTypes()) {
            if (!t.isPrimitive()) return true;
        }
        return false;
    }

    @Test
    void everyNativeGivesItsFailureValueAndTouchesNothingOnANullObject() throws Exception {
        Subject ms3d = new Subject(false, ModelFiles.system("MS3D/Wuson.ms3d"));
        Subject md2 = new Subject(true, ModelFiles.system("MD2/faerie.md2"));
        try {
            List<Class<?>> classes = ContractTest.nativeClasses();
            assertTrue(classes.contains(MsModel.class) && classes.contains(MdModel.class), classes.toString());
            for (Class<?> c : classes) {
                for (Method m : c.getDeclaredMethods()) {
                    if (!Modifier.isNative(m.getModifiers()) || !hasObjectParameter(m)) continue;
                    // The instances' natives take an instance of either format; the others
                    // a model of the format their name begins with.
                    boolean either = c == InstanceNatives.class || c == GltfExport.class || c == PlaybackNatives.class;
                    boolean onMs3d = either || m.getName().startsWith("ms3d");
                    boolean onMd2 = either || m.getName().startsWith("md2");
                    assertTrue(onMs3d || onMd2, "no model to call " + m + " on: name it ms3d... or md2...");
                    if (onMs3d) callWithEachObjectNull(m, ms3d);
                    if (onMd2) callWithEachObjectNull(m, md2);
                }
            }
        } finally {
            ms3d.release();
            md2.release();
        }
    }
}
