// SPDX-License-Identifier: Apache-2.0
// MD2 loader: turns the bytes of an MD2 file into an Md2Model record.
//
// md2LoadModelData() is the whole load without a JVM: the caller makes
// the record zero-filled (md2NewModel) and keeps ownership; whatever the result, the record
// is freed with md2ReleaseModelData() (md2_model.h), which copes with a
// partial record.
//
// Section order: each section is read at the header's offset when the
// offsets describe the sections (inside the data, after the header, with room
// for their counts, none overlapping another), whatever their order; else the
// sections are read back to back from byte 68 (skins, texture coordinates,
// triangles, frames), which is where files in the usual order keep them.
//
// Bad input: every read is bounded by the data size. Before anything is
// allocated or read from a section, every count is checked to be
// non-negative and every section to fit in the bytes that remain; every
// index a triangle or a frame holds is checked while it is read, so that the
// fills never test an index from the file. A file without frames and a region
// frame outside the frames are rejected too.
//
// Why and where a load stopped: the result, and the record's loadReport
// (io/load_status.h), whose section is an Md2LoadSection.
#ifndef MODEL_MD2_LOADER_H
#define MODEL_MD2_LOADER_H

#include <cstdint>

#include "io/byte_reader.h"
#include "io/load_status.h"
#include "md2/md2_model.h"
#include "fixed_interface.h"

extern "C" {

// The part of the file (or of the load) where a load stopped: each section's
// enumerator, number and name, in one table (the enum and md2LoadSectionName are
// made from it).
#define MD2_LOAD_SECTIONS(X)                                                                              \
    X(MD2_SECTION_NONE, 0, "none") /* the load succeeded */                                               \
    X(MD2_SECTION_HEADER, 1, "header") /* magic, version, the fifteen header integers and their counts */ \
    X(MD2_SECTION_SKINS, 2, "skins")                                                                      \
    X(MD2_SECTION_TEX_COORDS, 3, "texture coordinates") /* texture coordinates */                         \
    X(MD2_SECTION_TRIANGLES, 4, "triangles")                                                              \
    X(MD2_SECTION_FRAMES, 5, "frames")                                                                    \
    X(MD2_SECTION_REGION, 6, "region frame") /* the region frame chosen by the options */                 \
    X(MD2_SECTION_BUFFERS, 7,                                                                             \
      "render buffers") /* the current-frame arrays, per-corner texture coordinates, shadow colours */

enum Md2LoadSection : int32_t {
#define MODEL_SECTION_ENUMERATOR(name, number, text) name = number,
    MD2_LOAD_SECTIONS(MODEL_SECTION_ENUMERATOR)
#undef MODEL_SECTION_ENUMERATOR
};

// Options of a load, as Java's Config gives them.
struct Md2LoadOptions {
    int32_t compressed;  // non-zero: standard variant; zero: float variant
    int32_t reverseNormal;  // non-zero: normals stored as (nx, nz, -ny)
    int32_t enableShadow;  // non-zero: build the shadow colours
    int32_t regionFrame;  // frame whose box gives the bounds and regionSize
    // Where the record's arrays come from (null: malloc); the record is then
    // released with the same (md2ReleaseModelData).
    const ModelAllocator* allocator = nullptr;
};

// Fills a zero-filled record from size bytes at data and returns a
// ModelLoadStatus, which model->loadReport repeats with the section where
// the load stopped (a null record or options: MODEL_LOAD_NULL_ARGUMENT, and
// no report). On rejection the record keeps what was read and allocated so
// far (release it with md2ReleaseModelData). The byte reader's cursor is used
// (one load per thread at a time).
ModelLoadStatus md2LoadModelData(Md2Model* model, const uint8_t* data, int32_t size, const Md2LoadOptions* options);
// The same load through a reader of the caller's over the whole file
// (byteReader::over), which it leaves where the load stopped;
// md2LoadModelData loads through its own and then stores it as the thread's
// reader (io/byte_reader.h), where the load leaves the exported functions'
// cursor. A null reader gives MODEL_LOAD_NULL_ARGUMENT.
ModelLoadStatus md2LoadModelFrom(Md2Model* model, ByteReader* reader, const Md2LoadOptions* options);
// A short English name of a section, e.g. "frames"; "unknown" for any other
// number.
const char* md2LoadSectionName(int32_t section);

// Load steps. They read at the byte reader's cursor and return 1, or 0 when
// the record or the byte pointer is null, memory runs out or the data are
// rejected (a section longer than the bytes left or with a negative count, bad
// index, normal index, region frame). Each checks its own section before it
// allocates; a rejected triangle is not stored.
MODEL_FIXED int loadMdHeader(Md2Model* model, const uint8_t* data);
MODEL_FIXED int loadMdSkin(Md2Model* model, const uint8_t* data);
MODEL_FIXED int loadMdTexCoord(Md2Model* model, const uint8_t* data, int compressed);
MODEL_FIXED int loadMdTriangles(Md2Model* model, const uint8_t* data);
MODEL_FIXED int loadMdFrames(Md2Model* model, const uint8_t* data, int compressed, int reverseNormal, int regionFrame);
MODEL_FIXED int initMdTexCoordBuffer(Md2Model* model);

}  // extern "C"

#endif
