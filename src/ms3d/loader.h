// SPDX-License-Identifier: Apache-2.0
// MS3D loader: turns the bytes of an MS3D file into an Ms3dModel record.
//
// ms3dLoadModelData() is the whole load without a JVM: the caller makes
// the record zero-filled (ms3dNewModel) and keeps ownership; whatever the
// result, the record is freed with ms3dReleaseModelData() (ms3d_model.h), which copes with a partial
// record.
//
// Bad input: every read is bounded by the data size. A cut-short required
// part (header to the end of the joints), a count that cannot fit in the
// bytes left, or a triangle vertex index / group triangle index outside its
// array rejects the file. An optional section (comments, vertex, joint and
// model extras) that is cut short or holds an impossible length is dropped
// together with the sections after it, and the load succeeds. Joint indices
// of the vertices and group material indices are kept as read; their users
// check them.
//
// Why and where a load stopped: the result, and the record's loadReport
// (io/load_status.h), whose section is an Ms3dLoadSection.
#ifndef MODEL_MS3D_LOADER_H
#define MODEL_MS3D_LOADER_H

#include <cstdint>

#include "io/byte_reader.h"
#include "io/load_status.h"
#include "ms3d/ms3d_model.h"
#include "fixed_interface.h"

extern "C" {

// The part of the file (or of the load) where a load stopped: each section's
// enumerator, number and name, in one table (the enum and ms3dLoadSectionName are
// made from it).
#define MS3D_LOAD_SECTIONS(X)                                                                                 \
    X(MS3D_SECTION_NONE, 0, "none") /* the load succeeded */                                                  \
    X(MS3D_SECTION_HEADER, 1, "header") /* id and version */                                                  \
    X(MS3D_SECTION_VERTICES, 2, "vertices")                                                                   \
    X(MS3D_SECTION_TRIANGLES, 3, "triangles") /* also a triangle's vertex index outside the vertices */       \
    X(MS3D_SECTION_GROUPS, 4, "groups") /* also a group's triangle index outside the triangles */             \
    X(MS3D_SECTION_MATERIALS, 5, "materials")                                                                 \
    X(MS3D_SECTION_KEYFRAME_HEADER, 6, "keyframe header") /* frames per second, current time, total frames */ \
    X(MS3D_SECTION_JOINTS, 7, "joints")                                                                       \
    X(MS3D_SECTION_COMMENTS, 8, "comments") /* only for memory running out: a broken one is dropped */        \
    X(MS3D_SECTION_BUFFERS, 9, "render buffers") /* skinned positions, texture coordinates, shadow buffers */

enum Ms3dLoadSection : int32_t {
#define MODEL_SECTION_ENUMERATOR(name, number, text) name = number,
    MS3D_LOAD_SECTIONS(MODEL_SECTION_ENUMERATOR)
#undef MODEL_SECTION_ENUMERATOR
};

// Options of a load, as Java passes them.
struct Ms3dLoadOptions {
    int32_t length;  // valid bytes: the optional sections are entered only while
                     // the cursor is below it (0 or less skips them all); it never
                     // lets a read pass the data size
    int32_t enableShadow;  // non-zero: create the shadow buffers
    // Where the record's arrays come from (null: malloc); the record is then
    // released with the same (ms3dReleaseModelData).
    const ModelAllocator* allocator = nullptr;
};

// Parses size bytes at data into model (zero-filled, owned by the caller) and
// returns a ModelLoadStatus, which model->loadReport repeats with the section
// where the load stopped (a null record: MODEL_LOAD_NULL_ARGUMENT, and no
// report). On MODEL_LOAD_OK the model is complete (dirt flags set, bounds
// seeded, skinnedVertices and texCoords allocated).
ModelLoadStatus ms3dLoadModelData(Ms3dModel* model, const uint8_t* data, int32_t size, const Ms3dLoadOptions* options);
// The same load through a reader of the caller's (byteReader::over), which
// it leaves where the load stopped; ms3dLoadModelData loads through its own
// and then stores it as the thread's reader (io/byte_reader.h), where the
// load leaves the exported functions' cursor. A null reader gives
// MODEL_LOAD_NULL_ARGUMENT; a reader without data reads nothing.
ModelLoadStatus ms3dLoadModelFrom(Ms3dModel* model, ByteReader* reader, const Ms3dLoadOptions* options);
// A short English name of a section, e.g. "joints"; "unknown" for any other
// number.
const char* ms3dLoadSectionName(int32_t section);

// The load steps, in file order. Each reads at the thread's cursor of the
// exported byte reader functions (the caller has called setDataSize and
// positioned it) and returns 1, or 0 without
// doing anything when model or data is null. A step that meets the end of the
// data leaves the reader's overrun mark set (readOverrun()); an allocation that
// fails leaves the array absent with its count.
MODEL_FIXED int loadMsVertex(Ms3dModel* model, const uint8_t* data);
MODEL_FIXED int loadMsTriangle(Ms3dModel* model, const uint8_t* data);
MODEL_FIXED int loadMsGroup(Ms3dModel* model, const uint8_t* data);
MODEL_FIXED int loadMsMaterial(Ms3dModel* model, const uint8_t* data);
MODEL_FIXED int loadMsJoint(Ms3dModel* model, const uint8_t* data);
// The optional sections, each entered only while the cursor is below length
// and while no earlier read overran. A section that is cut short, or holds a
// negative comment length or a count that cannot fit, is dropped (the comments
// read so far are freed) and the overrun mark is set, which also drops every
// later section.
MODEL_FIXED int loadMsComment(Ms3dModel* model, const uint8_t* data, int32_t length);
MODEL_FIXED int loadMsExtra(Ms3dModel* model, const uint8_t* data, int32_t length);
// Builds each group's texCoords and, with enableShadow, its zero-filled shadow
// buffers, and sets the shadow factors. Triangle indices outside the model
// give zero texture coordinates. Returns 1, or 0 when model is null.
MODEL_FIXED int initMsBuffer(Ms3dModel* model, int enableShadow);
// Appends name (cut to 128 characters) to model->textures unless it is null,
// empty or already listed.
MODEL_FIXED void checkAddTexture(Ms3dModel* model, const char* name);

}  // extern "C"

#endif
