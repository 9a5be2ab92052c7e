// SPDX-License-Identifier: Apache-2.0
// Test-side support for the MS3D animation tests: loading written or real
// files into records, a skeletal fixture, and a double-precision reference of
// posing and skinning written from the mathematical definitions (rotation
// matrices Rz.Ry.Rx, Hamilton products, textbook slerp), independent of the
// library's code.
#ifndef MODEL_TESTING_MS3D_POSE_REFERENCE_H
#define MODEL_TESTING_MS3D_POSE_REFERENCE_H

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testing/files.h"
#include "ms3d/loader.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/queries.h"
#include "testing/ms3d_writer.h"

namespace ms3dref {

// ---- records ---------------------------------------------------------------

struct ModelDeleter {
    void operator()(Ms3dModel* m) const { ms3dReleaseModelData(m); }
};
using ModelPtr = std::unique_ptr<Ms3dModel, ModelDeleter>;

// Parses bytes into a fresh record; null when the loader rejects them.
inline ModelPtr parse(const std::vector<uint8_t>& bytes, bool enableShadow) {
    ModelPtr model(static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel))));
    const int32_t size = static_cast<int32_t>(bytes.size());
    const Ms3dLoadOptions loadOptions = {size, enableShadow ? 1 : 0};
    if (ms3dLoadModelData(model.get(), bytes.data(), size, &loadOptions) != MODEL_LOAD_OK) return nullptr;
    return model;
}

inline ModelPtr load(const ms3dw::Model& description, bool enableShadow) {
    return parse(ms3dw::write(description), enableShadow);
}

using testfiles::readFile;

// ---- the skeletal fixture ----------------------------------------------------

// Joints (parents first, four levels): 0 "hip" (root, at (0, 1, 0)),
// 1 "spine" (hip, +1 y, rotated 0.3 about z in its bind pose), 2 "arm"
// (spine, +1 x), 3 "hand" (arm, +1 x). Translation keys: hip 4 (times 0, 10,
// 20, 30 frames), spine 3 (0, 10, 20), arm 2, hand none. Rotation keys: hip
// about y, 0 -> 1.2 -> 0.4; spine about z from 170 to -170 degrees
// (quaternions with a negative dot product); arm about x; hand one key.
// Fps 10, so key times of 0, 1, 2, 3 s are frames 0, 10, 20, 30.
//
// Vertices with vertex extras (sub-version 2), stored weights as in the
// weight cases: v0 (0,0,0) on hip; v1 (60,40,0) hip+spine; v2 (30,30,30)
// spine, arm, hand, hip; v3 (50,0,0) arm; v4 (0,100,0) hand; v5 boneId 255;
// v6 (60,40,0) with boneIds[0] = 200 (no such joint); v7 (30,30,30) with
// boneIds[2] = 255; v8 on hand alone. Three triangles in two groups:
// group "a" = triangles 1, 0 (in that order), group "b" = triangle 2.
inline ms3dw::Model skeletalFixture() {
    ms3dw::Model m;
    m.animationFps = 10;
    m.totalFrames = 30;
    ms3dw::Joint hip;
    hip.name = "hip";
    hip.position = {{0, 1, 0}};
    hip.translationKeys = {{0, {{0, 0, 0}}}, {1, {{1, 0, 0}}}, {2, {{1, 2, 0}}}, {3, {{0, 2, 1}}}};
    hip.rotationKeys = {{0, {{0, 0, 0}}}, {1, {{0, 1.2f, 0}}}, {2, {{0, 0.4f, 0}}}};
    ms3dw::Joint spine;
    spine.name = "spine";
    spine.parentName = "hip";
    spine.position = {{0, 1, 0}};
    spine.rotation = {{0, 0, 0.3f}};
    spine.translationKeys = {{0, {{0, 0, 0}}}, {1, {{0, 0.5f, 0}}}, {2, {{0.25f, 0, 0}}}};
    const float deg170 = 170.0f * 3.14159265f / 180.0f;
    spine.rotationKeys = {{0, {{0, 0, deg170}}}, {2, {{0, 0, -deg170}}}};
    ms3dw::Joint arm;
    arm.name = "arm";
    arm.parentName = "spine";
    arm.position = {{1, 0, 0}};
    arm.translationKeys = {{0, {{0, 0, 0}}}, {2, {{0, 0, 1}}}};
    arm.rotationKeys = {{0, {{0, 0, 0}}}, {1, {{0.8f, 0, 0}}}, {3, {{-0.5f, 0.2f, 0}}}};
    ms3dw::Joint hand;
    hand.name = "hand";
    hand.parentName = "arm";
    hand.position = {{1, 0, 0}};
    hand.rotationKeys = {{1, {{0, 0, 0.6f}}}};
    m.joints = {hip, spine, arm, hand};

    struct V {
        float x, y, z;
        uint8_t boneId;
        std::array<uint8_t, 3> boneIds;
        std::array<uint8_t, 3> weights;
    };
    const V vs[] = {
        {0.1f, 0.9f, 0.2f, 0, {{255, 255, 255}}, {{0, 0, 0}}},   {0.2f, 1.6f, -0.1f, 0, {{1, 255, 255}}, {{60, 40, 0}}},
        {1.2f, 2.1f, 0.3f, 1, {{2, 3, 0}}, {{30, 30, 30}}},      {1.5f, 2.2f, 0.0f, 2, {{255, 255, 255}}, {{50, 0, 0}}},
        {2.5f, 2.0f, 0.1f, 3, {{2, 255, 255}}, {{0, 100, 0}}},   {0.5f, 0.5f, 0.5f, 255, {{0, 1, 2}}, {{30, 30, 30}}},
        {0.3f, 1.8f, 0.4f, 1, {{200, 255, 255}}, {{60, 40, 0}}}, {1.1f, 2.4f, -0.3f, 1, {{2, 3, 255}}, {{30, 30, 30}}},
        {2.9f, 2.3f, 0.2f, 3, {{255, 255, 255}}, {{100, 0, 0}}},
    };
    ms3dw::VertexExtras extras;
    extras.subVersion = 2;
    for (const V& v : vs) {
        ms3dw::Vertex vertex;
        vertex.position = {{v.x, v.y, v.z}};
        vertex.boneId = v.boneId;
        m.vertices.push_back(vertex);
        ms3dw::VertexExtra e;
        e.boneIds = v.boneIds;
        e.weights = v.weights;
        extras.vertices.push_back(e);
    }
    m.comments = ms3dw::Comments{};  // empty, so that the vertex extras follow
    m.vertexExtras = extras;
    const uint16_t corners[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
    const float normals[3][3][3] = {
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0.6f, 0.8f, 0}, {0, 0.6f, 0.8f}, {0.8f, 0, 0.6f}},
        {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
    };
    for (int t = 0; t < 3; ++t) {
        ms3dw::Triangle tri;
        tri.vertexIndices = {{corners[t][0], corners[t][1], corners[t][2]}};
        for (int c = 0; c < 3; ++c) tri.normals[c] = {{normals[t][c][0], normals[t][c][1], normals[t][c][2]}};
        tri.groupIndex = t == 2 ? 1 : 0;
        m.triangles.push_back(tri);
    }
    ms3dw::Group a;
    a.name = "a";
    a.triangleIndices = {1, 0};
    ms3dw::Group b;
    b.name = "b";
    b.triangleIndices = {2};
    m.groups = {a, b};
    return m;
}

// ---- double-precision reference ---------------------------------------------

// Rigid transform: rotation r (row-major 3x3) and translation t; acts as r.p + t.
struct Rigid {
    double r[3][3];
    double t[3];
};

inline Rigid identity() {
    Rigid x{};
    for (int i = 0; i < 3; ++i) x.r[i][i] = 1;
    return x;
}

inline Rigid compose(const Rigid& a, const Rigid& b) {  // a after b
    Rigid x{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) x.r[i][j] += a.r[i][k] * b.r[k][j];
        x.t[i] = a.t[i];
        for (int k = 0; k < 3; ++k) x.t[i] += a.r[i][k] * b.t[k];
    }
    return x;
}

inline Rigid inverse(const Rigid& a) {  // rotation part assumed orthonormal
    Rigid x{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) x.r[i][j] = a.r[j][i];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) x.t[i] -= x.r[i][k] * a.t[k];
    return x;
}

inline std::array<double, 3> apply(const Rigid& a, const std::array<double, 3>& p) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = a.r[i][0] * p[0] + a.r[i][1] * p[1] + a.r[i][2] * p[2] + a.t[i];
    return out;
}

inline std::array<double, 3> rotate(const Rigid& a, const std::array<double, 3>& p) {
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = a.r[i][0] * p[0] + a.r[i][1] * p[1] + a.r[i][2] * p[2];
    return out;
}

// Rotation about one axis (0 x, 1 y, 2 z), right-handed on column vectors.
inline Rigid axisRotation(int axis, double angle) {
    Rigid x = identity();
    const double c = std::cos(angle), s = std::sin(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    x.r[i][i] = c;
    x.r[i][j] = -s;
    x.r[j][i] = s;
    x.r[j][j] = c;
    return x;
}

inline Rigid euler(const float angles[3]) {  // Rz . Ry . Rx
    return compose(axisRotation(2, angles[2]), compose(axisRotation(1, angles[1]), axisRotation(0, angles[0])));
}

using Quat = std::array<double, 4>;  // x, y, z, w

inline Quat hamilton(const Quat& a, const Quat& b) {
    return {
        a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

inline Quat axisQuat(int axis, double angle) {
    Quat q{0, 0, 0, std::cos(angle / 2)};
    q[axis] = std::sin(angle / 2);
    return q;
}

inline Quat eulerQuat(const float angles[3]) {
    return hamilton(axisQuat(2, angles[2]), hamilton(axisQuat(1, angles[1]), axisQuat(0, angles[0])));
}

inline Quat slerp(const Quat& p, Quat q, double t) {
    double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
    if (dot < 0) {
        for (double& c : q) c = -c;
        dot = -dot;
    }
    double a = 1 - t, b = t;
    if (dot < 1 - 1e-9) {
        const double omega = std::acos(dot);
        a = std::sin((1 - t) * omega) / std::sin(omega);
        b = std::sin(t * omega) / std::sin(omega);
    }
    return {a * p[0] + b * q[0], a * p[1] + b * q[1], a * p[2] + b * q[2], a * p[3] + b * q[3]};
}

inline Rigid quatRotation(const Quat& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Rigid r = identity();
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

// Index of the first key interval [T[i], T[i+1]) holding f, or -1.
inline int bracket(const Ms3dKeyframe* keys, int n, double f) {
    for (int i = 0; i + 1 < n; ++i)
        if (keys[i].time <= f && f < keys[i + 1].time) return i;
    return -1;
}

// Translation at frame f: cubic Hermite between the bracketing keys with the
// cyclic tangents m_k = (P[k+1] - P[k-1]) split by the neighbouring time steps.
inline std::array<double, 3> translationAt(const Ms3dJoint& j, double f) {
    const int n = j.numKeyFramesTrans;
    const Ms3dKeyframe* k = j.keyFramesTrans;
    std::array<double, 3> out{};
    if (n == 0) return out;
    const int i = bracket(k, n, f);
    if (i < 0) {
        const Ms3dKeyframe& end = f < k[0].time ? k[0] : k[n - 1];
        if (f < k[0].time || f >= k[n - 1].time)
            for (int c = 0; c < 3; ++c) out[c] = end.key[c];
        return out;
    }
    auto tangent = [&](int idx, bool incoming, int c) {
        if (n < 3) return 0.0;
        const int prev = (idx + n - 1) % n, next = (idx + 1) % n;
        const double dt1 = double(k[idx].time) - k[prev].time, dt2 = double(k[next].time) - k[idx].time;
        const double d = double(k[next].key[c]) - k[prev].key[c];
        return d * (incoming ? dt1 : dt2) / (dt1 + dt2);
    };
    const double s = (f - k[i].time) / (double(k[i + 1].time) - k[i].time);
    const double h1 = 2 * s * s * s - 3 * s * s + 1, h2 = s * s * s - 2 * s * s + s;
    const double h3 = -2 * s * s * s + 3 * s * s, h4 = s * s * s - s * s;
    for (int c = 0; c < 3; ++c)
        out[c] = h1 * k[i].key[c] + h2 * tangent(i, false, c) + h3 * k[i + 1].key[c] + h4 * tangent(i + 1, true, c);
    return out;
}

inline Quat rotationAt(const Ms3dJoint& j, double f) {
    const int n = j.numKeyFramesRot;
    const Ms3dKeyframe* k = j.keyFramesRot;
    if (n == 0) return {0, 0, 0, 1};
    const int i = bracket(k, n, f);
    if (i < 0) {
        if (f < k[0].time) return eulerQuat(k[0].key);
        if (f >= k[n - 1].time) return eulerQuat(k[n - 1].key);
        return {0, 0, 0, 1};
    }
    const double s = (f - k[i].time) / (double(k[i + 1].time) - k[i].time);
    return slerp(eulerQuat(k[i].key), eulerQuat(k[i + 1].key), s);
}

// Bind and posed model-space transforms of every joint at frame f (negative:
// bind pose). Parents are found by name; a joint that names itself, or whose
// parent name matches nothing, is a root.
struct Skeleton {
    std::vector<Rigid> bind, pose;
};

inline Skeleton poseSkeleton(const Ms3dModel& m, double f) {
    Skeleton s;
    const int n = m.numJoints;
    s.bind.resize(n);
    s.pose.resize(n);
    for (int i = 0; i < n; ++i) {
        const Ms3dJoint& j = m.joints[i];
        int parent = -1;
        for (int p = 0; p < n; ++p)
            if (std::strcmp(m.joints[p].name, j.parentName) == 0) {
                parent = p;
                break;
            }
        if (parent == i) parent = -1;
        Rigid local = euler(j.rotation);
        for (int c = 0; c < 3; ++c) local.t[c] = j.position[c];
        Rigid animated = local;
        if (f >= 0) {
            Rigid a = quatRotation(rotationAt(j, f));
            const std::array<double, 3> t = translationAt(j, f);
            for (int c = 0; c < 3; ++c) a.t[c] = t[c];
            animated = compose(local, a);
        }
        s.bind[i] = parent < 0 ? local : compose(s.bind[parent], local);
        s.pose[i] = parent < 0 ? animated : compose(s.pose[parent], animated);
    }
    return s;
}

// Influences by the MS3D rule: joints (boneId, boneIds[0..2]), weights in
// percent (w0, w1, w2, 100 - sum), or 100 on boneId when all three stored are
// 0; counted while the weight is positive and the joint exists; none counted
// gives boneId alone with 1.
struct RefInfluence {
    int joint;
    double weight;
};

inline std::vector<RefInfluence> influences(const Ms3dModel& m, const Ms3dVertex& v) {
    const int joints[4] = {v.boneId, v.boneIds[0], v.boneIds[1], v.boneIds[2]};
    int w[4] = {v.weights[0], v.weights[1], v.weights[2], 100 - v.weights[0] - v.weights[1] - v.weights[2]};
    if (v.weights[0] == 0 && v.weights[1] == 0 && v.weights[2] == 0) {
        w[0] = 100;
        w[3] = 0;
    }
    std::vector<RefInfluence> out;
    if (joints[0] >= m.numJoints) return out;
    for (int k = 0; k < 4 && w[k] > 0 && joints[k] < m.numJoints; ++k) out.push_back({joints[k], w[k] / 100.0});
    if (out.empty()) out.push_back({joints[0], 1.0});
    return out;
}

// Skinned position (normal: rotate only) of a vertex; unchanged when the
// vertex has no joint or the pose is the bind pose.
inline std::array<double, 3> skin(const Ms3dModel& m, const Skeleton& s, const Ms3dVertex& v,
                                  const std::array<double, 3>& p, bool normal, bool bindPose) {
    const std::vector<RefInfluence> inf = influences(m, v);
    if (bindPose || inf.empty()) return p;
    std::array<double, 3> out{};
    for (const RefInfluence& i : inf) {
        const Rigid move = compose(s.pose[i.joint], inverse(s.bind[i.joint]));
        const std::array<double, 3> q = normal ? rotate(move, p) : apply(move, p);
        for (int c = 0; c < 3; ++c) out[c] += i.weight * q[c];
    }
    return out;
}

inline std::array<double, 3> skinVertex(const Ms3dModel& m, const Skeleton& s, int index, bool bindPose) {
    const Ms3dVertex& v = m.vertices[index];
    return skin(m, s, v, {v.vertex[0], v.vertex[1], v.vertex[2]}, false, bindPose);
}

}  // namespace ms3dref

#endif
