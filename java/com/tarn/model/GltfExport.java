// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * A model file written as glTF 2.0, as the library draws it: the same
 * positions, normals, texture coordinates and animation, for engines that
 * load glTF.
 *
 * <pre>
 *     GltfExport.Result glb = GltfExport.export(bytes, new GltfExport.Options().cubic(true));
 *     Files.write(Paths.get("ninja.glb"), glb.fileBytes(0));
 * </pre>
 *
 * <p>What the export holds (the skin, the morph targets, the curves, the
 * corner order) is described in the C header {@code include/model_export.h},
 * which this class calls. The same bytes and options give the same files.
 */
public final class GltfExport {
    private GltfExport() {}

    /** What to write. Every setter returns the options, for chaining. */
    public static final class Options {
        private boolean gltf;
        private boolean cubic;
        private boolean quantize;
        private String baseName;
        private final List<String> clipNames = new ArrayList<>();
        private final List<float[]> clipRanges = new ArrayList<>();
        private final List<Integer> imageGroups = new ArrayList<>();
        private final List<byte[]> images = new ArrayList<>();
        private final List<String> imageTypes = new ArrayList<>();

        /** Options with the defaults: one GLB file, resampled curves, float morph targets, no clips, no images. */
        public Options() {}

        /**
         * Writes JSON with a {@code .bin} and image files beside it instead of one GLB file.
         *
         * @param on true for {@code .gltf} and its files, false for one {@code .glb}
         * @return these options
         */
        public Options gltf(boolean on) {
            gltf = on;
            return this;
        }

        /**
         * Writes MS3D translations as exact {@code CUBICSPLINE} curves (for
         * consumers that follow the glTF specification) instead of resampled
         * {@code LINEAR} ones that every consumer plays alike.
         *
         * @param on true for exact curves
         * @return these options
         */
        public Options cubic(boolean on) {
            cubic = on;
            return this;
        }

        /**
         * Writes MD2 morph targets with {@code KHR_mesh_quantization}: about half the size.
         *
         * @param on true to quantise
         * @return these options
         */
        public Options quantize(boolean on) {
            quantize = on;
            return this;
        }

        /**
         * The name the files of a {@link #gltf(boolean)} export are given
         * ({@code NAME.bin}, {@code NAME_0.png}...); "model" by default.
         *
         * @param name letters, digits, '.', '-' and '_' (other characters are dropped)
         * @return these options
         */
        public Options baseName(String name) {
            baseName = name;
            return this;
        }

        /**
         * Adds an animation over a range of frame positions, starting at time
         * 0 (an {@link Ms3dModel.Clip}'s range, or whole MD2 frames).
         *
         * @param name the animation's name
         * @param firstFrame its first frame position
         * @param lastFrame its last frame position
         * @return these options
         * @throws IllegalArgumentException when the name is null or the range is not a finite, ascending one
         */
        public Options clip(String name, float firstFrame, float lastFrame) {
            if (name == null) throw new IllegalArgumentException("clip name is null");
            if (!(firstFrame >= 0 && firstFrame <= lastFrame && lastFrame < Float.POSITIVE_INFINITY))
                throw new IllegalArgumentException("clip \"" + name + "\" range " + firstFrame + ".." + lastFrame);
            clipNames.add(name);
            clipRanges.add(new float[] {firstFrame, lastFrame});
            return this;
        }

        /**
         * Gives a group its image (an MD2 model: group 0, its skin), already
         * encoded as PNG or JPEG. A group given twice takes the first.
         *
         * @param group the group's index
         * @param encoded the image file's bytes
         * @param mimeType "image/png" or "image/jpeg"
         * @return these options
         * @throws IllegalArgumentException when the bytes are null or empty, or the type is neither
         */
        public Options image(int group, byte[] encoded, String mimeType) {
            if (encoded == null || encoded.length == 0) throw new IllegalArgumentException("image bytes are null or empty");
            if (!"image/png".equals(mimeType) && !"image/jpeg".equals(mimeType))
                throw new IllegalArgumentException("image type " + mimeType + " is neither image/png nor image/jpeg");
            imageGroups.add(group);
            images.add(encoded.clone());
            imageTypes.add(mimeType);
            return this;
        }
    }

    /** The files of an export and how close its curves keep to the library. */
    public static final class Result {
        private final List<String> names;
        private final List<byte[]> files;
        private final double worstDeviation;
        private final double modelSize;

        Result(List<String> names, List<byte[]> files, double worstDeviation, double modelSize) {
            this.names = Collections.unmodifiableList(names);
            this.files = files;
            this.worstDeviation = worstDeviation;
            this.modelSize = modelSize;
        }

        /**
         * How many files: 1 for GLB; for glTF the JSON, then the {@code .bin}, then the images.
         *
         * @return the count
         */
        public int fileCount() {
            return files.size();
        }

        /**
         * The name a file is referred to by: "" for the GLB or the JSON (the
         * caller names it), {@code NAME.bin} and the images' names otherwise,
         * to be written beside the JSON.
         *
         * @param index 0 to {@link #fileCount()} - 1
         * @return the name
         */
        public String fileName(int index) {
            return names.get(index);
        }

        /**
         * A file's bytes.
         *
         * @param index 0 to {@link #fileCount()} - 1
         * @return a copy of the bytes
         */
        public byte[] fileBytes(int index) {
            return files.get(index).clone();
        }

        /**
         * The worst distance of a vertex from the library's pose over the
         * animations, measured by posing the written curves (0 for MD2, whose
         * animation is not resampled).
         *
         * @return the distance in model units
         */
        public double worstDeviation() {
            return worstDeviation;
        }

        /**
         * The size the deviation is measured against: the diagonal of the bind pose's box (MD2: frame 0's).
         *
         * @return the size in model units
         */
        public double modelSize() {
            return modelSize;
        }
    }

    /**
     * Exports a model file. The file is first loaded as {@link Ms3dModel} or
     * {@link Md2Model} (by its bytes), so a file the library refuses gives
     * the same exception.
     *
     * @param file an MS3D or MD2 file's bytes
     * @param options what to write; null for the defaults
     * @return the files
     * @throws ModelFormatException when the library refuses the file
     * @throws IllegalArgumentException when the file is null, a clip lies outside the animation, an image names a
     *     group the model lacks, or the model has positions that are not finite numbers
     */
    public static Result export(byte[] file, Options options) throws ModelFormatException {
        if (file == null) throw new IllegalArgumentException("file is null");
        if (options == null) options = new Options();
        boolean md2 = file.length >= 4 && file[0] == 'I' && file[1] == 'D' && file[2] == 'P' && file[3] == '2';
        if (md2) Md2Model.load(file).close();
        else Ms3dModel.load(file).close();
        int clips = options.clipNames.size();
        float[] ranges = new float[2 * clips];
        for (int i = 0; i < clips; i++) {
            ranges[2 * i] = options.clipRanges.get(i)[0];
            ranges[2 * i + 1] = options.clipRanges.get(i)[1];
        }
        int images = options.images.size();
        int[] groups = new int[images];
        for (int i = 0; i < images; i++) groups[i] = options.imageGroups.get(i);
        Object[] out = new Object[3];
        double[] figures = new double[2];
        int status = write(file, options.gltf, options.cubic, options.quantize, options.clipNames.toArray(new String[0]),
                ranges, groups, options.images.toArray(new byte[0][]), options.imageTypes.toArray(new String[0]),
                options.baseName, out, figures);
        if (status == -3) throw new OutOfMemoryError("glTF export: out of memory");
        if (status != 0) throw new IllegalArgumentException("glTF export: " + out[2]);
        String[] names = (String[]) out[0];
        byte[][] files = (byte[][]) out[1];
        List<String> nameList = new ArrayList<>();
        List<byte[]> fileList = new ArrayList<>();
        for (int i = 0; i < names.length; i++) {
            nameList.add(names[i]);
            fileList.add(files[i]);
        }
        return new Result(nameList, fileList, figures[0], figures[1]);
    }

    static {
        System.loadLibrary(ModelJni.LIBRARY_NAME);
    }

    private static native int write(byte[] file, boolean gltf, boolean cubic, boolean quantize, String[] clipNames,
            float[] clipRanges, int[] imageGroups, byte[][] images, String[] imageTypes, String baseName, Object[] out,
            double[] figures);
}
