// SPDX-License-Identifier: Apache-2.0
// The model handle: a jlong holding the plain address of a model record,
// carried as an unsigned value. No tag and no validation.
#ifndef MODEL_BINDING_HANDLE_H
#define MODEL_BINDING_HANDLE_H

#include <jni.h>

#include <cstdint>

// The record a handle names.
template <typename Record>
inline Record* recordOf(jlong handle) {
    return reinterpret_cast<Record*>(static_cast<uintptr_t>(handle));
}

struct Ms3dModel;
struct Md2Model;
inline Ms3dModel* ms3dModelOf(jlong handle) { return recordOf<Ms3dModel>(handle); }
inline Md2Model* md2ModelOf(jlong handle) { return recordOf<Md2Model>(handle); }

// The handle of a record (0 for null).
inline jlong handleOf(const void* record) { return static_cast<jlong>(reinterpret_cast<uintptr_t>(record)); }

#endif
