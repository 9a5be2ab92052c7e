// SPDX-License-Identifier: Apache-2.0
// Linear blend skinning and the render-buffer fill.
#include "ms3d/skinning.h"

#include "ms3d/skinning_cache.h"

namespace {

// The joints that move one vertex, as counted by the influence rule.
struct Influences {
    int32_t count;
    int32_t joint[4];
    float weight[4];
};

// weights[i] / 100.0f for every weight that can be counted (1 to 255): the
// same single-precision quotients, looked up instead of divided.
struct PercentTable {
    float value[256];
    constexpr PercentTable() : value() {
        for (int i = 0; i < 256; ++i) value[i] = static_cast<float>(i) / 100.0f;
    }
};
constexpr PercentTable kPercent;

inline void jointIndicesAndWeights(const Ms3dVertex* vertex, int32_t indices[4], int32_t weights[4]) {
    indices[0] = vertex->boneId;
    indices[1] = vertex->boneIds[0];
    indices[2] = vertex->boneIds[1];
    indices[3] = vertex->boneIds[2];
    const int32_t w0 = vertex->weights[0];
    const int32_t w1 = vertex->weights[1];
    const int32_t w2 = vertex->weights[2];
    if (w0 == 0 && w1 == 0 && w2 == 0) {
        weights[0] = 100;
        weights[1] = 0;
        weights[2] = 0;
        weights[3] = 0;
    } else {
        weights[0] = w0;
        weights[1] = w1;
        weights[2] = w2;
        weights[3] = 100 - w0 - w1 - w2;
    }
}

// Fills inf and returns 1 when the vertex is skinned, 0 when it keeps its
// loaded position and normal (its primary joint is not a joint of the model).
// Only the counted weights are filled in; kDivide computes each quotient
// instead of looking it up (the plain form, kept for transformVertex and
// transformNormal so that the tests can hold the fill against it).
template <bool kDivide = false>
inline int gatherInfluences(const Ms3dVertex* vertex, int32_t numJoints, Influences* inf) {
    int32_t indices[4];
    int32_t weights[4];
    jointIndicesAndWeights(vertex, indices, weights);
    if (indices[0] >= numJoints) return 0;
    int32_t k = 0;
    while (k < 4 && weights[k] > 0 && indices[k] < numJoints) {
        // A counted weight is a stored byte, or 100 minus the stored ones:
        // always 1 to 255.
        inf->joint[k] = indices[k];
        inf->weight[k] = kDivide ? static_cast<float>(weights[k]) / 100.0f : kPercent.value[weights[k]];
        ++k;
    }
    if (k == 0) {
        k = 1;
        inf->joint[0] = indices[0];
        inf->weight[0] = 1.0f;
    }
    inf->count = k;
    return 1;
}

// Four-lane single-precision vectors (SSE on x86, NEON on AArch64). Every
// lane operation is the same IEEE single-precision operation as its scalar
// form, so a lane computes exactly what the scalar code computes; the fourth
// lane is padding and never stored. 32-bit ARM NEON flushes subnormals to
// zero, so there the lanes are plain floats.
#if defined(__arm__) && !defined(__aarch64__)
struct Lanes {
    float v[4];
    float operator[](int i) const { return v[i]; }
};
inline Lanes operator+(Lanes a, Lanes b) { return Lanes{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}; }
inline Lanes operator-(Lanes a, Lanes b) { return Lanes{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}; }
inline Lanes operator*(Lanes a, Lanes b) { return Lanes{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}; }
#else
typedef float Lanes __attribute__((vector_size(16)));
#endif

inline Lanes splat(float v) { return Lanes{v, v, v, v}; }

// One joint's matrices laid out for the lanes: the rows of bindGlobal's
// rotation and its translation (VectorITransform and VectorIRotate read the
// rotation by rows), and the columns of poseGlobal (VectorTransform and
// VectorRotate read it by columns).
struct JointLanes {
    Lanes bindRow[3];
    Lanes bindTranslation;
    Lanes poseColumn[4];
};

// Joints in lane layout, prepared on first use. Vertices name joints 0 to
// 255 only, so 256 entries cover every model.
struct JointCache {
    const Ms3dJoint* joints;
    uint64_t ready[4];
    JointLanes lanes[256];

    explicit JointCache(const Ms3dJoint* j) : joints(j), ready{0, 0, 0, 0} {}

    const JointLanes& operator[](int32_t index) {
        const uint64_t bit = uint64_t{1} << (index & 63);
        JointLanes& l = lanes[index];
        if ((ready[index >> 6] & bit) == 0) {
            const float(*b)[4] = joints[index].bindGlobal.m;
            const float(*a)[4] = joints[index].poseGlobal.m;
            for (int r = 0; r < 3; ++r) l.bindRow[r] = Lanes{b[r][0], b[r][1], b[r][2], 0.0f};
            l.bindTranslation = Lanes{b[0][3], b[1][3], b[2][3], 0.0f};
            for (int c = 0; c < 4; ++c) l.poseColumn[c] = Lanes{a[0][c], a[1][c], a[2][c], 0.0f};
            ready[index >> 6] |= bit;
        }
        return l;
    }
};

// Sum over the influences of w * poseGlobal(transpose(bindGlobal)(p - t)),
// operation for operation as VectorITransform followed by VectorTransform:
// lane i of tmp is (d.x * b[0][i] + d.y * b[1][i]) + d.z * b[2][i], lane i of
// q is ((tmp.x * a[i][0] + tmp.y * a[i][1]) + tmp.z * a[i][2]) + a[i][3].
inline Lanes skinPoint(JointCache& cache, const Influences& inf, Lanes p) {
    Lanes out = splat(0.0f);
    for (int32_t i = 0; i < inf.count; ++i) {
        const JointLanes& j = cache[inf.joint[i]];
        const Lanes d = p - j.bindTranslation;
        const Lanes tmp = splat(d[0]) * j.bindRow[0] + splat(d[1]) * j.bindRow[1] + splat(d[2]) * j.bindRow[2];
        const Lanes q = splat(tmp[0]) * j.poseColumn[0] + splat(tmp[1]) * j.poseColumn[1] +
                        splat(tmp[2]) * j.poseColumn[2] + j.poseColumn[3];
        out = out + splat(inf.weight[i]) * q;
    }
    return out;
}

// The same with VectorIRotate and VectorRotate: no translation.
inline Lanes skinDirection(JointCache& cache, const Influences& inf, Lanes n) {
    Lanes out = splat(0.0f);
    for (int32_t i = 0; i < inf.count; ++i) {
        const JointLanes& j = cache[inf.joint[i]];
        const Lanes tmp = splat(n[0]) * j.bindRow[0] + splat(n[1]) * j.bindRow[1] + splat(n[2]) * j.bindRow[2];
        const Lanes q = splat(tmp[0]) * j.poseColumn[0] + splat(tmp[1]) * j.poseColumn[1] + splat(tmp[2]) * j.poseColumn[2];
        out = out + splat(inf.weight[i]) * q;
    }
    return out;
}

// Writes one group corner by corner, in the order normal, position, shadow
// copy (the order that decides the result should Java pass overlapping
// buffers).
template <bool kNormals, bool kShadow>
void writeGroup(const Ms3dModel* model, int32_t group, float* vertices, float* normals) {
    const Ms3dGroup* g = &model->groups[group];
    const int32_t numTriangles = g->numTriangles;
    const uint16_t* triangleIndices = g->triangleIndices;
    const Ms3dTriangle* triangles = model->triangles;
    const vector3f* skinned = model->skinnedVertices;
    float* shadow = g->shadowVertices;
    const bool bindPose = model->currentFrame < 0.0f;
    const int32_t numJoints = model->numJoints;
    JointCache cache(model->joints);
    const Ms3dVertex* modelVertices = model->vertices;
    for (int32_t t = 0; t < numTriangles; ++t) {
        const Ms3dTriangle* tri = &triangles[triangleIndices[t]];
        for (int c = 0; c < 3; ++c) {
            const int32_t at = 9 * t + 3 * c;
            const uint16_t v = tri->vertexIndices[c];
            if (kNormals) {
                const float* n = tri->vertexNormals[c];
                Influences inf;
                if (bindPose || !gatherInfluences(&modelVertices[v], numJoints, &inf)) {
                    normals[at + 0] = n[0];
                    normals[at + 1] = n[1];
                    normals[at + 2] = n[2];
                } else {
                    const Lanes q = skinDirection(cache, inf, Lanes{n[0], n[1], n[2], 0.0f});
                    normals[at + 0] = q[0];
                    normals[at + 1] = q[1];
                    normals[at + 2] = q[2];
                }
            }
            const vector3f p = skinned[v];
            vertices[at + 0] = p.x;
            vertices[at + 1] = p.y;
            vertices[at + 2] = p.z;
            if (kShadow) {
                shadow[at + 0] = p.x;
                shadow[at + 1] = p.y;
                shadow[at + 2] = p.z;
            }
        }
    }
}

}  // namespace

extern "C" {

void fillJointIndicesAndWeights(const Ms3dVertex* vertex, int32_t indices[4], int32_t weights[4]) {
    jointIndicesAndWeights(vertex, indices, weights);
}

// The two transforms below are the plain form, built on the exported bone
// mathematics with the weights divided out; the fill uses the lane code and
// the weight table above, which give the same floats bit for bit (the tests
// hold the fill against these two).
void transformVertex(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f* out) {
    const vector3f p = {vertex->vertex[0], vertex->vertex[1], vertex->vertex[2]};
    Influences inf;
    if (model->currentFrame < 0.0f || !gatherInfluences<true>(vertex, model->numJoints, &inf)) {
        *out = p;
        return;
    }
    vector3f sum = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < inf.count; ++i) {
        const Ms3dJoint* joint = &model->joints[inf.joint[i]];
        vector3f tmp;
        vector3f q;
        VectorITransform(p, &joint->bindGlobal, &tmp);
        VectorTransform(tmp, &joint->poseGlobal, &q);
        sum.x = sum.x + inf.weight[i] * q.x;
        sum.y = sum.y + inf.weight[i] * q.y;
        sum.z = sum.z + inf.weight[i] * q.z;
    }
    *out = sum;
}

void transformNormal(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f normal, vector3f* out) {
    Influences inf;
    if (model->currentFrame < 0.0f || !gatherInfluences<true>(vertex, model->numJoints, &inf)) {
        *out = normal;
        return;
    }
    vector3f sum = {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < inf.count; ++i) {
        const Ms3dJoint* joint = &model->joints[inf.joint[i]];
        vector3f tmp;
        vector3f q;
        VectorIRotate(normal, &joint->bindGlobal, &tmp);
        VectorRotate(tmp, &joint->poseGlobal, &q);
        sum.x = sum.x + inf.weight[i] * q.x;
        sum.y = sum.y + inf.weight[i] * q.y;
        sum.z = sum.z + inf.weight[i] * q.z;
    }
    *out = sum;
}

int32_t msBufferFits(const Ms3dModel* model, int32_t group, const float* buffer, int64_t capacity) {
    if (buffer == nullptr) return 0;
    return capacity >= 9 * static_cast<int64_t>(model->groups[group].numTriangles) ? 1 : 0;
}

int32_t beginMsFill(Ms3dModel* model, const MsFillOptions* options, int32_t numBuffers) {
    if (numBuffers != static_cast<int32_t>(model->numGroups)) return 0;
    if (model->dirtFlag == 0) return 0;
    // The fill's derived data (skinning_cache.h), made by setupMsJoints or,
    // for a model never set up, here; without memory for it, the code below
    // does the same work directly.
    const float scaleX = options->scaleX;
    const float scaleY = options->scaleY;
    if (scaleX > 0.0f && scaleY > 0.0f) {
        model->boundsDirtFlag = 1;
        model->boundsMin = vector3f{99999.0f, 99999.0f, 99999.0f};
        model->boundsMax = vector3f{-99999.0f, -99999.0f, -99999.0f};
    }
    if (model->skinCache == nullptr) model->skinCache = buildMsSkinCache(model);
    if (model->skinCache != nullptr) {
        skinMsVerticesCached(model, model->skinCache, options);
        return 1;
    }
    float floorY = 65535.0f;
    const bool bindPose = model->currentFrame < 0.0f;
    const bool folding = model->boundsDirtFlag != 0;
    float minX = model->boundsMin.x, minY = model->boundsMin.y, minZ = model->boundsMin.z;
    float maxX = model->boundsMax.x, maxY = model->boundsMax.y, maxZ = model->boundsMax.z;
    const int32_t numJoints = model->numJoints;
    JointCache cache(model->joints);
    const Ms3dVertex* vertices = model->vertices;
    vector3f* skinned = model->skinnedVertices;
    const int32_t numVertices = model->numVertices;
    for (int32_t v = 0; v < numVertices; ++v) {
        const Ms3dVertex* vertex = &vertices[v];
        float p[3];
        Influences inf;
        if (bindPose || !gatherInfluences(vertex, numJoints, &inf)) {
            p[0] = vertex->vertex[0];
            p[1] = vertex->vertex[1];
            p[2] = vertex->vertex[2];
        } else {
            const Lanes q = skinPoint(cache, inf, Lanes{vertex->vertex[0], vertex->vertex[1], vertex->vertex[2], 0.0f});
            p[0] = q[0];
            p[1] = q[1];
            p[2] = q[2];
        }
        if (scaleX > 0.0f) p[0] = scaleX * p[0];
        if (scaleY > 0.0f) p[1] = scaleY * p[1];
        skinned[v] = vector3f{p[0], p[1], p[2]};
        if (folding) {
            if (minX > p[0]) minX = p[0];
            if (minY > p[1]) minY = p[1];
            if (minZ > p[2]) minZ = p[2];
            if (!(maxX > p[0])) maxX = p[0];
            if (!(maxY > p[1])) maxY = p[1];
            if (!(maxZ > p[2])) maxZ = p[2];
        }
        if (floorY > p[1]) floorY = p[1];
    }
    model->boundsMin = vector3f{minX, minY, minZ};
    model->boundsMax = vector3f{maxX, maxY, maxZ};
    model->floorY = floorY;
    return 1;
}

void fillMsGroup(Ms3dModel* model, const MsFillOptions* options, int32_t group, float* vertices,
                 float* normals) {
    if (model->skinCache != nullptr) {
        fillMsGroupCached(model, model->skinCache, options, group, vertices, normals);
        return;
    }
    const bool shadow = options->enableShadow != 0 && model->groups[group].shadowVertices != nullptr;
    if (options->enableNormal) {
        if (shadow) writeGroup<true, true>(model, group, vertices, normals);
        else writeGroup<true, false>(model, group, vertices, normals);
    } else {
        if (shadow) writeGroup<false, true>(model, group, vertices, normals);
        else writeGroup<false, false>(model, group, vertices, normals);
    }
}

void endMsFill(Ms3dModel* model) {
    if (model->boundsDirtFlag != 0) {
        const vector3f mn = model->boundsMin;
        const vector3f mx = model->boundsMax;
        model->sphereRadius = 0.5f * vector3fDistance(mn, mx);
        model->sphereCenter = vector3f{0.5f * (mn.x + mx.x), 0.5f * (mn.y + mx.y), 0.5f * (mn.z + mx.z)};
        model->boundsDirtFlag = 0;
    }
    model->dirtFlag = 0;
}

void fillMsRenderBuffer(Ms3dModel* model, const MsFillOptions* options, const MsGroupBuffers* buffers,
                        int32_t numBuffers) {
    if (!beginMsFill(model, options, numBuffers)) return;
    for (int32_t g = 0; g < numBuffers; ++g) {
        const MsGroupBuffers* b = &buffers[g];
        if (!msBufferFits(model, g, b->vertices, b->vertexCapacity)) return;
        if (options->enableNormal && !msBufferFits(model, g, b->normals, b->normalCapacity)) return;
        fillMsGroup(model, options, g, b->vertices, b->normals);
    }
    endMsFill(model);
}

}  // extern "C"
