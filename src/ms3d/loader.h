// SPDX-License-Identifier: Apache-2.0
// MS3D loader: turns the bytes of an MS3D file into an Ms3dModel record.
//
// ms3dParse() is the whole load without a JVM: the caller allocates the record
// zero-filled (calloc) and keeps ownership; whatever the result, the record is
// freed with ms3dFreeModel() (queries.h), which copes with a partial record.
//
// Bad input: every read is bounded by dataSize. A cut-short required part
// (header to the end of the joints), a count that cannot fit in the bytes
// left, or a triangle vertex index / group triangle index outside its array
// rejects the file. An optional section (comments, vertex, joint and model
// extras) that is cut short or holds an impossible length is dropped together
// with the sections after it, and the load succeeds. Joint indices of the
// vertices and group material indices are kept as read; their users check
// them.
#ifndef MODEL_MS3D_LOADER_H
#define MODEL_MS3D_LOADER_H

#include <cstdint>

#include "ms3d/ms3d_model.h"

extern "C" {

// Result of ms3dParse().
enum Ms3dResult {
    MS3D_OK = 0,
    MS3D_TOO_SHORT,      // the required part ends early or a count cannot fit in the data
    MS3D_BAD_VERSION,    // version neither 3 nor 4
    MS3D_BAD_INDEX,      // a triangle vertex index or group triangle index outside its array
    MS3D_OUT_OF_MEMORY,  // an allocation failed
    MS3D_NULL_ARGUMENT   // model or data is null
};

// Parses dataSize bytes at data into model (zero-filled, owned by the caller).
// length is the number of valid bytes that Java passed: the optional sections
// are entered only while the cursor is below it (0 or less skips them all);
// it never lets a read pass dataSize. enableShadow creates the shadow buffers.
// On MS3D_OK the model is complete (dirt flags set, bounds seeded,
// skinnedVertices and texCoords allocated).
int ms3dParse(Ms3dModel* model, const uint8_t* data, int32_t dataSize, int32_t length,
              int enableShadow);

// Short English name of a result, e.g. "too short".
const char* ms3dResultName(int result);

// The load steps, in file order. Each reads at the byte reader's cursor (the
// caller has called setDataSize and positioned it) and returns 1, or 0 without
// doing anything when model or data is null. A step that meets the end of the
// data leaves the reader's overrun mark set (readOverrun()); an allocation that
// fails leaves the array absent with its count.
int loadMsVertex(Ms3dModel* model, const uint8_t* data);
int loadMsTriangle(Ms3dModel* model, const uint8_t* data);
int loadMsGroup(Ms3dModel* model, const uint8_t* data);
int loadMsMaterial(Ms3dModel* model, const uint8_t* data);
int loadMsJoint(Ms3dModel* model, const uint8_t* data);
// The optional sections, each entered only while the cursor is below length
// and while no earlier read overran. A section that is cut short, or holds a
// negative comment length or a count that cannot fit, is dropped (the comments
// read so far are freed) and the overrun mark is set, which also drops every
// later section.
int loadMsComment(Ms3dModel* model, const uint8_t* data, int32_t length);
int loadMsExtra(Ms3dModel* model, const uint8_t* data, int32_t length);
// Builds each group's texCoords and, with enableShadow, its zero-filled shadow
// buffers, and sets the shadow factors. Triangle indices outside the model
// give zero texture coordinates. Returns 1, or 0 when model is null.
int initMsBuffer(Ms3dModel* model, int enableShadow);
// Appends name (cut to 128 characters) to model->textures unless it is null,
// empty or already listed.
void checkAddTexture(Ms3dModel* model, const char* name);

}  // extern "C"

#endif
