// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.model.ModelFiles;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import java.io.IOException;
import java.nio.FloatBuffer;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * The skeleton as Ms3dModel reports it, and an instance's joint transforms
 * against the skinning of the vertices that follow one joint alone.
 */
class Ms3dJointsTest {
    /** The joint a vertex follows alone with weight 1, or -1 when it blends several or none. */
    static int soleJoint(AnimationModel.Vertex v, int joints) {
        if (v.boneId >= joints) return -1;
        if (v.weights[0] == 0) return v.boneId;  // no weights: the primary joint, weight 1
        return v.weights[0] == 100 && v.weights[1] == 0 ? v.boneId : -1;
    }

    /** Column-major m times the point (x, y, z, 1), in double. */
    static double[] transform(float[] m, double[] p) {
        double[] out = new double[3];
        for (int r = 0; r < 3; r++) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        return out;
    }

    /** The inverse of a rigid column-major matrix applied to a point: R^T (p - t). */
    static double[] untransform(float[] m, double[] p) {
        double[] d = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
        double[] out = new double[3];
        for (int c = 0; c < 3; c++) out[c] = m[4 * c] * d[0] + m[4 * c + 1] * d[1] + m[4 * c + 2] * d[2];
        return out;
    }

    static void checkSkeleton(byte[] bytes, String what) throws IOException {
        AnimationModel file = AnimationModel.parse(bytes);
        try (Ms3dModel model = Ms3dModel.load(bytes); Ms3dInstance instance = model.newInstance()) {
            int joints = file.joints.size();
            assertEquals(joints, model.jointCount(), what);
            for (int j = 0; j < joints; j++) {
                assertEquals(file.joints.get(j).name, model.jointName(j), what);
                int parent = -1;
                for (int k = 0; k < joints && parent < 0; k++)
                    if (file.joints.get(k).name.equals(file.joints.get(j).parent)) parent = k;
                assertEquals(parent, model.jointParent(j), what + ": parent of " + j);
                assertEquals(firstNamed(file, model.jointName(j)), model.jointIndex(model.jointName(j)), what);
            }
            int checked = 0;
            float[] posed = new float[16], bind = new float[16];
            for (float[] scale : new float[][] {{1, 1}, {2, 0.5f}}) {
                instance.setScale(scale[0], scale[1]);
                for (float frame : new float[] {0, 3.5f, model.lastFrame() * 0.6f}) {
                    instance.setFrame(frame);
                    instance.fill();
                    int corner = 0;
                    for (int g = 0; g < file.groups.size(); g++) {
                        FloatBuffer positions = instance.positions(g);
                        int t = 0;
                        for (int tri : file.groups.get(g).triangles) {
                            for (int c = 0; c < 3; c++) {
                                AnimationModel.Vertex v = file.vertices.get(file.triangles.get(tri).vertices[c]);
                                int j = soleJoint(v, joints);
                                if (j < 0) continue;
                                instance.jointTransform(j, posed);
                                model.bindTransform(j, bind);
                                double[] p = {v.position[0], v.position[1], v.position[2]};
                                double[] expected = transform(posed, untransform(bind, p));
                                for (int k = 0; k < 3; k++) {
                                    float got = positions.get(9 * t + 3 * c + k);
                                    assertEquals(expected[k], got, 1e-4 * (1 + Math.abs(expected[k])),
                                            what + ": group " + g + " triangle " + t + " corner " + c + " at frame "
                                                    + frame);
                                }
                                checked++;
                            }
                            t++;
                        }
                        corner += t;
                    }
                    assertTrue(corner > 0, what);
                }
            }
            assertTrue(checked > 0, what + ": no vertex follows one joint alone");
        }
    }

    static int firstNamed(AnimationModel file, String name) {
        for (int k = 0; k < file.joints.size(); k++)
            if (file.joints.get(k).name.equals(name)) return k;
        return -1;
    }

    @Test
    void jointTransformsMoveSoleJointVerticesOfTheFixture() throws IOException {
        checkSkeleton(AnimationModel.fixture().write(), "fixture");
    }

    @ParameterizedTest
    @ValueSource(strings = {"models/ms3d/ninja.ms3d", "models/ms3d/Woman4.ms3d", "models/ms3d/TBone.ms3d"})
    void jointTransformsMoveSoleJointVerticesOfRealFiles(String name) throws IOException {
        checkSkeleton(ModelFiles.shared(name), name);
    }

    @Test
    void jointQueriesRefuseWhatIsNotThere() throws IOException {
        Ms3dModel model = Ms3dModel.load(AnimationModel.fixture().write());
        try {
            assertEquals(-1, model.jointIndex("tail"));
            assertEquals(-1, model.jointIndex(null));
            assertEquals(-1, model.jointParent(0));
            assertEquals(2, model.jointIndex("arm"));
            float[] identityAtHip = new float[16];
            model.bindTransform(0, identityAtHip);
            assertArrayEquals(new float[] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1}, identityAtHip, 0f);
            assertThrows(IllegalArgumentException.class, () -> model.jointName(4));
            assertThrows(IllegalArgumentException.class, () -> model.jointParent(-1));
            assertThrows(IllegalArgumentException.class, () -> model.bindTransform(0, new float[12]));
            assertThrows(IllegalArgumentException.class, () -> model.bindTransform(0, null));
        } finally {
            model.close();
        }
        assertThrows(IllegalStateException.class, model::jointCount);
    }
}
