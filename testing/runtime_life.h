// SPDX-License-Identifier: Apache-2.0
// A whole life through the public C API (model_runtime.h): a load from the
// bytes with options chosen by the control bytes, instances posed, played,
// cross-faded and filled into arrays of the sizes the asset asks for (and,
// chosen by the control bytes, one float short, which must be refused), joint
// transforms and palettes read back, asset and instances released in either
// order. The fuzzers run it on every input and the native tests replay the
// corpora through it, as for model_life.h; its input layout is the same (a
// model file, then model_life.h's kControlBytes control bytes).
#ifndef MODEL_TESTING_RUNTIME_LIFE_H
#define MODEL_TESTING_RUNTIME_LIFE_H

#include <cstddef>
#include <cstdint>

namespace fuzzlife {

// format: a ModelFormat (0 tells from the bytes).
void runRuntimeInput(const uint8_t* data, size_t size, int32_t format);

}  // namespace fuzzlife

#endif
