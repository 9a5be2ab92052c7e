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

#include "model_runtime.h"

extern "C" {

// ModelLoadStatus, the numbers of why a load stopped, is the public one of
// model_runtime.h: MODEL_LOAD_OK, MODEL_LOAD_TOO_SHORT ... MODEL_LOAD_BAD_OPTION.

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
