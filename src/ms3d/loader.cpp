// SPDX-License-Identifier: Apache-2.0
#include "ms3d/loader.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "io/byte_reader.h"
#include "io/little_endian.h"
#include "io/zeroed.h"

namespace {

// Entry sizes of the sections whose entries have a fixed size.
constexpr int32_t kVertexBytes = 15;
constexpr int32_t kTriangleBytes = 70;
constexpr int32_t kGroupMinBytes = 36;  // flags, name, count, material: no indices
constexpr int32_t kMaterialBytes = 361;
constexpr int32_t kJointMinBytes = 93;  // a joint without keys
constexpr int32_t kKeyBytes = 16;
constexpr int32_t kCommentMinBytes = 8;  // index and length

// True when count entries of at least entryBytes each fit in the bytes left.
bool fits(int64_t count, int32_t entryBytes) { return sectionFits(bytesRemaining(), count, entryBytes); }

// Ends the reading of this file: moves the cursor to the end and performs one
// read there, which sets the reader's overrun mark. Used when a count or a
// length cannot fit in the data, so that the loader treats it like data that
// ends early and every later step reads nothing.
ModelLoadStatus cutShort(const uint8_t* data) {
    setPosition(getDataSize());
    readUnsignedByte(data);
    return MODEL_LOAD_TOO_SHORT;
}

// TOO_SHORT when a read of the section passed the end of the data.
ModelLoadStatus endOfSection() { return readOverrun() ? MODEL_LOAD_TOO_SHORT : MODEL_LOAD_OK; }

void readFloats(const uint8_t* data, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = readFloat(data);
}

// Reads one comment entry's length and text into *text; TOO_SHORT (the
// section is then cut short) when the length is negative or runs past the
// data.
ModelLoadStatus readCommentText(const uint8_t* data, char** text) {
    *text = nullptr;
    const int32_t length = readInt(data);
    if (readOverrun() || length < 0 || length > bytesRemaining()) return cutShort(data);
    *text = allocZeroed<char>(static_cast<int64_t>(length) + 1);
    if (!*text) return MODEL_LOAD_OUT_OF_MEMORY;
    readString(data, *text, length);
    return MODEL_LOAD_OK;
}

// Reads one list of comments (group, material or joint) into the records'
// comment fields.
ModelLoadStatus readCommentList(const uint8_t* data, int32_t kinds, char** (*slot)(Ms3dModel*, int32_t),
                                Ms3dModel* model) {
    const int32_t count = readInt(data);
    if (readOverrun()) return MODEL_LOAD_TOO_SHORT;
    if (count <= 0) return MODEL_LOAD_OK;
    if (!fits(count, kCommentMinBytes)) return cutShort(data);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = readInt(data);
        char* text = nullptr;
        const ModelLoadStatus status = readCommentText(data, &text);
        if (status != MODEL_LOAD_OK) return status;
        if (index >= 0 && index < kinds) {
            char** field = slot(model, index);
            free(*field);
            *field = text;
        } else {
            free(text);
        }
    }
    return MODEL_LOAD_OK;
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

// The section whose cross-references later code would dereference without a
// test points outside its array: triangles (a vertex index) or groups (a
// triangle index); MS3D_SECTION_NONE when every index is inside.
Ms3dLoadSection badIndexSection(const Ms3dModel* m) {
    for (int32_t i = 0; i < m->numTriangles; ++i)
        for (int c = 0; c < 3; ++c)
            if (m->triangles[i].vertexIndices[c] >= m->numVertices) return MS3D_SECTION_TRIANGLES;
    for (int32_t g = 0; g < m->numGroups; ++g)
        for (int32_t k = 0; k < m->groups[g].numTriangles; ++k)
            if (m->groups[g].triangleIndices[k] >= m->numTriangles) return MS3D_SECTION_GROUPS;
    return MS3D_SECTION_NONE;
}

// ---- The sections. Each reads at the cursor and returns its status. --------

// The start of a section: its count (unsigned 16-bit) into *count, checked to
// fit in entries of at least entryBytes each, and the array for them: zeroed,
// or (kWrittenWhole) left for the caller to write in full.
template <bool kWrittenWhole = false, typename Count, typename Entry>
ModelLoadStatus beginSection(const uint8_t* data, int32_t entryBytes, Count* count, Entry** entries) {
    *count = readUnsignedShort(data);
    if (readOverrun()) return MODEL_LOAD_TOO_SHORT;
    if (!fits(*count, entryBytes)) return cutShort(data);
    *entries = kWrittenWhole ? allocUninitialized<Entry>(*count) : allocZeroed<Entry>(*count);
    return *entries ? MODEL_LOAD_OK : MODEL_LOAD_OUT_OF_MEMORY;
}

// A triangle entry's 70 bytes are the record's fields in order, little-endian
// and without gaps; the record has two bytes of padding after them.
static_assert(offsetof(Ms3dTriangle, vertexIndices) == 2 && offsetof(Ms3dTriangle, vertexNormals) == 8 &&
                  offsetof(Ms3dTriangle, s) == 44 && offsetof(Ms3dTriangle, t) == 56 &&
                  offsetof(Ms3dTriangle, smoothingGroup) == 68 && offsetof(Ms3dTriangle, groupIndex) == 69 &&
                  sizeof(Ms3dTriangle) >= 70,
              "the triangle record lays its fields out as the file entry");

ModelLoadStatus readVertices(Ms3dModel* model, const uint8_t* data) {
    const ModelLoadStatus status = beginSection(data, kVertexBytes, &model->numVertices, &model->vertices);
    if (status != MODEL_LOAD_OK) return status;
    // The whole section fits (checked above): decode it straight from the bytes
    // (the extras' fields stay zero until the extras are read).
    const uint8_t* p = data + getPosition();
    for (int32_t i = 0; i < model->numVertices; ++i, p += kVertexBytes) {
        Ms3dVertex& v = model->vertices[i];
        v.flags = p[0];
        loadLeFloats(p + 1, v.vertex, 3);
        v.boneId = p[13];
        v.referenceCount = p[14];
    }
    setPosition(getPosition() + model->numVertices * kVertexBytes);
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTriangles(Ms3dModel* model, const uint8_t* data) {
    const ModelLoadStatus status = beginSection<true>(data, kTriangleBytes, &model->numTriangles, &model->triangles);
    if (status != MODEL_LOAD_OK) return status;
    // The whole section fits (checked above): decode it straight from the bytes.
    const uint8_t* p = data + getPosition();
    for (int32_t i = 0; i < model->numTriangles; ++i, p += kTriangleBytes) {
        Ms3dTriangle& t = model->triangles[i];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::memcpy(&t, p, kTriangleBytes);
        std::memset(reinterpret_cast<uint8_t*>(&t) + kTriangleBytes, 0, sizeof t - kTriangleBytes);
#else
        std::memset(&t, 0, sizeof t);
        t.flags = loadLe16(p);
        for (int c = 0; c < 3; ++c) t.vertexIndices[c] = loadLe16(p + 2 + 2 * c);
        for (int c = 0; c < 3; ++c) loadLeFloats(p + 8 + 12 * c, t.vertexNormals[c], 3);
        loadLeFloats(p + 44, t.s, 3);
        loadLeFloats(p + 56, t.t, 3);
        t.smoothingGroup = p[68];
        t.groupIndex = p[69];
#endif
    }
    setPosition(getPosition() + model->numTriangles * kTriangleBytes);
    return MODEL_LOAD_OK;
}

ModelLoadStatus readGroups(Ms3dModel* model, const uint8_t* data) {
    const ModelLoadStatus status = beginSection(data, kGroupMinBytes, &model->numGroups, &model->groups);
    if (status != MODEL_LOAD_OK) return status;
    for (int32_t i = 0; i < model->numGroups; ++i) {
        Ms3dGroup& g = model->groups[i];
        g.flags = static_cast<uint8_t>(readByte(data));
        readString(data, g.name, 32);
        g.numTriangles = readUnsignedShort(data);
        if (readOverrun()) return MODEL_LOAD_TOO_SHORT;
        if (!fits(g.numTriangles, 2)) return cutShort(data);
        g.triangleIndices = allocZeroed<uint16_t>(g.numTriangles);
        if (!g.triangleIndices) return MODEL_LOAD_OUT_OF_MEMORY;
        // The indices fit (checked above): decode them straight from the bytes.
        const uint8_t* p = data + getPosition();
        for (int32_t k = 0; k < g.numTriangles; ++k) g.triangleIndices[k] = loadLe16(p + 2 * k);
        setPosition(getPosition() + g.numTriangles * 2);
        g.materialIndex = static_cast<uint8_t>(readByte(data));
    }
    return endOfSection();
}

// Appends name (cut to 128 characters) to the texture list unless it is
// empty or already listed; false when memory runs out.
bool addTexture(Ms3dModel* model, const char* name) {
    if (name[0] == 0) return true;
    Ms3dTextureName** tail = &model->textures;
    for (Ms3dTextureName* node = model->textures; node; node = node->next) {
        if (strcmp(node->name, name) == 0) return true;
        tail = &node->next;
    }
    Ms3dTextureName* node = allocZeroed<Ms3dTextureName>(1);
    if (!node) return false;
    size_t n = strlen(name);
    if (n > 128) n = 128;
    memcpy(node->name, name, n);
    node->name[n] = 0;
    *tail = node;
    return true;
}

ModelLoadStatus readMaterials(Ms3dModel* model, const uint8_t* data) {
    const ModelLoadStatus status = beginSection(data, kMaterialBytes, &model->numMaterials, &model->materials);
    if (status != MODEL_LOAD_OK) return status;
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
        if (!addTexture(model, m.texture)) return MODEL_LOAD_OUT_OF_MEMORY;
        readString(data, m.alphamap, 128);
        // The file's alpha values are replaced by the material's transparency.
        m.ambient[3] = m.transparency;
        m.diffuse[3] = m.transparency;
        m.specular[3] = m.transparency;
        m.emissive[3] = m.transparency;
    }
    return endOfSection();
}

ModelLoadStatus readKeyframeHeader(Ms3dModel* model, const uint8_t* data) {
    model->animationFps = readFloat(data);
    model->currentTime = readFloat(data);
    model->totalFrames = readInt(data);
    return endOfSection();
}

ModelLoadStatus readJoints(Ms3dModel* model, const uint8_t* data) {
    const ModelLoadStatus status = beginSection(data, kJointMinBytes, &model->numJoints, &model->joints);
    if (status != MODEL_LOAD_OK) return status;
    for (int32_t i = 0; i < model->numJoints; ++i) {
        Ms3dJoint& j = model->joints[i];
        j.flags = static_cast<uint8_t>(readByte(data));
        readString(data, j.name, 32);
        readString(data, j.parentName, 32);
        readFloats(data, j.rotation, 3);
        readFloats(data, j.position, 3);
        j.numKeyFramesRot = readUnsignedShort(data);
        j.numKeyFramesTrans = readUnsignedShort(data);
        if (readOverrun()) return MODEL_LOAD_TOO_SHORT;
        if (!fits(int64_t(j.numKeyFramesRot) + j.numKeyFramesTrans, kKeyBytes)) return cutShort(data);
        j.keyFramesRot = allocZeroed<Ms3dKeyframe>(j.numKeyFramesRot);
        j.keyFramesTrans = allocZeroed<Ms3dKeyframe>(j.numKeyFramesTrans);
        j.tangents = allocZeroed<Ms3dTangent>(j.numKeyFramesTrans);
        if (!j.keyFramesRot || !j.keyFramesTrans || !j.tangents) return MODEL_LOAD_OUT_OF_MEMORY;
        // Key times are stored in frames.
        // The keys fit (checked above): decode them straight from the bytes.
        const uint8_t* p = data + getPosition();
        for (int32_t k = 0; k < j.numKeyFramesRot; ++k, p += kKeyBytes) {
            j.keyFramesRot[k].time = loadLeFloat(p) * model->animationFps;
            loadLeFloats(p + 4, j.keyFramesRot[k].key, 3);
        }
        for (int32_t k = 0; k < j.numKeyFramesTrans; ++k, p += kKeyBytes) {
            j.keyFramesTrans[k].time = loadLeFloat(p) * model->animationFps;
            loadLeFloats(p + 4, j.keyFramesTrans[k].key, 3);
        }
        setPosition(getPosition() + (j.numKeyFramesRot + j.numKeyFramesTrans) * kKeyBytes);
    }
    return MODEL_LOAD_OK;
}

// The comment section, when it follows. A section that is cut short is
// dropped (OK: the load goes on without comments); only running out of memory
// is an error.
ModelLoadStatus readComments(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!sectionFollows(length)) return MODEL_LOAD_OK;
    const int32_t subVersion = readInt(data);
    if (readOverrun() || subVersion != 1) return MODEL_LOAD_OK;
    ModelLoadStatus status = readCommentList(data, model->numGroups, groupComment, model);
    if (status == MODEL_LOAD_OK) status = readCommentList(data, model->numMaterials, materialComment, model);
    if (status == MODEL_LOAD_OK) status = readCommentList(data, model->numJoints, jointComment, model);
    if (status == MODEL_LOAD_OK) {
        const int32_t flag = readInt(data);
        if (readOverrun()) {
            status = MODEL_LOAD_TOO_SHORT;
        } else if (flag == 1) {
            char* text = nullptr;
            status = readCommentText(data, &text);
            if (text) {
                free(model->comment);
                model->comment = text;
            }
        }
    }
    if (status == MODEL_LOAD_OK) return MODEL_LOAD_OK;
    dropComments(model);
    if (status == MODEL_LOAD_OUT_OF_MEMORY) {
        cutShort(data);  // nothing after it is read
        return status;
    }
    return MODEL_LOAD_OK;
}

// The vertex, joint and model extras, each when it follows. They allocate
// nothing; one that is cut short is dropped with the ones after it.
void readExtras(Ms3dModel* model, const uint8_t* data, int32_t length) {
    // Vertex extras: sub-version 1 has 6 bytes per vertex, 2 has 10; any other
    // sub-version (3 in some real files) reads nothing more.
    if (!sectionFollows(length)) return;
    int32_t subVersion = readInt(data);
    if (readOverrun()) return;
    if (subVersion == 1 || subVersion == 2) {
        const int32_t entryBytes = subVersion == 1 ? 6 : 10;
        if (!fits(model->numVertices, entryBytes) || (model->numVertices && !model->vertices)) {
            cutShort(data);
            return;
        }
        for (int32_t i = 0; i < model->numVertices; ++i) {
            Ms3dVertex& v = model->vertices[i];
            for (int c = 0; c < 3; ++c) v.boneIds[c] = static_cast<uint8_t>(readByte(data));
            for (int c = 0; c < 3; ++c) v.weights[c] = static_cast<uint8_t>(readByte(data));
            if (subVersion == 2) v.extra = static_cast<uint32_t>(readInt(data));
        }
    }

    // Joint extras: a colour per joint.
    if (!sectionFollows(length)) return;
    subVersion = readInt(data);
    if (readOverrun()) return;
    if (subVersion == 1) {
        if (!fits(model->numJoints, 12) || (model->numJoints && !model->joints)) {
            cutShort(data);
            return;
        }
        for (int32_t i = 0; i < model->numJoints; ++i) readFloats(data, model->joints[i].color, 3);
    }

    // Model extras.
    if (!sectionFollows(length)) return;
    subVersion = readInt(data);
    if (readOverrun()) return;
    if (subVersion == 1) {
        if (!fits(1, 12)) {
            cutShort(data);
            return;
        }
        model->jointSize = readFloat(data);
        model->transparencyMode = readInt(data);
        model->alphaRef = readFloat(data);
    }
}

// Each group's texCoords and, with enableShadow, its zero-filled shadow
// buffers; the shadow factors.
ModelLoadStatus buildGroupBuffers(Ms3dModel* model, int enableShadow) {
    if (enableShadow) {
        model->shadowColorScale = 0.8f;
        model->shadowAlphaScale = 1.0f;
    }
    ModelLoadStatus status = MODEL_LOAD_OK;
    for (int32_t g = 0; model->groups && g < model->numGroups; ++g) {
        Ms3dGroup& group = model->groups[g];
        const int64_t n = group.numTriangles;
        group.texCoords = allocUninitialized<float>(6 * n);
        if (enableShadow) {
            group.shadowVertices = allocZeroed<float>(9 * n);
            group.shadowColors = allocZeroed<float>(12 * n);
            if (!group.shadowVertices || !group.shadowColors) status = MODEL_LOAD_OUT_OF_MEMORY;
        }
        if (!group.texCoords) status = MODEL_LOAD_OUT_OF_MEMORY;
        if (!group.texCoords) continue;
        for (int64_t k = 0; k < n; ++k) {
            float* out = group.texCoords + 6 * k;
            const int32_t index = group.triangleIndices ? group.triangleIndices[k] : -1;
            if (!model->triangles || index < 0 || index >= model->numTriangles) {
                for (int c = 0; c < 6; ++c) out[c] = 0.0f;
                continue;
            }
            const Ms3dTriangle& t = model->triangles[index];
            for (int c = 0; c < 3; ++c) {
                out[2 * c] = t.s[c];
                out[2 * c + 1] = t.t[c];
            }
        }
    }
    return status;
}

// Records why and where the load stopped and returns the status.
ModelLoadStatus report(Ms3dModel* model, ModelLoadStatus status, Ms3dLoadSection section) {
    model->loadReport.status = status;
    model->loadReport.section = status == MODEL_LOAD_OK ? MS3D_SECTION_NONE : section;
    return status;
}

// A load step on its own: 0 without a record or data, else 1 whatever the
// section's status (ms3dLoadModelData uses the statuses).
template <ModelLoadStatus (*kRead)(Ms3dModel*, const uint8_t*)>
int step(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    kRead(model, data);
    return 1;
}

}  // namespace

extern "C" {

int loadMsVertex(Ms3dModel* model, const uint8_t* data) { return step<readVertices>(model, data); }
int loadMsTriangle(Ms3dModel* model, const uint8_t* data) { return step<readTriangles>(model, data); }
int loadMsGroup(Ms3dModel* model, const uint8_t* data) { return step<readGroups>(model, data); }
int loadMsMaterial(Ms3dModel* model, const uint8_t* data) { return step<readMaterials>(model, data); }
int loadMsJoint(Ms3dModel* model, const uint8_t* data) { return step<readJoints>(model, data); }

int loadMsComment(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!model || !data) return 0;
    readComments(model, data, length);
    return 1;
}

int loadMsExtra(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!model || !data) return 0;
    readExtras(model, data, length);
    return 1;
}

int initMsBuffer(Ms3dModel* model, int enableShadow) {
    if (!model) return 0;
    buildGroupBuffers(model, enableShadow);
    return 1;
}

void checkAddTexture(Ms3dModel* model, const char* name) {
    if (!model || !name) return;
    addTexture(model, name);
}

ModelLoadStatus ms3dLoadModelData(Ms3dModel* model, const uint8_t* data, int32_t size, const Ms3dLoadOptions* options) {
    if (!model) return MODEL_LOAD_NULL_ARGUMENT;
    if (!options || (!data && size > 0)) return report(model, MODEL_LOAD_NULL_ARGUMENT, MS3D_SECTION_HEADER);
    // An empty array may come without a pointer; the reader then reads nothing.
    static const uint8_t kNothing = 0;
    if (!data) data = &kNothing;
    setDataSize(size);
    setPosition(0);

    readString(data, model->id, 10);
    model->version = readInt(data);
    if (readOverrun()) return report(model, MODEL_LOAD_TOO_SHORT, MS3D_SECTION_HEADER);
    if (model->version != 3 && model->version != 4) return report(model, MODEL_LOAD_BAD_VERSION, MS3D_SECTION_HEADER);

    struct Step {
        ModelLoadStatus (*read)(Ms3dModel*, const uint8_t*);
        Ms3dLoadSection section;
    };
    static const Step kRequired[] = {
        {readVertices, MS3D_SECTION_VERTICES},
        {readTriangles, MS3D_SECTION_TRIANGLES},
        {readGroups, MS3D_SECTION_GROUPS},
        {readMaterials, MS3D_SECTION_MATERIALS},
        {readKeyframeHeader, MS3D_SECTION_KEYFRAME_HEADER},
        {readJoints, MS3D_SECTION_JOINTS},
    };
    for (const Step& step : kRequired) {
        const ModelLoadStatus status = step.read(model, data);
        if (status != MODEL_LOAD_OK) return report(model, status, step.section);
    }
    const Ms3dLoadSection badIndex = badIndexSection(model);
    if (badIndex != MS3D_SECTION_NONE) return report(model, MODEL_LOAD_BAD_INDEX, badIndex);

    if (readComments(model, data, options->length) != MODEL_LOAD_OK)
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MS3D_SECTION_COMMENTS);
    readExtras(model, data, options->length);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    model->boundsMin = vector3f{65535.0f, 65535.0f, 65535.0f};
    model->boundsMax = vector3f{-65535.0f, -65535.0f, -65535.0f};
    model->skinnedVertices = allocZeroed<vector3f>(model->numVertices);
    if (!model->skinnedVertices) return report(model, MODEL_LOAD_OUT_OF_MEMORY, MS3D_SECTION_BUFFERS);
    return report(model, buildGroupBuffers(model, options->enableShadow), MS3D_SECTION_BUFFERS);
}

const char* ms3dLoadSectionName(int32_t section) {
    switch (section) {
        case MS3D_SECTION_NONE: return "none";
        case MS3D_SECTION_HEADER: return "header";
        case MS3D_SECTION_VERTICES: return "vertices";
        case MS3D_SECTION_TRIANGLES: return "triangles";
        case MS3D_SECTION_GROUPS: return "groups";
        case MS3D_SECTION_MATERIALS: return "materials";
        case MS3D_SECTION_KEYFRAME_HEADER: return "keyframe header";
        case MS3D_SECTION_JOINTS: return "joints";
        case MS3D_SECTION_COMMENTS: return "comments";
        case MS3D_SECTION_BUFFERS: return "render buffers";
        default: return "unknown";
    }
}

}  // extern "C"
