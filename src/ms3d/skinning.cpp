// Linear blend skinning and the render-buffer fill.
#include "ms3d/skinning.h"

namespace {

// The joints that move one vertex, as counted by the influence rule.
struct Influences {
    int32_t count;
    int32_t joint[4];
    float weight[4];
};

// Fills inf and returns 1 when the vertex is skinned, 0 when it keeps its
// loaded position and normal (its primary joint is not a joint of the model).
inline int gatherInfluences(const Ms3dVertex* vertex, int32_t numJoints, Influences* inf) {
    int32_t indices[4];
    int32_t weights[4];
    fillJointIndicesAndWeights(vertex, indices, weights);
    if (indices[0] >= numJoints) return 0;
    int32_t k = 0;
    while (k < 4 && weights[k] > 0 && indices[k] < numJoints) ++k;
    for (int i = 0; i < 4; ++i) {
        inf->joint[i] = indices[i];
        inf->weight[i] = static_cast<float>(weights[i]) / 100.0f;
    }
    if (k == 0) {
        k = 1;
        inf->weight[0] = 1.0f;
    }
    inf->count = k;
    return 1;
}

// Sum over the influences of w * poseGlobal(transpose(bindGlobal)(p - t)),
// operation for operation as VectorITransform followed by VectorTransform.
inline void skinPoint(const Ms3dJoint* joints, const Influences& inf, float px, float py, float pz,
                      float out[3]) {
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    for (int32_t i = 0; i < inf.count; ++i) {
        const Ms3dJoint& joint = joints[inf.joint[i]];
        const float(*b)[4] = joint.bindGlobal.m;
        const float(*a)[4] = joint.poseGlobal.m;
        const float dx = px - b[0][3];
        const float dy = py - b[1][3];
        const float dz = pz - b[2][3];
        const float tx = dx * b[0][0] + dy * b[1][0] + dz * b[2][0];
        const float ty = dx * b[0][1] + dy * b[1][1] + dz * b[2][1];
        const float tz = dx * b[0][2] + dy * b[1][2] + dz * b[2][2];
        const float qx = tx * a[0][0] + ty * a[0][1] + tz * a[0][2] + a[0][3];
        const float qy = tx * a[1][0] + ty * a[1][1] + tz * a[1][2] + a[1][3];
        const float qz = tx * a[2][0] + ty * a[2][1] + tz * a[2][2] + a[2][3];
        const float w = inf.weight[i];
        ox = ox + w * qx;
        oy = oy + w * qy;
        oz = oz + w * qz;
    }
    out[0] = ox;
    out[1] = oy;
    out[2] = oz;
}

// The same with VectorIRotate and VectorRotate: no translation.
inline void skinDirection(const Ms3dJoint* joints, const Influences& inf, float nx, float ny, float nz,
                          float out[3]) {
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    for (int32_t i = 0; i < inf.count; ++i) {
        const Ms3dJoint& joint = joints[inf.joint[i]];
        const float(*b)[4] = joint.bindGlobal.m;
        const float(*a)[4] = joint.poseGlobal.m;
        const float tx = nx * b[0][0] + ny * b[1][0] + nz * b[2][0];
        const float ty = nx * b[0][1] + ny * b[1][1] + nz * b[2][1];
        const float tz = nx * b[0][2] + ny * b[1][2] + nz * b[2][2];
        const float qx = tx * a[0][0] + ty * a[0][1] + tz * a[0][2];
        const float qy = tx * a[1][0] + ty * a[1][1] + tz * a[1][2];
        const float qz = tx * a[2][0] + ty * a[2][1] + tz * a[2][2];
        const float w = inf.weight[i];
        ox = ox + w * qx;
        oy = oy + w * qy;
        oz = oz + w * qz;
    }
    out[0] = ox;
    out[1] = oy;
    out[2] = oz;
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
    const Ms3dJoint* joints = model->joints;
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
                    skinDirection(joints, inf, n[0], n[1], n[2], normals + at);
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

// The two transforms below are built on the exported bone mathematics; the
// fill uses the fused copies above, which compute the same operations.
void transformVertex(const Ms3dModel* model, const Ms3dVertex* vertex, vector3f* out) {
    const vector3f p = {vertex->vertex[0], vertex->vertex[1], vertex->vertex[2]};
    Influences inf;
    if (model->currentFrame < 0.0f || !gatherInfluences(vertex, model->numJoints, &inf)) {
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
    if (model->currentFrame < 0.0f || !gatherInfluences(vertex, model->numJoints, &inf)) {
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
    const float scaleX = options->scaleX;
    const float scaleY = options->scaleY;
    if (scaleX > 0.0f && scaleY > 0.0f) {
        model->boundsDirtFlag = 1;
        model->boundsMin = vector3f{99999.0f, 99999.0f, 99999.0f};
        model->boundsMax = vector3f{-99999.0f, -99999.0f, -99999.0f};
    }
    float floorY = 65535.0f;
    const bool bindPose = model->currentFrame < 0.0f;
    const bool folding = model->boundsDirtFlag != 0;
    float minX = model->boundsMin.x, minY = model->boundsMin.y, minZ = model->boundsMin.z;
    float maxX = model->boundsMax.x, maxY = model->boundsMax.y, maxZ = model->boundsMax.z;
    const int32_t numJoints = model->numJoints;
    const Ms3dJoint* joints = model->joints;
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
            skinPoint(joints, inf, vertex->vertex[0], vertex->vertex[1], vertex->vertex[2], p);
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
