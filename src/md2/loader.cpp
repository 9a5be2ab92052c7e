// SPDX-License-Identifier: Apache-2.0
// MD2 loading: header, skins, texture coordinates, triangles and frames, read
// back to back from byte 68 (the header's section offsets are not used), then
// the per-corner texture coordinates (see md2/loader.h).
//
// Each section reader returns a ModelLoadStatus; the spec'd load steps wrap
// them and answer 1 or 0.
#include "md2/loader.h"

#include <cstdlib>

#include "io/byte_reader.h"
#include "io/little_endian.h"
#include "io/zeroed.h"
#include "math/box.h"

namespace {

const int32_t kMagic = 0x32504449;  // "IDP2"
const int32_t kVersion = 8;
const int32_t kHeaderSize = 68;
const int32_t kNumNormals = 162;
const int64_t kSkinBytes = 64;
const int64_t kTriangleBytes = 12;
const int64_t kFrameHeaderBytes = 40;  // scale, translate, name

inline int64_t texCoordBytes(int compressed) { return compressed ? 4 : 8; }
inline int64_t frameVertexBytes(int compressed) { return compressed ? 4 : 13; }
inline int64_t frameBytes(const Md2Model* model, int compressed) {
    return kFrameHeaderBytes + static_cast<int64_t>(model->numVertices) * frameVertexBytes(compressed);
}

ModelLoadStatus readSkins(Md2Model* model, const uint8_t* data) {
    if (!sectionFits(bytesRemaining(), model->numSkins, kSkinBytes)) return MODEL_LOAD_TOO_SHORT;
    model->skins = allocZeroed<char>(static_cast<int64_t>(model->numSkins) * 65);
    if (model->skins == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numSkins; ++i) readString(data, model->skins + 65 * i, 64);
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTexCoords(Md2Model* model, const uint8_t* data, int compressed) {
    if (!sectionFits(bytesRemaining(), model->numTexCoords, texCoordBytes(compressed)))
        return MODEL_LOAD_TOO_SHORT;
    model->texCoords = allocZeroed<Md2TexCoord>(model->numTexCoords);
    if (model->texCoords == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numTexCoords; ++i) {
        Md2TexCoord& tc = model->texCoords[i];
        if (compressed) {
            const int16_t s = readShort(data);
            const int16_t t = readShort(data);
            tc.u = static_cast<float>(s) / static_cast<float>(model->skinWidth);
            tc.v = static_cast<float>(t) / static_cast<float>(model->skinHeight);
        } else {
            tc.u = readFloat(data);
            tc.v = readFloat(data);
        }
    }
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTriangles(Md2Model* model, const uint8_t* data) {
    if (!sectionFits(bytesRemaining(), model->numTriangles, kTriangleBytes)) return MODEL_LOAD_TOO_SHORT;
    model->triangles = allocZeroed<Md2Triangle>(model->numTriangles);
    if (model->triangles == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numTriangles; ++i) {
        int32_t vertex[3], texCoord[3];
        for (int k = 0; k < 3; ++k) vertex[k] = readUnsignedShort(data);
        for (int k = 0; k < 3; ++k) texCoord[k] = readUnsignedShort(data);
        // A rejected triangle is not stored: the record holds no index
        // outside its arrays (the rest stay 0, inside every allocation).
        for (int k = 0; k < 3; ++k) {
            if (vertex[k] >= model->numVertices || texCoord[k] >= model->numTexCoords)
                return MODEL_LOAD_BAD_INDEX;
        }
        Md2Triangle& t = model->triangles[i];
        for (int k = 0; k < 3; ++k) {
            t.vertexIndex[k] = vertex[k];
            t.texCoordIndex[k] = texCoord[k];
        }
    }
    return MODEL_LOAD_OK;
}

// The frames; a region frame outside them is reported with its own status
// (MD2_SECTION_REGION for the caller).
ModelLoadStatus readFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal,
                           int regionFrame) {
    if (model->numFrames < 1) return MODEL_LOAD_NO_FRAMES;
    if (model->numVertices < 0) return MODEL_LOAD_BAD_COUNT;
    if (!sectionFits(bytesRemaining(), model->numFrames, frameBytes(model, compressed)))
        return MODEL_LOAD_TOO_SHORT;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MODEL_LOAD_BAD_REGION_FRAME;
    model->frames = allocZeroed<Md2Frame>(model->numFrames);
    if (model->frames == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    const float normalSign = reverseNormal ? -1.0f : 1.0f;
    const int64_t entrySize = frameVertexBytes(compressed);
    for (int32_t f = 0; f < model->numFrames; ++f) {
        Md2Frame& frame = model->frames[f];
        vector3f scale, translate;
        scale.x = readFloat(data);
        scale.y = readFloat(data);
        scale.z = readFloat(data);
        translate.x = readFloat(data);
        translate.y = readFloat(data);
        translate.z = readFloat(data);
        readString(data, frame.name, 16);
        frame.vertices = allocZeroed<vector3f>(model->numVertices);
        frame.normals = allocZeroed<vector3f>(model->numVertices);
        if (frame.vertices == nullptr || frame.normals == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
        lanes4::f4 max = lanes4::f4splat(-65535.0f);
        lanes4::f4 min = lanes4::f4splat(65535.0f);
        // The vertex block lies inside the data (the whole section was
        // checked above): it is decoded straight from the bytes and the cursor
        // then moves past it.
        const uint8_t* entry = data + getPosition();
        for (int32_t v = 0; v < model->numVertices; ++v, entry += entrySize) {
            float X, Y, Z;
            if (compressed) {
                X = translate.x + scale.x * static_cast<float>(entry[0]);
                Y = translate.y + scale.y * static_cast<float>(entry[1]);
                Z = translate.z + scale.z * static_cast<float>(entry[2]);
            } else {
                X = loadLeFloat(entry);
                Y = loadLeFloat(entry + 4);
                Z = loadLeFloat(entry + 8);
            }
            vector3f& p = frame.vertices[v];
            p.x = X;
            p.y = Z;
            p.z = -Y;
            const int32_t index = entry[entrySize - 1];
            if (index >= kNumNormals) return MODEL_LOAD_BAD_INDEX;
            const float* n = aVertexMormals[index];
            vector3f& out = frame.normals[v];
            out.x = n[0];
            out.y = n[2];
            out.z = normalSign * n[1];
            box::foldPointFirst(min, max, lanes4::f4make(p.x, p.y, p.z, 0.0f));
        }
        setPosition(getPosition() + static_cast<int32_t>(static_cast<int64_t>(model->numVertices) * entrySize));
        frame.min = vector3f{lanes4::f4lane(min, 0), lanes4::f4lane(min, 1), lanes4::f4lane(min, 2)};
        frame.max = vector3f{lanes4::f4lane(max, 0), lanes4::f4lane(max, 1), lanes4::f4lane(max, 2)};
    }
    vector3fSet(&model->frames[regionFrame].max, &model->boundsMax);
    vector3fSet(&model->frames[regionFrame].min, &model->boundsMin);
    model->regionSize.x = model->boundsMax.x - model->boundsMin.x;
    model->regionSize.y = model->boundsMax.y - model->boundsMin.y;
    model->regionSize.z = model->boundsMax.z - model->boundsMin.z;
    return MODEL_LOAD_OK;
}

ModelLoadStatus buildTexCoordBuffer(Md2Model* model) {
    float* out = allocZeroed<float>(static_cast<int64_t>(model->numTriangles) * 6);
    if (out == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    std::free(model->triangleTexCoords);
    model->triangleTexCoords = out;
    for (int32_t i = 0; i < model->numTriangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Md2TexCoord& tc = model->texCoords[model->triangles[i].texCoordIndex[k]];
            out[6 * i + 2 * k] = tc.u;
            out[6 * i + 2 * k + 1] = tc.v;
        }
    }
    return MODEL_LOAD_OK;
}

// Records why and where the load stopped and returns the status.
ModelLoadStatus report(Md2Model* model, ModelLoadStatus status, Md2LoadSection section) {
    model->loadReport.status = status;
    model->loadReport.section = status == MODEL_LOAD_OK ? MD2_SECTION_NONE : section;
    return status;
}

// Takes count entries of entryBytes off *remaining; false when they do not
// fit.
bool take(int64_t* remaining, int64_t count, int64_t entryBytes) {
    if (!sectionFits(*remaining, count, entryBytes)) return false;
    *remaining -= count * entryBytes;
    return true;
}

// Every count is non-negative and every section fits in the bytes after the
// header, checked before anything is allocated or read.
ModelLoadStatus checkSections(Md2Model* model, int compressed, int32_t regionFrame, Md2LoadSection* at) {
    *at = MD2_SECTION_HEADER;
    if (model->numSkins < 0 || model->numVertices < 0 || model->numTexCoords < 0 ||
        model->numTriangles < 0 || model->numFrames < 0)
        return MODEL_LOAD_BAD_COUNT;
    int64_t remaining = bytesRemaining();
    *at = MD2_SECTION_SKINS;
    if (!take(&remaining, model->numSkins, kSkinBytes)) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_TEX_COORDS;
    if (!take(&remaining, model->numTexCoords, texCoordBytes(compressed))) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_TRIANGLES;
    if (!take(&remaining, model->numTriangles, kTriangleBytes)) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_FRAMES;
    if (model->numFrames == 0) return MODEL_LOAD_NO_FRAMES;
    if (!take(&remaining, model->numFrames, frameBytes(model, compressed))) return MODEL_LOAD_TOO_SHORT;
    *at = MD2_SECTION_REGION;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MODEL_LOAD_BAD_REGION_FRAME;
    return MODEL_LOAD_OK;
}

}  // namespace

extern "C" {

int loadMdHeader(Md2Model* model, const uint8_t* data) {
    if (model == nullptr || data == nullptr) return 0;
    int32_t* fields[] = {&model->skinWidth,       &model->skinHeight,      &model->frameSize,
                         &model->numSkins,        &model->numVertices,     &model->numTexCoords,
                         &model->numTriangles,    &model->numGlCommands,   &model->numFrames,
                         &model->offsetSkins,     &model->offsetTexCoords, &model->offsetTriangles,
                         &model->offsetFrames,    &model->offsetGlCommands, &model->offsetEnd};
    for (int32_t* field : fields) *field = readInt(data);
    return 1;
}

int loadMdSkin(Md2Model* model, const uint8_t* data) {
    if (model == nullptr || data == nullptr) return 0;
    return readSkins(model, data) == MODEL_LOAD_OK ? 1 : 0;
}

int loadMdTexCoord(Md2Model* model, const uint8_t* data, int compressed) {
    if (model == nullptr || data == nullptr) return 0;
    return readTexCoords(model, data, compressed) == MODEL_LOAD_OK ? 1 : 0;
}

int loadMdTriangles(Md2Model* model, const uint8_t* data) {
    if (model == nullptr || data == nullptr) return 0;
    return readTriangles(model, data) == MODEL_LOAD_OK ? 1 : 0;
}

int loadMdFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal,
                 int regionFrame) {
    if (model == nullptr || data == nullptr) return 0;
    return readFrames(model, data, compressed, reverseNormal, regionFrame) == MODEL_LOAD_OK ? 1 : 0;
}

int initMdTexCoordBuffer(Md2Model* model) {
    if (model == nullptr) return 0;
    return buildTexCoordBuffer(model) == MODEL_LOAD_OK ? 1 : 0;
}

ModelLoadStatus md2LoadModelData(Md2Model* model, const uint8_t* data, int32_t size,
                                 const Md2LoadOptions* options) {
    if (model == nullptr) return MODEL_LOAD_NULL_ARGUMENT;
    if (options == nullptr) return report(model, MODEL_LOAD_NULL_ARGUMENT, MD2_SECTION_HEADER);
    if (data == nullptr) size = 0;
    setDataSize(size);
    setPosition(0);
    if (bytesRemaining() < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->ident = readInt(data);
    if (model->ident != kMagic) return report(model, MODEL_LOAD_BAD_MAGIC, MD2_SECTION_HEADER);
    if (bytesRemaining() < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->version = readInt(data);
    if (model->version != kVersion) return report(model, MODEL_LOAD_BAD_VERSION, MD2_SECTION_HEADER);
    if (bytesRemaining() < kHeaderSize - 8) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    loadMdHeader(model, data);

    const int compressed = options->compressed != 0;
    Md2LoadSection at = MD2_SECTION_HEADER;
    ModelLoadStatus status = checkSections(model, compressed, options->regionFrame, &at);
    if (status != MODEL_LOAD_OK) return report(model, status, at);

    if ((status = readSkins(model, data)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_SKINS);
    if ((status = readTexCoords(model, data, compressed)) != MODEL_LOAD_OK)
        return report(model, status, MD2_SECTION_TEX_COORDS);
    if ((status = readTriangles(model, data)) != MODEL_LOAD_OK)
        return report(model, status, MD2_SECTION_TRIANGLES);
    status = readFrames(model, data, compressed, options->reverseNormal, options->regionFrame);
    if (status != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_FRAMES);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    model->currentVertices = allocZeroed<vector3f>(model->numVertices);
    model->currentNormals = allocZeroed<vector3f>(model->numVertices);
    if (model->currentVertices == nullptr || model->currentNormals == nullptr)
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    if ((status = buildTexCoordBuffer(model)) != MODEL_LOAD_OK)
        return report(model, status, MD2_SECTION_BUFFERS);
    model->shadowHeight = 0.5f;
    model->shadowColorScale = 0.8f;
    model->shadowAlphaScale = 1.0f;
    if (!initMdShadowColorBuffer(model, options->enableShadow))
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    return report(model, MODEL_LOAD_OK, MD2_SECTION_NONE);
}

const char* md2LoadSectionName(int32_t section) {
    switch (section) {
        case MD2_SECTION_NONE: return "none";
        case MD2_SECTION_HEADER: return "header";
        case MD2_SECTION_SKINS: return "skins";
        case MD2_SECTION_TEX_COORDS: return "texture coordinates";
        case MD2_SECTION_TRIANGLES: return "triangles";
        case MD2_SECTION_FRAMES: return "frames";
        case MD2_SECTION_REGION: return "region frame";
        case MD2_SECTION_BUFFERS: return "render buffers";
        default: return "unknown";
    }
}

}  // extern "C"
