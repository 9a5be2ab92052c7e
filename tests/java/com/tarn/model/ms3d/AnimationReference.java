// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.ms3d;

import java.util.List;

/**
 * Posing and skinning of an {@link AnimationModel} in double precision, from
 * the mathematical definitions: Euler rotation Rz.Ry.Rx, quaternions as
 * Hamilton products, textbook slerp along the shorter arc, cubic Hermite
 * translations with cyclic tangents, bind-relative joints chained to their
 * parents, and linear blend skinning with the MS3D weight rule.
 */
final class AnimationReference {
    /** A rigid transform: rotation r (row-major) and translation t. */
    static final class Rigid {
        final double[][] r = new double[3][3];
        final double[] t = new double[3];

        static Rigid identity() {
            Rigid x = new Rigid();
            for (int i = 0; i < 3; i++) x.r[i][i] = 1;
            return x;
        }

        /** this after b. */
        Rigid times(Rigid b) {
            Rigid x = new Rigid();
            for (int i = 0; i < 3; i++) {
                for (int j = 0; j < 3; j++)
                    for (int k = 0; k < 3; k++) x.r[i][j] += r[i][k] * b.r[k][j];
                x.t[i] = t[i];
                for (int k = 0; k < 3; k++) x.t[i] += r[i][k] * b.t[k];
            }
            return x;
        }

        Rigid inverse() {
            Rigid x = new Rigid();
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++) x.r[i][j] = r[j][i];
            for (int i = 0; i < 3; i++)
                for (int k = 0; k < 3; k++) x.t[i] -= x.r[i][k] * t[k];
            return x;
        }

        double[] apply(double[] p, boolean translate) {
            double[] o = new double[3];
            for (int i = 0; i < 3; i++)
                o[i] = r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + (translate ? t[i] : 0);
            return o;
        }
    }

    static Rigid axis(int a, double angle) {
        Rigid x = Rigid.identity();
        int i = (a + 1) % 3, j = (a + 2) % 3;
        x.r[i][i] = Math.cos(angle);
        x.r[i][j] = -Math.sin(angle);
        x.r[j][i] = Math.sin(angle);
        x.r[j][j] = Math.cos(angle);
        return x;
    }

    static double[] hamilton(double[] a, double[] b) {
        return new double[] {
            a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]
        };
    }

    static double[] eulerQuat(float[] e) {
        double[][] q = new double[3][];
        for (int a = 0; a < 3; a++) {
            q[a] = new double[] {0, 0, 0, Math.cos(e[a] / 2.0)};
            q[a][a] = Math.sin(e[a] / 2.0);
        }
        return hamilton(q[2], hamilton(q[1], q[0]));
    }

    static double[] slerp(double[] p, double[] q, double s) {
        double dot = 0;
        for (int i = 0; i < 4; i++) dot += p[i] * q[i];
        double sign = dot < 0 ? -1 : 1;
        dot = Math.abs(dot);
        double a = 1 - s, b = s;
        if (dot < 1 - 1e-9) {
            double omega = Math.acos(dot);
            a = Math.sin((1 - s) * omega) / Math.sin(omega);
            b = Math.sin(s * omega) / Math.sin(omega);
        }
        double[] o = new double[4];
        for (int i = 0; i < 4; i++) o[i] = a * p[i] + b * sign * q[i];
        return o;
    }

    static Rigid quatRotation(double[] q) {
        double x = q[0], y = q[1], z = q[2], w = q[3];
        Rigid r = Rigid.identity();
        r.r[0][0] = 1 - 2 * (y * y + z * z);
        r.r[0][1] = 2 * (x * y - z * w);
        r.r[0][2] = 2 * (x * z + y * w);
        r.r[1][0] = 2 * (x * y + z * w);
        r.r[1][1] = 1 - 2 * (x * x + z * z);
        r.r[1][2] = 2 * (y * z - x * w);
        r.r[2][0] = 2 * (x * z - y * w);
        r.r[2][1] = 2 * (y * z + x * w);
        r.r[2][2] = 1 - 2 * (x * x + y * y);
        return r;
    }

    static int bracket(List<AnimationModel.Key> k, double f) {
        for (int i = 0; i + 1 < k.size(); i++)
            if (k.get(i).time <= f && f < k.get(i + 1).time) return i;
        return -1;
    }

    static double[] translation(AnimationModel.Joint j, double f) {
        List<AnimationModel.Key> k = j.translationKeys;
        int n = k.size();
        double[] out = new double[3];
        if (n == 0) return out;
        int i = bracket(k, f);
        if (i < 0) {
            AnimationModel.Key end = f < k.get(0).time ? k.get(0) : k.get(n - 1);
            for (int c = 0; c < 3; c++) out[c] = end.value[c];
            return out;
        }
        double s = (f - k.get(i).time) / ((double) k.get(i + 1).time - k.get(i).time);
        double h1 = 2 * s * s * s - 3 * s * s + 1, h2 = s * s * s - 2 * s * s + s;
        double h3 = -2 * s * s * s + 3 * s * s, h4 = s * s * s - s * s;
        for (int c = 0; c < 3; c++)
            out[c] = h1 * k.get(i).value[c] + h2 * tangent(k, i, false, c) + h3 * k.get(i + 1).value[c]
                    + h4 * tangent(k, i + 1, true, c);
        return out;
    }

    /** The cyclic tangent of key idx: (P[next] - P[prev]) split by the neighbouring time steps. */
    static double tangent(List<AnimationModel.Key> k, int idx, boolean incoming, int c) {
        int n = k.size();
        if (n < 3) return 0;
        int prev = (idx + n - 1) % n, next = (idx + 1) % n;
        double dt1 = (double) k.get(idx).time - k.get(prev).time;
        double dt2 = (double) k.get(next).time - k.get(idx).time;
        double d = (double) k.get(next).value[c] - k.get(prev).value[c];
        return d * (incoming ? dt1 : dt2) / (dt1 + dt2);
    }

    static double[] rotation(AnimationModel.Joint j, double f) {
        List<AnimationModel.Key> k = j.rotationKeys;
        int n = k.size();
        if (n == 0) return new double[] {0, 0, 0, 1};
        int i = bracket(k, f);
        if (i < 0) return eulerQuat((f < k.get(0).time ? k.get(0) : k.get(n - 1)).value);
        double s = (f - k.get(i).time) / ((double) k.get(i + 1).time - k.get(i).time);
        return slerp(eulerQuat(k.get(i).value), eulerQuat(k.get(i + 1).value), s);
    }

    final AnimationModel model;
    final Rigid[] bind, pose;
    final boolean bindPose;

    /** Poses every joint at frame (negative: the bind pose). */
    AnimationReference(AnimationModel model, double frame) {
        this.model = model;
        int n = model.joints.size();
        bind = new Rigid[n];
        pose = new Rigid[n];
        bindPose = frame < 0;
        for (int i = 0; i < n; i++) {
            AnimationModel.Joint j = model.joints.get(i);
            int parent = -1;
            for (int p = 0; p < n; p++)
                if (model.joints.get(p).name.equals(j.parent)) {
                    parent = p;
                    break;
                }
            if (parent == i) parent = -1;
            Rigid local = axis(2, j.rotation[2]).times(axis(1, j.rotation[1]).times(axis(0, j.rotation[0])));
            for (int c = 0; c < 3; c++) local.t[c] = j.position[c];
            Rigid animated = local;
            if (!bindPose) {
                Rigid a = quatRotation(rotation(j, frame));
                double[] t = translation(j, frame);
                for (int c = 0; c < 3; c++) a.t[c] = t[c];
                animated = local.times(a);
            }
            bind[i] = parent < 0 ? local : bind[parent].times(local);
            pose[i] = parent < 0 ? animated : pose[parent].times(animated);
        }
    }

    /** Skinned position (normal: rotations only) of vertex index for the value p. */
    double[] skin(int index, double[] p, boolean normal) {
        AnimationModel.Vertex v = model.vertices.get(index);
        int numJoints = model.joints.size();
        int[] joints = {v.boneId, v.boneIds[0], v.boneIds[1], v.boneIds[2]};
        int[] w = {v.weights[0], v.weights[1], v.weights[2], 100 - v.weights[0] - v.weights[1] - v.weights[2]};
        if (v.weights[0] == 0 && v.weights[1] == 0 && v.weights[2] == 0) w = new int[] {100, 0, 0, 0};
        if (bindPose || joints[0] >= numJoints) return p.clone();
        int count = 0;
        while (count < 4 && w[count] > 0 && joints[count] < numJoints) count++;
        double[] weight = new double[4];
        for (int i = 0; i < 4; i++) weight[i] = w[i] / 100.0;
        if (count == 0) {
            count = 1;
            weight[0] = 1;
        }
        double[] out = new double[3];
        for (int i = 0; i < count; i++) {
            Rigid move = pose[joints[i]].times(bind[joints[i]].inverse());
            double[] q = move.apply(p, !normal);
            for (int c = 0; c < 3; c++) out[c] += weight[i] * q[c];
        }
        return out;
    }

    double[] position(int index) {
        float[] p = model.vertices.get(index).position;
        return skin(index, new double[] {p[0], p[1], p[2]}, false);
    }
}
