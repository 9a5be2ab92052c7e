// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.FloatBuffer;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * Real model files for the tests, and measures of their geometry. The shared
 * data folder beside the project is absent from a clone of the project alone:
 * a test that needs one of its files is skipped, naming the missing file.
 */
public final class ModelFiles {
    private ModelFiles() {}

    /** A file of Debian's assimp test models, e.g. "MD2/faerie.md2"; the test is skipped without it. */
    public static byte[] system(String name) throws IOException {
        return read(Path.of(System.getProperty("model.system", "/usr/share/assimp/models"), name));
    }

    /** A file of the shared data folder, e.g. "models/ms3d/ninja.ms3d"; the test is skipped without it. */
    public static byte[] shared(String name) throws IOException {
        return read(sharedFile(name));
    }

    /** The path of a file of the shared data folder; the test is skipped without it. */
    public static Path sharedFile(String name) {
        Path p = sharedPath(name);
        assumeTrue(Files.isRegularFile(p), "missing model file " + p);
        return p;
    }

    /** The path of a file of the shared data folder, present or not. */
    public static Path sharedPath(String name) {
        return Path.of(System.getProperty("model.shared", "../shared"), name);
    }

    private static byte[] read(Path p) throws IOException {
        assumeTrue(Files.isRegularFile(p), "missing model file " + p);
        return Files.readAllBytes(p);
    }

    /**
     * Six times the signed volume enclosed by the triangles of a position
     * stream, taking each triangle's corners as counter-clockwise: positive
     * when counter-clockwise triangles face outwards, negative when clockwise
     * ones do.
     */
    static double signedVolume(FloatBuffer p, int triangles) {
        double sum = 0;
        for (int t = 0; t < triangles; t++) {
            double[] a = corner(p, t, 0), b = corner(p, t, 1), c = corner(p, t, 2);
            sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                    + a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
        return sum / 6;
    }

    /**
     * Fraction of the non-degenerate triangles whose corner normals point to
     * the side that the given winding calls the front.
     */
    static double normalsAgreeing(FloatBuffer p, FloatBuffer n, int triangles, FrontFace front) {
        int agree = 0, counted = 0;
        for (int t = 0; t < triangles; t++) {
            double[] a = corner(p, t, 0), b = corner(p, t, 1), c = corner(p, t, 2);
            double[] u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double[] face = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            if (face[0] == 0 && face[1] == 0 && face[2] == 0) continue;
            double[] m = new double[3];
            for (int k = 0; k < 3; k++) {
                double[] nk = corner(n, t, k);
                for (int i = 0; i < 3; i++) m[i] += nk[i];
            }
            double dot = face[0] * m[0] + face[1] * m[1] + face[2] * m[2];
            if (front == FrontFace.CLOCKWISE) dot = -dot;
            counted++;
            if (dot > 0) agree++;
        }
        return counted == 0 ? 0 : (double) agree / counted;
    }

    private static double[] corner(FloatBuffer b, int t, int k) {
        int i = 9 * t + 3 * k;
        return new double[] {b.get(i), b.get(i + 1), b.get(i + 2)};
    }
}
