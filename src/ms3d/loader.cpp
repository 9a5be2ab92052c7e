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
bool fits(const ByteReader& r, int64_t count, int32_t entryBytes) {
    return sectionFits(byteReader::remaining(r), count, entryBytes);
}

// Ends the reading of this file: moves the cursor to the end and performs one
// read there, which sets the reader's overrun mark. Used when a count or a
// length cannot fit in the data, so that the loader treats it like data that
// ends early and every later step reads nothing.
ModelLoadStatus cutShort(ByteReader& r) {
    r.position = r.size;
    byteReader::u8(r);
    return MODEL_LOAD_TOO_SHORT;
}

// TOO_SHORT when a read of the section passed the end of the data.
ModelLoadStatus endOfSection(const ByteReader& r) { return r.overrun ? MODEL_LOAD_TOO_SHORT : MODEL_LOAD_OK; }

void readFloats(ByteReader& r, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = byteReader::f32(r);
}

// Reads one comment entry's length and text into *text; TOO_SHORT (the
// section is then cut short) when the length is negative or runs past the
// data.
ModelLoadStatus readCommentText(ByteReader& r, char** text, const ModelAllocator* from) {
    *text = nullptr;
    const int32_t length = byteReader::i32(r);
    if (r.overrun || length < 0 || length > byteReader::remaining(r)) return cutShort(r);
    *text = allocZeroed<char>(static_cast<int64_t>(length) + 1, from);
    if (!*text) return MODEL_LOAD_OUT_OF_MEMORY;
    byteReader::text(r, *text, length);
    return MODEL_LOAD_OK;
}

// Reads one list of comments (group, material or joint) into the records'
// comment fields.
ModelLoadStatus readCommentList(ByteReader& r, int32_t kinds, char** (*slot)(Ms3dModel*, int32_t), Ms3dModel* model,
                                const ModelAllocator* from) {
    const int32_t count = byteReader::i32(r);
    if (r.overrun) return MODEL_LOAD_TOO_SHORT;
    if (count <= 0) return MODEL_LOAD_OK;
    if (!fits(r, count, kCommentMinBytes)) return cutShort(r);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = byteReader::i32(r);
        char* text = nullptr;
        const ModelLoadStatus status = readCommentText(r, &text, from);
        if (status != MODEL_LOAD_OK) return status;
        if (index >= 0 && index < kinds) {
            char** field = slot(model, index);
            releaseBlock(*field, from);
            *field = text;
        } else {
            releaseBlock(text, from);
        }
    }
    return MODEL_LOAD_OK;
}

char** groupComment(Ms3dModel* m, int32_t i) { return &m->groups[i].comment; }
char** materialComment(Ms3dModel* m, int32_t i) { return &m->materials[i].comment; }
char** jointComment(Ms3dModel* m, int32_t i) { return &m->joints[i].comment; }

// Frees every comment of the model (a comment section that was cut short).
void dropComments(Ms3dModel* m, const ModelAllocator* from) {
    for (int32_t i = 0; m->groups && i < m->numGroups; ++i) releaseOwned(m->groups[i].comment, from);
    for (int32_t i = 0; m->materials && i < m->numMaterials; ++i) releaseOwned(m->materials[i].comment, from);
    for (int32_t i = 0; m->joints && i < m->numJoints; ++i) releaseOwned(m->joints[i].comment, from);
    releaseOwned(m->comment, from);
}

// An optional section is entered while the cursor is below the length that
// Java passed and no earlier read (or dropped section) ended the data.
bool sectionFollows(const ByteReader& r, int32_t length) { return !r.overrun && r.position < length; }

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
ModelLoadStatus beginSection(ByteReader& r, int32_t entryBytes, Count* count, Entry** entries,
                             const ModelAllocator* from) {
    *count = byteReader::u16(r);
    if (r.overrun) return MODEL_LOAD_TOO_SHORT;
    if (!fits(r, *count, entryBytes)) return cutShort(r);
    *entries = kWrittenWhole ? allocUninitialized<Entry>(*count, from) : allocZeroed<Entry>(*count, from);
    return *entries ? MODEL_LOAD_OK : MODEL_LOAD_OUT_OF_MEMORY;
}

// A triangle entry's 70 bytes are the record's fields in order, little-endian
// and without gaps; the record has two bytes of padding after them.
static_assert(offsetof(Ms3dTriangle, vertexIndices) == 2 && offsetof(Ms3dTriangle, vertexNormals) == 8 &&
                  offsetof(Ms3dTriangle, s) == 44 && offsetof(Ms3dTriangle, t) == 56 &&
                  offsetof(Ms3dTriangle, smoothingGroup) == 68 && offsetof(Ms3dTriangle, groupIndex) == 69 &&
                  sizeof(Ms3dTriangle) >= 70,
              "the triangle record lays its fields out as the file entry");

ModelLoadStatus readVertices(Ms3dModel* model, ByteReader& r, const ModelAllocator* from) {
    const ModelLoadStatus status = beginSection(r, kVertexBytes, &model->numVertices, &model->vertices, from);
    if (status != MODEL_LOAD_OK) return status;
    // The whole section fits (checked above): decode it straight from the bytes
    // (the extras' fields stay zero until the extras are read).
    const uint8_t* p = r.data + r.position;
    for (int32_t i = 0; i < model->numVertices; ++i, p += kVertexBytes) {
        Ms3dVertex& v = model->vertices[i];
        v.flags = p[0];
        loadLeFloats(p + 1, v.vertex, 3);
        v.boneId = p[13];
        v.referenceCount = p[14];
    }
    r.position += model->numVertices * kVertexBytes;
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTriangles(Ms3dModel* model, ByteReader& r, const ModelAllocator* from) {
    const ModelLoadStatus status = beginSection<true>(r, kTriangleBytes, &model->numTriangles, &model->triangles, from);
    if (status != MODEL_LOAD_OK) return status;
    // The whole section fits (checked above): decode it straight from the bytes.
    const uint8_t* p = r.data + r.position;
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
    r.position += model->numTriangles * kTriangleBytes;
    return MODEL_LOAD_OK;
}

ModelLoadStatus readGroups(Ms3dModel* model, ByteReader& r, const ModelAllocator* from) {
    const ModelLoadStatus status = beginSection(r, kGroupMinBytes, &model->numGroups, &model->groups, from);
    if (status != MODEL_LOAD_OK) return status;
    for (int32_t i = 0; i < model->numGroups; ++i) {
        Ms3dGroup& g = model->groups[i];
        g.flags = byteReader::u8(r);
        byteReader::text(r, g.name, 32);
        g.numTriangles = byteReader::u16(r);
        if (r.overrun) return MODEL_LOAD_TOO_SHORT;
        if (!fits(r, g.numTriangles, 2)) return cutShort(r);
        g.triangleIndices = allocZeroed<uint16_t>(g.numTriangles, from);
        if (!g.triangleIndices) return MODEL_LOAD_OUT_OF_MEMORY;
        // The indices fit (checked above): decode them straight from the bytes.
        const uint8_t* p = r.data + r.position;
        for (int32_t k = 0; k < g.numTriangles; ++k) g.triangleIndices[k] = loadLe16(p + 2 * k);
        r.position += g.numTriangles * 2;
        g.materialIndex = byteReader::u8(r);
    }
    return endOfSection(r);
}

// Appends name (cut to 128 characters) to the texture list unless it is
// empty or already listed; false when memory runs out.
bool addTexture(Ms3dModel* model, const char* name, const ModelAllocator* from) {
    if (name[0] == 0) return true;
    Ms3dTextureName** tail = &model->textures;
    for (Ms3dTextureName* node = model->textures; node; node = node->next) {
        if (strcmp(node->name, name) == 0) return true;
        tail = &node->next;
    }
    Ms3dTextureName* node = allocZeroed<Ms3dTextureName>(1, from);
    if (!node) return false;
    size_t n = strlen(name);
    if (n > 128) n = 128;
    memcpy(node->name, name, n);
    node->name[n] = 0;
    *tail = node;
    return true;
}

ModelLoadStatus readMaterials(Ms3dModel* model, ByteReader& r, const ModelAllocator* from) {
    const ModelLoadStatus status = beginSection(r, kMaterialBytes, &model->numMaterials, &model->materials, from);
    if (status != MODEL_LOAD_OK) return status;
    for (int32_t i = 0; i < model->numMaterials; ++i) {
        Ms3dMaterial& m = model->materials[i];
        byteReader::text(r, m.name, 32);
        readFloats(r, m.ambient, 4);
        readFloats(r, m.diffuse, 4);
        readFloats(r, m.specular, 4);
        readFloats(r, m.emissive, 4);
        m.shininess = byteReader::f32(r);
        m.transparency = byteReader::f32(r);
        m.mode = byteReader::u8(r);
        byteReader::text(r, m.texture, 128);
        if (!addTexture(model, m.texture, from)) return MODEL_LOAD_OUT_OF_MEMORY;
        byteReader::text(r, m.alphamap, 128);
        // The file's alpha values are replaced by the material's transparency.
        m.ambient[3] = m.transparency;
        m.diffuse[3] = m.transparency;
        m.specular[3] = m.transparency;
        m.emissive[3] = m.transparency;
    }
    return endOfSection(r);
}

ModelLoadStatus readKeyframeHeader(Ms3dModel* model, ByteReader& r, const ModelAllocator*) {
    model->animationFps = byteReader::f32(r);
    model->currentTime = byteReader::f32(r);
    model->totalFrames = byteReader::i32(r);
    return endOfSection(r);
}

ModelLoadStatus readJoints(Ms3dModel* model, ByteReader& r, const ModelAllocator* from) {
    const ModelLoadStatus status = beginSection(r, kJointMinBytes, &model->numJoints, &model->joints, from);
    if (status != MODEL_LOAD_OK) return status;
    for (int32_t i = 0; i < model->numJoints; ++i) {
        Ms3dJoint& j = model->joints[i];
        j.flags = byteReader::u8(r);
        byteReader::text(r, j.name, 32);
        byteReader::text(r, j.parentName, 32);
        readFloats(r, j.rotation, 3);
        readFloats(r, j.position, 3);
        j.numKeyFramesRot = byteReader::u16(r);
        j.numKeyFramesTrans = byteReader::u16(r);
        if (r.overrun) return MODEL_LOAD_TOO_SHORT;
        if (!fits(r, int64_t(j.numKeyFramesRot) + j.numKeyFramesTrans, kKeyBytes)) return cutShort(r);
        j.keyFramesRot = allocZeroed<Ms3dKeyframe>(j.numKeyFramesRot, from);
        j.keyFramesTrans = allocZeroed<Ms3dKeyframe>(j.numKeyFramesTrans, from);
        j.tangents = allocZeroed<Ms3dTangent>(j.numKeyFramesTrans, from);
        if (!j.keyFramesRot || !j.keyFramesTrans || !j.tangents) return MODEL_LOAD_OUT_OF_MEMORY;
        // Key times are stored in frames.
        // The keys fit (checked above): decode them straight from the bytes.
        const uint8_t* p = r.data + r.position;
        for (int32_t k = 0; k < j.numKeyFramesRot; ++k, p += kKeyBytes) {
            j.keyFramesRot[k].time = loadLeFloat(p) * model->animationFps;
            loadLeFloats(p + 4, j.keyFramesRot[k].key, 3);
        }
        for (int32_t k = 0; k < j.numKeyFramesTrans; ++k, p += kKeyBytes) {
            j.keyFramesTrans[k].time = loadLeFloat(p) * model->animationFps;
            loadLeFloats(p + 4, j.keyFramesTrans[k].key, 3);
        }
        r.position += (j.numKeyFramesRot + j.numKeyFramesTrans) * kKeyBytes;
    }
    return MODEL_LOAD_OK;
}

// The comment section, when it follows. A section that is cut short is
// dropped (OK: the load goes on without comments); only running out of memory
// is an error.
ModelLoadStatus readComments(Ms3dModel* model, ByteReader& r, int32_t length, const ModelAllocator* from) {
    if (!sectionFollows(r, length)) return MODEL_LOAD_OK;
    const int32_t subVersion = byteReader::i32(r);
    if (r.overrun || subVersion != 1) return MODEL_LOAD_OK;
    ModelLoadStatus status = readCommentList(r, model->numGroups, groupComment, model, from);
    if (status == MODEL_LOAD_OK) status = readCommentList(r, model->numMaterials, materialComment, model, from);
    if (status == MODEL_LOAD_OK) status = readCommentList(r, model->numJoints, jointComment, model, from);
    if (status == MODEL_LOAD_OK) {
        const int32_t flag = byteReader::i32(r);
        if (r.overrun) {
            status = MODEL_LOAD_TOO_SHORT;
        } else if (flag == 1) {
            char* text = nullptr;
            status = readCommentText(r, &text, from);
            if (text) {
                releaseBlock(model->comment, from);
                model->comment = text;
            }
        }
    }
    if (status == MODEL_LOAD_OK) return MODEL_LOAD_OK;
    dropComments(model, from);
    if (status == MODEL_LOAD_OUT_OF_MEMORY) {
        cutShort(r);  // nothing after it is read
        return status;
    }
    return MODEL_LOAD_OK;
}

// The vertex, joint and model extras, each when it follows. They allocate
// nothing; one that is cut short is dropped with the ones after it.
void readExtras(Ms3dModel* model, ByteReader& r, int32_t length, const ModelAllocator*) {
    // Vertex extras: sub-version 1 has 6 bytes per vertex, 2 has 10; any other
    // sub-version (3 in some real files) reads nothing more.
    if (!sectionFollows(r, length)) return;
    int32_t subVersion = byteReader::i32(r);
    if (r.overrun) return;
    if (subVersion == 1 || subVersion == 2) {
        const int32_t entryBytes = subVersion == 1 ? 6 : 10;
        if (!fits(r, model->numVertices, entryBytes) || (model->numVertices && !model->vertices)) {
            cutShort(r);
            return;
        }
        for (int32_t i = 0; i < model->numVertices; ++i) {
            Ms3dVertex& v = model->vertices[i];
            for (int c = 0; c < 3; ++c) v.boneIds[c] = byteReader::u8(r);
            for (int c = 0; c < 3; ++c) v.weights[c] = byteReader::u8(r);
            if (subVersion == 2) v.extra = static_cast<uint32_t>(byteReader::i32(r));
        }
    }

    // Joint extras: a colour per joint.
    if (!sectionFollows(r, length)) return;
    subVersion = byteReader::i32(r);
    if (r.overrun) return;
    if (subVersion == 1) {
        if (!fits(r, model->numJoints, 12) || (model->numJoints && !model->joints)) {
            cutShort(r);
            return;
        }
        for (int32_t i = 0; i < model->numJoints; ++i) readFloats(r, model->joints[i].color, 3);
    }

    // Model extras.
    if (!sectionFollows(r, length)) return;
    subVersion = byteReader::i32(r);
    if (r.overrun) return;
    if (subVersion == 1) {
        if (!fits(r, 1, 12)) {
            cutShort(r);
            return;
        }
        model->jointSize = byteReader::f32(r);
        model->transparencyMode = byteReader::i32(r);
        model->alphaRef = byteReader::f32(r);
    }
}

// Each group's texCoords and, with enableShadow, its zero-filled shadow
// buffers; the shadow factors.
ModelLoadStatus buildGroupBuffers(Ms3dModel* model, int enableShadow, const ModelAllocator* from) {
    if (enableShadow) {
        model->shadowColorScale = 0.8f;
        model->shadowAlphaScale = 1.0f;
    }
    ModelLoadStatus status = MODEL_LOAD_OK;
    for (int32_t g = 0; model->groups && g < model->numGroups; ++g) {
        Ms3dGroup& group = model->groups[g];
        const int64_t n = group.numTriangles;
        group.texCoords = allocUninitialized<float>(6 * n, from);
        if (enableShadow) {
            group.shadowVertices = allocZeroed<float>(9 * n, from);
            group.shadowColors = allocZeroed<float>(12 * n, from);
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

// A load step on its own, at the thread's reader (the exported functions'):
// 0 without a record or data, else 1 whatever the section's status
// (ms3dLoadModelData uses the statuses).
template <ModelLoadStatus (*kRead)(Ms3dModel*, ByteReader&, const ModelAllocator*)>
int step(Ms3dModel* model, const uint8_t* data) {
    if (!model || !data) return 0;
    ByteReader r = byteReader::threadReader(data);
    kRead(model, r, nullptr);
    byteReader::setThreadReader(r);
    return 1;
}

// The optional sections, which also take the length.
template <typename Result, Result (*kRead)(Ms3dModel*, ByteReader&, int32_t, const ModelAllocator*)>
int optionalStep(Ms3dModel* model, const uint8_t* data, int32_t length) {
    if (!model || !data) return 0;
    ByteReader r = byteReader::threadReader(data);
    kRead(model, r, length, nullptr);
    byteReader::setThreadReader(r);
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
    return optionalStep<ModelLoadStatus, readComments>(model, data, length);
}

int loadMsExtra(Ms3dModel* model, const uint8_t* data, int32_t length) {
    return optionalStep<void, readExtras>(model, data, length);
}

int initMsBuffer(Ms3dModel* model, int enableShadow) {
    if (!model) return 0;
    buildGroupBuffers(model, enableShadow, nullptr);
    return 1;
}

void checkAddTexture(Ms3dModel* model, const char* name) {
    if (!model || !name) return;
    addTexture(model, name, nullptr);
}

ModelLoadStatus ms3dLoadModelData(Ms3dModel* model, const uint8_t* data, int32_t size, const Ms3dLoadOptions* options) {
    if (!model) return MODEL_LOAD_NULL_ARGUMENT;
    if (!options || (!data && size > 0)) return report(model, MODEL_LOAD_NULL_ARGUMENT, MS3D_SECTION_HEADER);
    ByteReader r = byteReader::over(data, size);
    const ModelLoadStatus status = ms3dLoadModelFrom(model, &r, options);
    byteReader::setThreadReader(r);
    return status;
}

ModelLoadStatus ms3dLoadModelFrom(Ms3dModel* model, ByteReader* reader, const Ms3dLoadOptions* options) {
    if (!model) return MODEL_LOAD_NULL_ARGUMENT;
    if (!options || !reader) return report(model, MODEL_LOAD_NULL_ARGUMENT, MS3D_SECTION_HEADER);
    ByteReader& r = *reader;
    // An empty array may come without a pointer; the reader then reads nothing.
    static const uint8_t kNothing = 0;
    if (!r.data) r = byteReader::over(&kNothing, 0);
    byteReader::text(r, model->id, 10);
    model->version = byteReader::i32(r);
    if (r.overrun) return report(model, MODEL_LOAD_TOO_SHORT, MS3D_SECTION_HEADER);
    if (model->version != 3 && model->version != 4) return report(model, MODEL_LOAD_BAD_VERSION, MS3D_SECTION_HEADER);

    const ModelAllocator* from = options->allocator;
    struct Step {
        ModelLoadStatus (*read)(Ms3dModel*, ByteReader&, const ModelAllocator*);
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
        const ModelLoadStatus status = step.read(model, r, from);
        if (status != MODEL_LOAD_OK) return report(model, status, step.section);
    }
    const Ms3dLoadSection badIndex = badIndexSection(model);
    if (badIndex != MS3D_SECTION_NONE) return report(model, MODEL_LOAD_BAD_INDEX, badIndex);

    if (readComments(model, r, options->length, from) != MODEL_LOAD_OK)
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MS3D_SECTION_COMMENTS);
    readExtras(model, r, options->length, from);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    model->boundsMin = vector3f{65535.0f, 65535.0f, 65535.0f};
    model->boundsMax = vector3f{-65535.0f, -65535.0f, -65535.0f};
    model->skinnedVertices = allocZeroed<vector3f>(model->numVertices, from);
    if (!model->skinnedVertices) return report(model, MODEL_LOAD_OUT_OF_MEMORY, MS3D_SECTION_BUFFERS);
    return report(model, buildGroupBuffers(model, options->enableShadow, from), MS3D_SECTION_BUFFERS);
}

const char* ms3dLoadSectionName(int32_t section) {
    // No default, so -Wswitch flags any enumerator without a case.
    switch (static_cast<Ms3dLoadSection>(section)) {
#define MODEL_SECTION_NAME(name, number, text) \
    case name: return text;
        MS3D_LOAD_SECTIONS(MODEL_SECTION_NAME)
#undef MODEL_SECTION_NAME
    }
    return "unknown";
}

}  // extern "C"
