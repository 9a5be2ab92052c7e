// SPDX-License-Identifier: Apache-2.0
// MD2 loading: header, skins, texture coordinates, triangles and frames, read
// back to back from byte 68 (the header's section offsets are not used), then
// the per-corner texture coordinates.
//
// Before anything is allocated from a count, the count is checked to be
// non-negative and its section to fit in the bytes that remain; every index a
// frame or triangle holds is checked while it is read, so the fills never test
// an index from the file.
#include <cstdlib>
#include <cstring>

#include "io/byte_reader.h"
#include "md2/md2_model.h"

namespace {

const int32_t kMagic = 0x32504449;  // "IDP2"
const int32_t kVersion = 8;
const int32_t kHeaderSize = 68;
const int32_t kNumNormals = 162;

// Zero-filled storage for count elements; never null for a count of 0, so that
// a present pointer always means "loaded".
template <typename T>
T* allocZeroed(int64_t count) {
    return static_cast<T*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(T)));
}

// A little-endian 32-bit float at p, assembled byte by byte.
inline float floatAt(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// True when count entries of entrySize bytes lie between the cursor and the
// end of the data (a negative count never does). Each load step checks its
// own section, so that none allocates from an unchecked count even when it is
// called on its own.
bool sectionFits(int64_t count, int64_t entrySize) {
    return count >= 0 && count <= bytesRemaining() / entrySize;
}

Md2LoadStatus readTriangles(Md2Model* model, const uint8_t* data) {
    if (!sectionFits(model->numTriangles, 12)) return MD2_LOAD_TOO_SHORT;
    model->triangles = allocZeroed<Md2Triangle>(model->numTriangles);
    if (model->triangles == nullptr) return MD2_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numTriangles; ++i) {
        int32_t vertex[3], texCoord[3];
        for (int k = 0; k < 3; ++k) vertex[k] = readUnsignedShort(data);
        for (int k = 0; k < 3; ++k) texCoord[k] = readUnsignedShort(data);
        // A rejected triangle is not stored: the record holds no index
        // outside its arrays (the rest stay 0, inside every allocation).
        for (int k = 0; k < 3; ++k) {
            if (vertex[k] >= model->numVertices || texCoord[k] >= model->numTexCoords)
                return MD2_LOAD_BAD_INDEX;
        }
        Md2Triangle& t = model->triangles[i];
        for (int k = 0; k < 3; ++k) {
            t.vertexIndex[k] = vertex[k];
            t.texCoordIndex[k] = texCoord[k];
        }
    }
    return MD2_LOAD_OK;
}

Md2LoadStatus readFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal,
                         int regionFrame) {
    if (model->numFrames < 1) return MD2_LOAD_NO_FRAMES;
    if (model->numVertices < 0) return MD2_LOAD_BAD_COUNT;
    if (!sectionFits(model->numFrames, 40 + static_cast<int64_t>(model->numVertices) * (compressed ? 4 : 13)))
        return MD2_LOAD_TOO_SHORT;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MD2_LOAD_BAD_REGION_FRAME;
    model->frames = allocZeroed<Md2Frame>(model->numFrames);
    if (model->frames == nullptr) return MD2_LOAD_OUT_OF_MEMORY;
    const float normalSign = reverseNormal ? -1.0f : 1.0f;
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
        if (frame.vertices == nullptr || frame.normals == nullptr) return MD2_LOAD_OUT_OF_MEMORY;
        vector3f max = {-65535.0f, -65535.0f, -65535.0f};
        vector3f min = {65535.0f, 65535.0f, 65535.0f};
        // The vertex block is decoded straight from the bytes once it is known
        // to lie inside the data; the cursor then moves past it.
        const int64_t entrySize = compressed ? 4 : 13;
        if (static_cast<int64_t>(model->numVertices) * entrySize > bytesRemaining())
            return MD2_LOAD_TOO_SHORT;
        const uint8_t* entry = data + getPosition();
        for (int32_t v = 0; v < model->numVertices; ++v, entry += entrySize) {
            float X, Y, Z;
            if (compressed) {
                X = translate.x + scale.x * static_cast<float>(entry[0]);
                Y = translate.y + scale.y * static_cast<float>(entry[1]);
                Z = translate.z + scale.z * static_cast<float>(entry[2]);
            } else {
                X = floatAt(entry);
                Y = floatAt(entry + 4);
                Z = floatAt(entry + 8);
            }
            vector3f& p = frame.vertices[v];
            p.x = X;
            p.y = Z;
            p.z = -Y;
            const int32_t index = entry[entrySize - 1];
            if (index >= kNumNormals) return MD2_LOAD_BAD_INDEX;
            const float* n = aVertexMormals[index];
            vector3f& out = frame.normals[v];
            out.x = n[0];
            out.y = n[2];
            out.z = normalSign * n[1];
            // A component replaces the maximum when greater, and the minimum
            // unless greater.
            if (p.x > max.x) max.x = p.x;
            if (!(p.x > min.x)) min.x = p.x;
            if (p.y > max.y) max.y = p.y;
            if (!(p.y > min.y)) min.y = p.y;
            if (p.z > max.z) max.z = p.z;
            if (!(p.z > min.z)) min.z = p.z;
        }
        setPosition(getPosition() + static_cast<int32_t>(static_cast<int64_t>(model->numVertices) * entrySize));
        vector3fSet(&min, &frame.min);
        vector3fSet(&max, &frame.max);
    }
    vector3fSet(&model->frames[regionFrame].max, &model->boundsMax);
    vector3fSet(&model->frames[regionFrame].min, &model->boundsMin);
    model->regionSize.x = model->boundsMax.x - model->boundsMin.x;
    model->regionSize.y = model->boundsMax.y - model->boundsMin.y;
    model->regionSize.z = model->boundsMax.z - model->boundsMin.z;
    return MD2_LOAD_OK;
}

// Takes count entries of entrySize bytes off *remaining; false when they do
// not fit. Division form, so no product can overflow.
bool fits(int64_t* remaining, int64_t count, int64_t entrySize) {
    if (count > *remaining / entrySize) return false;
    *remaining -= count * entrySize;
    return true;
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
    if (model == nullptr || data == nullptr || !sectionFits(model->numSkins, 64)) return 0;
    model->skins = allocZeroed<char>(static_cast<int64_t>(model->numSkins) * 65);
    if (model->skins == nullptr) return 0;
    for (int32_t i = 0; i < model->numSkins; ++i) readString(data, model->skins + 65 * i, 64);
    return 1;
}

int loadMdTexCoord(Md2Model* model, const uint8_t* data, int compressed) {
    if (model == nullptr || data == nullptr || !sectionFits(model->numTexCoords, compressed ? 4 : 8))
        return 0;
    model->texCoords = allocZeroed<Md2TexCoord>(model->numTexCoords);
    if (model->texCoords == nullptr) return 0;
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
    return 1;
}

int loadMdTriangles(Md2Model* model, const uint8_t* data) {
    if (model == nullptr || data == nullptr) return 0;
    return readTriangles(model, data) == MD2_LOAD_OK ? 1 : 0;
}

int loadMdFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal,
                 int regionFrame) {
    if (model == nullptr || data == nullptr) return 0;
    return readFrames(model, data, compressed, reverseNormal, regionFrame) == MD2_LOAD_OK ? 1 : 0;
}

int initMdTexCoordBuffer(Md2Model* model) {
    if (model == nullptr) return 0;
    float* out = allocZeroed<float>(static_cast<int64_t>(model->numTriangles) * 6);
    if (out == nullptr) return 0;
    std::free(model->triangleTexCoords);
    model->triangleTexCoords = out;
    for (int32_t i = 0; i < model->numTriangles; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Md2TexCoord& tc = model->texCoords[model->triangles[i].texCoordIndex[k]];
            out[6 * i + 2 * k] = tc.u;
            out[6 * i + 2 * k + 1] = tc.v;
        }
    }
    return 1;
}

Md2LoadStatus md2LoadModelData(Md2Model* model, const uint8_t* data, int32_t size,
                               const Md2LoadOptions* options) {
    if (model == nullptr || options == nullptr) return MD2_LOAD_OUT_OF_MEMORY;
    if (data == nullptr) size = 0;
    setDataSize(size);
    setPosition(0);
    if (bytesRemaining() < 4) return MD2_LOAD_TOO_SHORT;
    model->ident = readInt(data);
    if (model->ident != kMagic) return MD2_LOAD_BAD_MAGIC;
    if (bytesRemaining() < 4) return MD2_LOAD_TOO_SHORT;
    model->version = readInt(data);
    if (model->version != kVersion) return MD2_LOAD_BAD_VERSION;
    if (bytesRemaining() < kHeaderSize - 8) return MD2_LOAD_TOO_SHORT;
    loadMdHeader(model, data);

    if (model->numSkins < 0 || model->numVertices < 0 || model->numTexCoords < 0 ||
        model->numTriangles < 0 || model->numFrames < 0)
        return MD2_LOAD_BAD_COUNT;
    const int compressed = options->compressed != 0;
    int64_t remaining = bytesRemaining();
    if (!fits(&remaining, model->numSkins, 64) ||
        !fits(&remaining, model->numTexCoords, compressed ? 4 : 8) ||
        !fits(&remaining, model->numTriangles, 12))
        return MD2_LOAD_TOO_SHORT;
    if (model->numFrames == 0) return MD2_LOAD_NO_FRAMES;
    if (!fits(&remaining, model->numFrames,
              40 + static_cast<int64_t>(model->numVertices) * (compressed ? 4 : 13)))
        return MD2_LOAD_TOO_SHORT;
    if (options->regionFrame < 0 || options->regionFrame >= model->numFrames)
        return MD2_LOAD_BAD_REGION_FRAME;

    if (!loadMdSkin(model, data) || !loadMdTexCoord(model, data, compressed))
        return MD2_LOAD_OUT_OF_MEMORY;
    Md2LoadStatus status = readTriangles(model, data);
    if (status != MD2_LOAD_OK) return status;
    status = readFrames(model, data, compressed, options->reverseNormal, options->regionFrame);
    if (status != MD2_LOAD_OK) return status;

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    model->currentVertices = allocZeroed<vector3f>(model->numVertices);
    model->currentNormals = allocZeroed<vector3f>(model->numVertices);
    if (model->currentVertices == nullptr || model->currentNormals == nullptr)
        return MD2_LOAD_OUT_OF_MEMORY;
    if (!initMdTexCoordBuffer(model)) return MD2_LOAD_OUT_OF_MEMORY;
    model->shadowHeight = 0.5f;
    model->shadowColorScale = 0.8f;
    model->shadowAlphaScale = 1.0f;
    if (!initMdShadowColorBuffer(model, options->enableShadow)) return MD2_LOAD_OUT_OF_MEMORY;
    // Every section was checked to fit, so nothing can have overrun.
    return readOverrun() ? MD2_LOAD_TOO_SHORT : MD2_LOAD_OK;
}

const char* md2LoadStatusName(Md2LoadStatus status) {
    switch (status) {
        case MD2_LOAD_OK: return "ok";
        case MD2_LOAD_TOO_SHORT: return "too short";
        case MD2_LOAD_BAD_MAGIC: return "bad magic";
        case MD2_LOAD_BAD_VERSION: return "bad version";
        case MD2_LOAD_BAD_COUNT: return "bad count";
        case MD2_LOAD_BAD_INDEX: return "bad index";
        case MD2_LOAD_NO_FRAMES: return "no frames";
        case MD2_LOAD_BAD_REGION_FRAME: return "bad region frame";
        case MD2_LOAD_OUT_OF_MEMORY: return "out of memory";
    }
    return "unknown";
}

}  // extern "C"
