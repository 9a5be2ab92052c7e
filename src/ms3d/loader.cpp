// SPDX-License-Identifier: Apache-2.0
#include "ms3d/loader.h"

#include <cstdlib>
#include <cstring>

#include "io/byte_reader.h"
#include "ms3d/queries.h"

namespace {

// Entry sizes of the sections whose entries have a fixed size.
constexpr int32_t kVertexBytes = 15;
constexpr int32_t kTriangleBytes = 70;
constexpr int32_t kGroupMinBytes = 36;  // flags, name, count, material: no indices
constexpr int32_t kMaterialBytes = 361;
constexpr int32_t kJointMinBytes = 93;  // a joint without keys
constexpr int32_t kKeyBytes = 16;
constexpr int32_t kCommentMinBytes = 8;  // index and length

// An allocation failed during this thread's current load.
thread_local bool tOutOfMemory = false;

void* zeroed(size_t count, size_t size) {
    if (count == 0) return nullptr;
    void* p = calloc(count, size);
    if (!p) tOutOfMemory = true;
    return p;
}

// True when count entries of at least entryBytes each fit in the bytes left.
bool fits(int64_t count, int32_t entryBytes) {
    return count * entryBytes <= bytesRemaining();
}

// Ends the reading of this file: moves the cursor to the end and performs one
// read there, which sets the reader's overrun mark. Used when a count or a
// length cannot fit in the data, so that the loader treats it like data that
// ends early and every later step reads nothing.
void cutShort(const uint8_t* data) {
    setPosition(getDataSize());
    readUnsignedByte(data);
}

void readFloats(const uint8_t* data, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = readFloat(data);
}

// Direct little-endian decoding for sections whose size has already been
// checked against the bytes left: the same values as the reader's calls,
// without a call and a cursor update per field. The float bits are copied
// unchanged.
inline uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline float f32At(const uint8_t* p) {
    uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                    static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

inline void floatsAt(const uint8_t* p, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = f32At(p + 4 * i);
}

// Reads one comment entry's length and text; null when the length is
// negative or runs past the data (the section is then cut short).
char* readCommentText(const uint8_t* data) {
    int32_t length = readInt(data);
    if (readOverrun() || length < 0 || length > bytesRemaining()) {
        cutShort(data);
        return nullptr;
    }
    char* text = static_cast<char*>(zeroed(static_cast<size_t>(length) + 1, 1));
    if (!text) {
        cutShort(data);
        return nullptr;
    }
    readString(data, text, length);
    return text;
}

// Reads one list of comments (group, material or joint) into the records'
// comment fields. Returns false when the section is cut short.
bool readCommentList(const uint8_t* data, int32_t kinds, char** (*slot)(Ms3dModel*, int32_t),
                     Ms3dModel* model) {
    int32_t count = readInt(data);
    if (readOverrun()) return false;
    if (count <= 0) return true;
    if (!fits(count, kCommentMinBytes)) {
        cutShort(data);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t index = readInt(data);
        char* text = readCommentText(data);
        if (!text) return false;
        if (index >= 0 && index < kinds) {
            char** field = slot(model, index);
            free(*field);
            *field = text;
        } else {
            free(text);
        }
    }
    return true;
}

char** groupComment(Ms3dModel* m, int32_t i) { return &m->groups[i].comment; }
char** materialComment(Ms3dModel* m, int32_t i) { return &m->materials[i].comment; }
char** jointComment(Ms3dModel* m, int32_t i) { return &m->joints[i].comment; }

// Frees every comment of the model (a comment section that was cut short).
void dropComments(Ms3dModel* m) {
    for (int32_t i = 0; m->groups && i < m->numGroups; ++i) {
        free(m->groups[i].comment);
        m->groups[i].comment = nullptr;
    }
    for (int32_t i = 0; m->materials && i < m->numMaterials; ++i) {
        free(m->materials[i].comment);
        m->materials[i].comment = nullptr;
    }
    for (int32_t i = 0; m->joints && i < m->numJoints; ++i) {
        free(m->joints[i].comment);
        m->joints[i].comment = nullptr;
    }
    free(m->comment);
    m->comment = nullptr;
}

// An optional section is entered while the cursor is below the length that
// Java passed and no earlier read (or dropped section) ended the data.
bool sectionFollows(int32_t length) { return !readOverrun() && getPosition() < length; }

// Checks the cross-references that later code dereferences without a test.
bool indicesValid(const Ms3dModel* m) {
    for (int32_t i = 0; i < m->numTriangles; ++i)
        for (int c = 0; c < 3; ++c)
            if (m->triangles[i].vertexIndices[c] >= m->numVertices) return false;
    for (int32_t g = 0; g < m->numGroups; ++g)
        for (int32_t k = 0; k < m->groups[g].numTriangles; ++k)
            if (m->groups[g].triangleIndices[k] >= m->numTriangles) return false;
    return true;
}

}  // namespace

extern "C" {

int loadMsVertex(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    model->numVertices = readUnsignedShort(data);
    if (!fits(model->numVertices, kVertexBytes)) {
        cutShort(data);
        return 1;
    }
    model->vertices = static_cast<Ms3dVertex*>(zeroed(model->numVertices, sizeof(Ms3dVertex)));
    if (!model->vertices) return 1;
    // The whole section fits (checked above): decode it straight from the bytes.
    const uint8_t* p = data + getPosition();
    for (int32_t i = 0; i < model->numVertices; ++i, p += kVertexBytes) {
        Ms3dVertex& v = model->vertices[i];
        v.flags = p[0];
        floatsAt(p + 1, v.vertex, 3);
        v.boneId = p[13];
        v.referenceCount = p[14];
    }
    setPosition(getPosition() + model->numVertices * kVertexBytes);
    return 1;
}

int loadMsTriangle(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    model->numTriangles = readUnsignedShort(data);
    if (!fits(model->numTriangles, kTriangleBytes)) {
        cutShort(data);
        return 1;
    }
    model->triangles =
        static_cast<Ms3dTriangle*>(zeroed(model->numTriangles, sizeof(Ms3dTriangle)));
    if (!model->triangles) return 1;
    // The whole section fits (checked above): decode it straight from the bytes.
    const uint8_t* p = data + getPosition();
    for (int32_t i = 0; i < model->numTriangles; ++i, p += kTriangleBytes) {
        Ms3dTriangle& t = model->triangles[i];
        t.flags = u16At(p);
        for (int c = 0; c < 3; ++c) t.vertexIndices[c] = u16At(p + 2 + 2 * c);
        for (int c = 0; c < 3; ++c) floatsAt(p + 8 + 12 * c, t.vertexNormals[c], 3);
        floatsAt(p + 44, t.s, 3);
        floatsAt(p + 56, t.t, 3);
        t.smoothingGroup = p[68];
        t.groupIndex = p[69];
    }
    setPosition(getPosition() + model->numTriangles * kTriangleBytes);
    return 1;
}

int loadMsGroup(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    model->numGroups = readUnsignedShort(data);
    if (!fits(model->numGroups, kGroupMinBytes)) {
        cutShort(data);
        return 1;
    }
    model->groups = static_cast<Ms3dGroup*>(zeroed(model->numGroups, sizeof(Ms3dGroup)));
    if (!model->groups) return 1;
    for (int32_t i = 0; i < model->numGroups; ++i) {
        Ms3dGroup& g = model->groups[i];
        g.flags = static_cast<uint8_t>(readByte(data));
        readString(data, g.name, 32);
        g.numTriangles = readUnsignedShort(data);
        if (!fits(g.numTriangles, 2)) {
            cutShort(data);
            return 1;
        }
        g.triangleIndices = static_cast<uint16_t*>(zeroed(g.numTriangles, sizeof(uint16_t)));
        if (g.numTriangles && !g.triangleIndices) return 1;
        // The indices fit (checked above): decode them straight from the bytes.
        const uint8_t* p = data + getPosition();
        for (int32_t k = 0; k < g.numTriangles; ++k) g.triangleIndices[k] = u16At(p + 2 * k);
        setPosition(getPosition() + g.numTriangles * 2);
        g.materialIndex = static_cast<uint8_t>(readByte(data));
    }
    return 1;
}

int loadMsMaterial(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    model->numMaterials = readUnsignedShort(data);
    if (!fits(model->numMaterials, kMaterialBytes)) {
        cutShort(data);
        return 1;
    }
    model->materials =
        static_cast<Ms3dMaterial*>(zeroed(model->numMaterials, sizeof(Ms3dMaterial)));
    if (!model->materials) return 1;
    for (int32_t i = 0; i < model->numMaterials; ++i) {
        Ms3dMaterial& m = model->materials[i];
        readString(data, m.name, 32);
        readFloats(data, m.ambient, 4);
        readFloats(data, m.diffuse, 4);
        readFloats(data, m.specular, 4);
        readFloats(data, m.emissive, 4);
        m.shininess = readFloat(data);
        m.transparency = readFloat(data);
        m.mode = static_cast<uint8_t>(readByte(data));
        readString(data, m.texture, 128);
        checkAddTexture(model, m.texture);
        readString(data, m.alphamap, 128);
        // The file's alpha values are replaced by the material's transparency.
        m.ambient[3] = m.transparency;
        m.diffuse[3] = m.transparency;
        m.specular[3] = m.transparency;
        m.emissive[3] = m.transparency;
    }
    return 1;
}

int loadMsJoint(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    model->numJoints = readUnsignedShort(data);
    if (!fits(model->numJoints, kJointMinBytes)) {
        cutShort(data);
        return 1;
    }
    model->joints = static_cast<Ms3dJoint*>(zeroed(model->numJoints, sizeof(Ms3dJoint)));
    if (!model->joints) return 1;
    for (int32_t i = 0; i < model->numJoints; ++i) {
        Ms3dJoint& j = model->joints[i];
        j.flags = static_cast<uint8_t>(readByte(data));
        readString(data, j.name, 32);
        readString(data, j.parentName, 32);
        readFloats(data, j.rotation, 3);
        readFloats(data, j.position, 3);
        j.numKeyFramesRot = readUnsignedShort(data);
        j.numKeyFramesTrans = readUnsignedShort(data);
        if (!fits(int64_t(j.numKeyFramesRot) + j.numKeyFramesTrans, kKeyBytes)) {
            cutShort(data);
            return 1;
        }
        j.keyFramesRot = static_cast<Ms3dKeyframe*>(zeroed(j.numKeyFramesRot, sizeof(Ms3dKeyframe)));
        j.keyFramesTrans =
            static_cast<Ms3dKeyframe*>(zeroed(j.numKeyFramesTrans, sizeof(Ms3dKeyframe)));
        j.tangents = static_cast<Ms3dTangent*>(zeroed(j.numKeyFramesTrans, sizeof(Ms3dTangent)));
        if ((j.numKeyFramesRot && !j.keyFramesRot) ||
            (j.numKeyFramesTrans && (!j.keyFramesTrans || !j.tangents)))
            return 1;
        // Key times are stored in frames.
        // The keys fit (checked above): decode them straight from the bytes.
        const uint8_t* p = data + getPosition();
        for (int32_t k = 0; k < j.numKeyFramesRot; ++k, p += kKeyBytes) {
            j.keyFramesRot[k].time = f32At(p) * model->animationFps;
            floatsAt(p + 4, j.keyFramesRot[k].key, 3);
        }
        for (int32_t k = 0; k < j.numKeyFramesTrans; ++k, p += kKeyBytes) {
            j.keyFramesTrans[k].time = f32At(p) * model->animationFps;
            floatsAt(p + 4, j.keyFramesTrans[k].key, 3);
        }
        setPosition(getPosition() +
                    (j.numKeyFramesRot + j.numKeyFramesTrans) * kKeyBytes);
    }
    return 1;
}

int loadMsComment(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!model || !data) return 0;
    if (!sectionFollows(length)) return 1;
    int32_t subVersion = readInt(data);
    if (readOverrun() || subVersion != 1) return 1;
    bool complete = readCommentList(data, model->numGroups, groupComment, model) &&
                    readCommentList(data, model->numMaterials, materialComment, model) &&
                    readCommentList(data, model->numJoints, jointComment, model);
    if (complete) {
        int32_t flag = readInt(data);
        if (readOverrun()) {
            complete = false;
        } else if (flag == 1) {
            char* text = readCommentText(data);
            if (text) {
                free(model->comment);
                model->comment = text;
            } else {
                complete = false;
            }
        }
    }
    if (!complete) dropComments(model);
    return 1;
}

int loadMsExtra(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!model || !data) return 0;

    // Vertex extras: sub-version 1 has 6 bytes per vertex, 2 has 10; any other
    // sub-version (3 in some real files) reads nothing more.
    if (!sectionFollows(length)) return 1;
    int32_t subVersion = readInt(data);
    if (readOverrun()) return 1;
    if (subVersion == 1 || subVersion == 2) {
        int32_t entryBytes = subVersion == 1 ? 6 : 10;
        if (!fits(model->numVertices, entryBytes) || (model->numVertices && !model->vertices)) {
            cutShort(data);
            return 1;
        }
        for (int32_t i = 0; i < model->numVertices; ++i) {
            Ms3dVertex& v = model->vertices[i];
            for (int c = 0; c < 3; ++c) v.boneIds[c] = static_cast<uint8_t>(readByte(data));
            for (int c = 0; c < 3; ++c) v.weights[c] = static_cast<uint8_t>(readByte(data));
            if (subVersion == 2) v.extra = static_cast<uint32_t>(readInt(data));
        }
    }

    // Joint extras: a colour per joint.
    if (!sectionFollows(length)) return 1;
    subVersion = readInt(data);
    if (readOverrun()) return 1;
    if (subVersion == 1) {
        if (!fits(model->numJoints, 12) || (model->numJoints && !model->joints)) {
            cutShort(data);
            return 1;
        }
        for (int32_t i = 0; i < model->numJoints; ++i) readFloats(data, model->joints[i].color, 3);
    }

    // Model extras.
    if (!sectionFollows(length)) return 1;
    subVersion = readInt(data);
    if (readOverrun()) return 1;
    if (subVersion == 1) {
        if (!fits(1, 12)) {
            cutShort(data);
            return 1;
        }
        model->jointSize = readFloat(data);
        model->transparencyMode = readInt(data);
        model->alphaRef = readFloat(data);
    }
    return 1;
}

int initMsBuffer(Ms3dModel* model, int enableShadow) {
    if (!model) return 0;
    if (enableShadow) {
        model->shadowColorScale = 0.8f;
        model->shadowAlphaScale = 1.0f;
    }
    for (int32_t g = 0; model->groups && g < model->numGroups; ++g) {
        Ms3dGroup& group = model->groups[g];
        size_t n = group.numTriangles;
        group.texCoords = static_cast<float*>(zeroed(6 * n, sizeof(float)));
        if (enableShadow) {
            group.shadowVertices = static_cast<float*>(zeroed(9 * n, sizeof(float)));
            group.shadowColors = static_cast<float*>(zeroed(12 * n, sizeof(float)));
        }
        if (!group.texCoords || !group.triangleIndices || !model->triangles) continue;
        for (size_t k = 0; k < n; ++k) {
            uint16_t index = group.triangleIndices[k];
            if (index >= model->numTriangles) continue;
            const Ms3dTriangle& t = model->triangles[index];
            float* out = group.texCoords + 6 * k;
            for (int c = 0; c < 3; ++c) {
                out[2 * c] = t.s[c];
                out[2 * c + 1] = t.t[c];
            }
        }
    }
    return 1;
}

void checkAddTexture(Ms3dModel* model, const char* name) {
    if (!model || !name || name[0] == 0) return;
    Ms3dTextureName** tail = &model->textures;
    for (Ms3dTextureName* node = model->textures; node; node = node->next) {
        if (strcmp(node->name, name) == 0) return;
        tail = &node->next;
    }
    Ms3dTextureName* node = static_cast<Ms3dTextureName*>(zeroed(1, sizeof(Ms3dTextureName)));
    if (!node) return;
    size_t n = strlen(name);
    if (n > 128) n = 128;
    memcpy(node->name, name, n);
    node->name[n] = 0;
    *tail = node;
}

int ms3dParse(Ms3dModel* model, const uint8_t* data, int32_t dataSize, int32_t length,
              int enableShadow) {
    if (!model || (!data && dataSize > 0)) return MS3D_NULL_ARGUMENT;
    // An empty array may come without a pointer; the reader then reads nothing.
    static const uint8_t kNothing = 0;
    if (!data) data = &kNothing;
    tOutOfMemory = false;
    setDataSize(dataSize);
    setPosition(0);

    readString(data, model->id, 10);
    model->version = readInt(data);
    if (readOverrun()) return MS3D_TOO_SHORT;
    if (model->version != 3 && model->version != 4) return MS3D_BAD_VERSION;

    loadMsVertex(model, data);
    loadMsTriangle(model, data);
    loadMsGroup(model, data);
    loadMsMaterial(model, data);
    model->animationFps = readFloat(data);
    model->currentTime = readFloat(data);
    model->totalFrames = readInt(data);
    loadMsJoint(model, data);
    if (tOutOfMemory) return MS3D_OUT_OF_MEMORY;
    if (readOverrun()) return MS3D_TOO_SHORT;
    if (!indicesValid(model)) return MS3D_BAD_INDEX;

    loadMsComment(model, data, length);
    loadMsExtra(model, data, length);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    model->boundsMin = vector3f{65535.0f, 65535.0f, 65535.0f};
    model->boundsMax = vector3f{-65535.0f, -65535.0f, -65535.0f};
    model->skinnedVertices = static_cast<vector3f*>(zeroed(model->numVertices, sizeof(vector3f)));
    initMsBuffer(model, enableShadow);
    if (tOutOfMemory) return MS3D_OUT_OF_MEMORY;
    return MS3D_OK;
}

const char* ms3dResultName(int result) {
    switch (result) {
        case MS3D_OK: return "ok";
        case MS3D_TOO_SHORT: return "too short";
        case MS3D_BAD_VERSION: return "bad version";
        case MS3D_BAD_INDEX: return "bad index";
        case MS3D_OUT_OF_MEMORY: return "out of memory";
        case MS3D_NULL_ARGUMENT: return "null argument";
        default: return "unknown";
    }
}

}  // extern "C"
