// SPDX-License-Identifier: Apache-2.0
// The whole life of a model, driven through the library's real native
// methods in the fake Java environment (fake_jni.h): the fuzzers run it on
// every input and the native tests replay the corpora and regression inputs
// through it.
//
// A fuzz input is a model file followed by kControlBytes control bytes that
// choose the Config values, frame positions, flags and settings of the calls.
// Inputs shorter than that are control bytes only, with an empty file.
//
// Every call passes arguments that a correct Java caller could pass: buffers
// sized from the model's counts, group and material indices inside the model,
// frame positions inside the animation, handles from the load and released
// once. Any crash, sanitizer report or leak is therefore a fault of the
// library. After every native call the driver checks that no array elements
// are still taken.
//
// Each life also drives the natives of the Java layer (Natives: the loaders
// with their report, the section names, MD2 frame and skin names, skin count
// and box, the MS3D skeleton; SkinningNatives: the corners and palette of
// skinning on the GPU) beside those of MsModel and MdModel, on the same file
// and with the same choices, without reading further control bytes: the
// layer's loader must accept exactly what theirs accepts, with the status and section
// the core reported, and a refused load must leave no handle.
//
// When the last control byte is kHostileMark the drive also passes hostile
// arguments that a careless caller could pass and that the library checks:
// any float as a frame position or setting (NaN and infinities included),
// group, material, vertex and axis indices outside the model, buffers with
// less room than the layout needs and arrays one element short, a length of
// more bytes than the array holds, a region frame outside the animation.
#ifndef MODEL_TESTING_MODEL_LIFE_H
#define MODEL_TESTING_MODEL_LIFE_H

#include <cstddef>
#include <cstdint>

namespace fuzzlife {

constexpr size_t kControlBytes = 32;
constexpr uint8_t kHostileMark = 0xA5;

// One whole fuzz input (file + control bytes).
void runMs3dInput(const uint8_t* data, size_t size);
void runMd2Input(const uint8_t* data, size_t size);

// The same with the file and the control bytes apart; missing control bytes
// read as 0.
void driveMs3d(const uint8_t* file, size_t fileSize, const uint8_t* control, size_t controlSize);
void driveMd2(const uint8_t* file, size_t fileSize, const uint8_t* control, size_t controlSize);

// What the last drive did, for tests and for the fuzzers' statistics.
struct LifeReport {
    int loadResult;  // 0 or -1 as returned by the loader
    int groups;  // MS3D: groups; MD2: 1
    long triangles;  // triangles over all groups
    int frames;  // total frames reported by the model
    int fills;  // fill calls made
    uint64_t hash;  // FNV-1a over every value read back from the library (NaNs
                    // folded into one pattern), the same on every CPU
    uint64_t layerHash;  // the same over what the Java layer's natives gave back
};
const LifeReport& lastReport();

// Whether the drives hash what they read back (on by default; the fuzzers
// turn it off for speed).
void setHashing(bool on);

}  // namespace fuzzlife

#endif
