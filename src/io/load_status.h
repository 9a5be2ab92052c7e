// SPDX-License-Identifier: Apache-2.0
// Why a load of either format was rejected, and where.
//
// Both core loaders (ms3dLoadModelData in ms3d/loader.h, md2LoadModelData in
// md2/loader.h) return a ModelLoadStatus and also store it, with the section
// where reading stopped, in the record's loadReport. A rejected record is
// only meant to be released, so its report can be read from the model handle
// after a failed load, before the release:
//
//   ModelLoadReport r = model->loadReport;   // r.status != MODEL_LOAD_OK
//   modelLoadStatusName(r.status)            // "too short"
//   ms3dLoadSectionName(r.section)           // "joints" (md2LoadSectionName for MD2)
//
// A successful load reports MODEL_LOAD_OK with section 0 (no section). The
// numbers are stable: they may be handed to Java as they are.
#ifndef MODEL_IO_LOAD_STATUS_H
#define MODEL_IO_LOAD_STATUS_H

#include <cstdint>

extern "C" {

enum ModelLoadStatus {
    MODEL_LOAD_OK = 0,
    MODEL_LOAD_TOO_SHORT = 1,  // the data end inside the header or a section
    MODEL_LOAD_BAD_MAGIC = 2,  // MD2: not "IDP2"
    MODEL_LOAD_BAD_VERSION = 3,  // MS3D: neither 3 nor 4; MD2: not 8
    MODEL_LOAD_BAD_COUNT = 4,  // MD2: a negative count
    MODEL_LOAD_BAD_INDEX = 5,  // an index outside the array it names
    MODEL_LOAD_NO_FRAMES = 6,  // MD2: no frame
    MODEL_LOAD_BAD_REGION_FRAME = 7,  // MD2: the region frame is not one of the frames
    MODEL_LOAD_OUT_OF_MEMORY = 8,  // an allocation failed
    MODEL_LOAD_NULL_ARGUMENT = 9  // a null record, data or options pointer
};

// What a load reports: a ModelLoadStatus and the format's section
// (Ms3dLoadSection, Md2LoadSection) where it stopped; both 0 after success.
struct ModelLoadReport {
    int32_t status;
    int32_t section;
};

// A short English name of a status, e.g. "too short"; "unknown" for any other
// number.
const char* modelLoadStatusName(int32_t status);

}  // extern "C"

#endif
