// SPDX-License-Identifier: Apache-2.0
// MD2 loading: header, skins, texture coordinates, triangles and frames, each
// at the header's offset when the offsets describe the sections, else back to
// back from byte 68; then the per-corner texture coordinates (see
// md2/loader.h). Each frame's vertices are decoded by md2/frame_decode.h.
//
// Each section reader reads through the ByteReader it is given and returns a
// ModelLoadStatus; the exported load steps run them on the thread's reader
// and answer 1 or 0.
#include "md2/loader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "io/byte_reader.h"
#include "io/little_endian.h"
#include "io/zeroed.h"
#include "md2/frame_decode.h"

namespace {

const int32_t kMagic = 0x32504449;  // "IDP2"
const int32_t kVersion = 8;
const int32_t kHeaderSize = 68;
const int64_t kSkinBytes = 64;
const int64_t kTriangleBytes = 12;
const int64_t kFrameHeaderBytes = kMd2FrameHeaderBytes;

inline int64_t texCoordBytes(int compressed) { return compressed ? 4 : 8; }
inline int64_t frameVertexBytes(int compressed) { return compressed ? 4 : 13; }
inline int64_t frameBytes(const Md2Model* model, int compressed) {
    return kFrameHeaderBytes + static_cast<int64_t>(model->numVertices) * frameVertexBytes(compressed);
}

ModelLoadStatus readSkins(Md2Model* model, ByteReader& r, const ModelAllocator* from) {
    if (!sectionFits(byteReader::remaining(r), model->numSkins, kSkinBytes)) return MODEL_LOAD_TOO_SHORT;
    model->skins = allocZeroed<char>(static_cast<int64_t>(model->numSkins) * 65, from);
    if (model->skins == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    for (int32_t i = 0; i < model->numSkins; ++i) byteReader::text(r, model->skins + 65 * i, 64);
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTexCoords(Md2Model* model, ByteReader& r, int compressed, const ModelAllocator* from) {
    if (!sectionFits(byteReader::remaining(r), model->numTexCoords, texCoordBytes(compressed)))
        return MODEL_LOAD_TOO_SHORT;
    model->texCoords = allocUninitialized<Md2TexCoord>(model->numTexCoords, from);
    if (model->texCoords == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    // The section fits: decoded straight from the bytes, then the cursor
    // moves past it.
    const uint8_t* p = r.data + r.position;
    const float width = static_cast<float>(model->skinWidth), height = static_cast<float>(model->skinHeight);
    for (int32_t i = 0; i < model->numTexCoords; ++i) {
        Md2TexCoord& tc = model->texCoords[i];
        if (compressed) {
            const int16_t s = static_cast<int16_t>(loadLe16(p + 4 * i));
            const int16_t t = static_cast<int16_t>(loadLe16(p + 4 * i + 2));
            // A skin size of 0 (a file without a skin image) gives 0 on
            // that axis, never the infinity or NaN of a division by 0.
            tc.u = width != 0.0f ? static_cast<float>(s) / width : 0.0f;
            tc.v = height != 0.0f ? static_cast<float>(t) / height : 0.0f;
        } else {
            tc.u = loadLeFloat(p + 8 * i);
            tc.v = loadLeFloat(p + 8 * i + 4);
        }
    }
    r.position += static_cast<int32_t>(model->numTexCoords * texCoordBytes(compressed));
    return MODEL_LOAD_OK;
}

ModelLoadStatus readTriangles(Md2Model* model, ByteReader& r, const ModelAllocator* from) {
    if (!sectionFits(byteReader::remaining(r), model->numTriangles, kTriangleBytes)) return MODEL_LOAD_TOO_SHORT;
    model->triangles = allocZeroed<Md2Triangle>(model->numTriangles, from);
    if (model->triangles == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    // The section fits: decoded straight from the bytes, then the cursor
    // moves past it (also when a triangle is rejected: the load stops then).
    const uint8_t* p = r.data + r.position;
    r.position += static_cast<int32_t>(model->numTriangles * kTriangleBytes);
    for (int32_t i = 0; i < model->numTriangles; ++i, p += kTriangleBytes) {
        int32_t vertex[3], texCoord[3];
        for (int k = 0; k < 3; ++k) vertex[k] = loadLe16(p + 2 * k);
        for (int k = 0; k < 3; ++k) texCoord[k] = loadLe16(p + 6 + 2 * k);
        // A rejected triangle is not stored: the record holds no index
        // outside its arrays (the rest stay 0, inside every allocation).
        for (int k = 0; k < 3; ++k) {
            if (vertex[k] >= model->numVertices || texCoord[k] >= model->numTexCoords) return MODEL_LOAD_BAD_INDEX;
        }
        Md2Triangle& t = model->triangles[i];
        for (int k = 0; k < 3; ++k) {
            t.vertexIndex[k] = vertex[k];
            t.texCoordIndex[k] = texCoord[k];
        }
    }
    return MODEL_LOAD_OK;
}

// The frames, all decoded into one block (frameData) that nothing zero-fills:
// every float of it is written below. A region frame outside the frames is
// reported with its own status (MD2_SECTION_REGION for the caller).
ModelLoadStatus readFrames(Md2Model* model, ByteReader& r, int compressed, int reverseNormal, int regionFrame,
                           const ModelAllocator* from) {
    if (model->numFrames < 1) return MODEL_LOAD_NO_FRAMES;
    if (model->numVertices < 0) return MODEL_LOAD_BAD_COUNT;
    if (!sectionFits(byteReader::remaining(r), model->numFrames, frameBytes(model, compressed)))
        return MODEL_LOAD_TOO_SHORT;
    if (regionFrame < 0 || regionFrame >= model->numFrames) return MODEL_LOAD_BAD_REGION_FRAME;
    // The section fits in the data, so numFrames * numVertices is below 2^31
    // and the block at most six times the data size.
    const int64_t perFrame = 6 * static_cast<int64_t>(model->numVertices);
    const int64_t floats = perFrame * model->numFrames + 4;
    model->frames = allocZeroed<Md2Frame>(model->numFrames, from);
    if (model->frames == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    float* block = allocUninitialized<float>(floats, from);
    if (block == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    model->frameData = block;
    block[floats - 4] = block[floats - 3] = block[floats - 2] = block[floats - 1] = 0.0f;
    lanes4::f4 table[256];
    md2NormalTable(reverseNormal, table);
    const uint8_t* const start = r.data + r.position;
    const uint8_t* p = start;
    const int64_t entryBytes = frameVertexBytes(compressed);
    const Md2StandardDecode decodeStandard = md2StandardDecoder();
    for (int32_t f = 0; f < model->numFrames; ++f) {
        Md2Frame& frame = model->frames[f];
        lanes4::f4 low, high;
        float header[6];
        p = md2FrameHeader(p, frame.name, header);
        float* vo = block + perFrame * f;
        float* no = vo + 3 * static_cast<int64_t>(model->numVertices);
        frame.vertices = reinterpret_cast<vector3f*>(vo);
        frame.normals = reinterpret_cast<vector3f*>(no);
        const bool ok = compressed ? decodeStandard(p, model->numVertices, header, table, vo, no, &low, &high)
                                   : md2DecodeFloatFrame(p, model->numVertices, table, vo, no, &low, &high);
        if (!ok) {
            // This frame and the rest of the block are not all written: no
            // frame points there, so that no call can read it (the decoded
            // frames before it stay).
            for (int32_t g = f; g < model->numFrames; ++g)
                model->frames[g].vertices = model->frames[g].normals = nullptr;
            return MODEL_LOAD_BAD_INDEX;
        }
        p += static_cast<int64_t>(model->numVertices) * entryBytes;
        frame.min = vector3f{lanes4::f4lane(low, 0), lanes4::f4lane(low, 1), lanes4::f4lane(low, 2)};
        frame.max = vector3f{lanes4::f4lane(high, 0), lanes4::f4lane(high, 1), lanes4::f4lane(high, 2)};
    }
    r.position += static_cast<int32_t>(p - start);
    vector3fSet(&model->frames[regionFrame].max, &model->boundsMax);
    vector3fSet(&model->frames[regionFrame].min, &model->boundsMin);
    model->regionSize.x = model->boundsMax.x - model->boundsMin.x;
    model->regionSize.y = model->boundsMax.y - model->boundsMin.y;
    model->regionSize.z = model->boundsMax.z - model->boundsMin.z;
    return MODEL_LOAD_OK;
}

ModelLoadStatus buildTexCoordBuffer(Md2Model* model, const ModelAllocator* from) {
    // Every float is written below.
    float* out = allocUninitialized<float>(static_cast<int64_t>(model->numTriangles) * 6, from);
    if (out == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    releaseBlock(model->triangleTexCoords, from);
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
// header, read back to back, checked before anything is allocated or read.
ModelLoadStatus checkSections(const Md2Model* model, const ByteReader& r, int compressed, int32_t regionFrame,
                              Md2LoadSection* at) {
    *at = MD2_SECTION_HEADER;
    if (model->numSkins < 0 || model->numVertices < 0 || model->numTexCoords < 0 || model->numTriangles < 0 ||
        model->numFrames < 0)
        return MODEL_LOAD_BAD_COUNT;
    int64_t remaining = byteReader::remaining(r);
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

// The four sections the loader reads, in file order as usual: skins, texture
// coordinates, triangles, frames.
struct SectionSpans {
    int64_t start[4];
    int64_t bytes[4];
};

// True when the header's offsets describe the four sections: each one that
// holds entries lies after the header and inside the data, with room for its
// count, and no two of them overlap (the GL commands, which are not read, are
// not looked at). Such a file's sections are read at their offsets, in
// whatever order the file holds them; any other file is read back to back
// from the header's end, as files in the usual order lie. A file in the usual
// order reads the same bytes either way.
bool offsetsDescribeSections(const Md2Model* m, int32_t size, int compressed, SectionSpans* spans) {
    const int64_t counts[4] = {m->numSkins, m->numTexCoords, m->numTriangles, m->numFrames};
    const int64_t entryBytes[4] = {kSkinBytes, texCoordBytes(compressed), kTriangleBytes, frameBytes(m, compressed)};
    const int64_t offsets[4] = {m->offsetSkins, m->offsetTexCoords, m->offsetTriangles, m->offsetFrames};
    if (m->numFrames < 1 || m->numVertices < 0) return false;
    for (int s = 0; s < 4; ++s) {
        if (counts[s] < 0) return false;
        spans->start[s] = offsets[s];
        spans->bytes[s] = 0;
        if (counts[s] == 0) continue;
        if (offsets[s] < kHeaderSize || offsets[s] > size) return false;
        if (!sectionFits(size - offsets[s], counts[s], entryBytes[s])) return false;
        spans->bytes[s] = counts[s] * entryBytes[s];
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            if (spans->bytes[a] == 0 || spans->bytes[b] == 0) continue;
            const bool apart = spans->start[a] + spans->bytes[a] <= spans->start[b] ||
                               spans->start[b] + spans->bytes[b] <= spans->start[a];
            if (!apart) return false;
        }
    return true;
}

// The fifteen header integers after the version, in file order.
void readHeaderFields(Md2Model* model, ByteReader& r) {
    int32_t* fields[] = {&model->skinWidth,    &model->skinHeight,       &model->frameSize,
                         &model->numSkins,     &model->numVertices,      &model->numTexCoords,
                         &model->numTriangles, &model->numGlCommands,    &model->numFrames,
                         &model->offsetSkins,  &model->offsetTexCoords,  &model->offsetTriangles,
                         &model->offsetFrames, &model->offsetGlCommands, &model->offsetEnd};
    for (int32_t* field : fields) *field = byteReader::i32(r);
}

// A load step on its own, at the thread's reader (the exported functions'):
// 1 when the section was read, 0 without a record or data or when the
// section was rejected.
template <typename Read>
int onThreadReader(Md2Model* model, const uint8_t* data, Read read) {
    if (model == nullptr || data == nullptr) return 0;
    ByteReader r = byteReader::threadReader(data);
    const ModelLoadStatus status = read(r);
    byteReader::setThreadReader(r);
    return status == MODEL_LOAD_OK ? 1 : 0;
}

}  // namespace

extern "C" {

int loadMdHeader(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) {
        readHeaderFields(model, r);
        return MODEL_LOAD_OK;
    });
}

int loadMdSkin(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) { return readSkins(model, r, nullptr); });
}

int loadMdTexCoord(Md2Model* model, const uint8_t* data, int compressed) {
    return onThreadReader(model, data, [=](ByteReader& r) { return readTexCoords(model, r, compressed, nullptr); });
}

int loadMdTriangles(Md2Model* model, const uint8_t* data) {
    return onThreadReader(model, data, [model](ByteReader& r) { return readTriangles(model, r, nullptr); });
}

int loadMdFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal, int regionFrame) {
    return onThreadReader(model, data, [=](ByteReader& r) {
        return readFrames(model, r, compressed, reverseNormal, regionFrame, nullptr);
    });
}

int initMdTexCoordBuffer(Md2Model* model) {
    if (model == nullptr) return 0;
    return buildTexCoordBuffer(model, nullptr) == MODEL_LOAD_OK ? 1 : 0;
}

ModelLoadStatus md2LoadModelData(Md2Model* model, const uint8_t* data, int32_t size, const Md2LoadOptions* options) {
    if (model == nullptr) return MODEL_LOAD_NULL_ARGUMENT;
    if (options == nullptr) return report(model, MODEL_LOAD_NULL_ARGUMENT, MD2_SECTION_HEADER);
    ByteReader r = byteReader::over(data, data == nullptr ? 0 : size);
    const ModelLoadStatus status = md2LoadModelFrom(model, &r, options);
    byteReader::setThreadReader(r);
    return status;
}

ModelLoadStatus md2LoadModelFrom(Md2Model* model, ByteReader* reader, const Md2LoadOptions* options) {
    if (model == nullptr) return MODEL_LOAD_NULL_ARGUMENT;
    if (options == nullptr || reader == nullptr) return report(model, MODEL_LOAD_NULL_ARGUMENT, MD2_SECTION_HEADER);
    ByteReader& r = *reader;
    if (r.data == nullptr) r.size = 0;
    if (byteReader::remaining(r) < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->ident = byteReader::i32(r);
    if (model->ident != kMagic) return report(model, MODEL_LOAD_BAD_MAGIC, MD2_SECTION_HEADER);
    if (byteReader::remaining(r) < 4) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    model->version = byteReader::i32(r);
    if (model->version != kVersion) return report(model, MODEL_LOAD_BAD_VERSION, MD2_SECTION_HEADER);
    if (byteReader::remaining(r) < kHeaderSize - 8) return report(model, MODEL_LOAD_TOO_SHORT, MD2_SECTION_HEADER);
    readHeaderFields(model, r);

    const int compressed = options->compressed != 0;
    const ModelAllocator* from = options->allocator;
    Md2LoadSection at = MD2_SECTION_HEADER;
    ModelLoadStatus status = MODEL_LOAD_OK;
    SectionSpans spans;
    // Offsets are relative to the start of the data, where the header is.
    const bool atOffsets = r.position == kHeaderSize && offsetsDescribeSections(model, r.size, compressed, &spans);
    if (atOffsets) {
        if (options->regionFrame < 0 || options->regionFrame >= model->numFrames)
            return report(model, MODEL_LOAD_BAD_REGION_FRAME, MD2_SECTION_REGION);
    } else if ((status = checkSections(model, r, compressed, options->regionFrame, &at)) != MODEL_LOAD_OK) {
        return report(model, status, at);
    }
    // Before each section: its offset, or (back to back) where the last one ended.
    auto seek = [&](int section) {
        if (atOffsets) r.position = static_cast<int32_t>(spans.start[section]);
    };

    seek(0);
    if ((status = readSkins(model, r, from)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_SKINS);
    seek(1);
    if ((status = readTexCoords(model, r, compressed, from)) != MODEL_LOAD_OK)
        return report(model, status, MD2_SECTION_TEX_COORDS);
    seek(2);
    if ((status = readTriangles(model, r, from)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_TRIANGLES);
    seek(3);
    status = readFrames(model, r, compressed, options->reverseNormal, options->regionFrame, from);
    if (status != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_FRAMES);

    model->dirtFlag = 1;
    model->boundsDirtFlag = 1;
    // One element more than numVertices: the fills read each row as four
    // floats, the last one included.
    model->currentVertices = allocZeroed<vector3f>(static_cast<int64_t>(model->numVertices) + 1, from);
    model->currentNormals = allocZeroed<vector3f>(static_cast<int64_t>(model->numVertices) + 1, from);
    if (model->currentVertices == nullptr || model->currentNormals == nullptr)
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    if ((status = buildTexCoordBuffer(model, from)) != MODEL_LOAD_OK) return report(model, status, MD2_SECTION_BUFFERS);
    model->shadowHeight = 0.5f;
    model->shadowColorScale = 0.8f;
    model->shadowAlphaScale = 1.0f;
    if (!md2BuildShadowColors(model, options->enableShadow, from))
        return report(model, MODEL_LOAD_OUT_OF_MEMORY, MD2_SECTION_BUFFERS);
    return report(model, MODEL_LOAD_OK, MD2_SECTION_NONE);
}

const char* md2LoadSectionName(int32_t section) {
    // No default, so -Wswitch flags any enumerator without a case.
    switch (static_cast<Md2LoadSection>(section)) {
#define MODEL_SECTION_NAME(name, number, text) \
    case name: return text;
        MD2_LOAD_SECTIONS(MODEL_SECTION_NAME)
#undef MODEL_SECTION_NAME
    }
    return "unknown";
}

}  // extern "C"
