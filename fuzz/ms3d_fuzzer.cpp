// SPDX-License-Identifier: Apache-2.0
// libFuzzer target: an MS3D file followed by control bytes, through the whole
// life of a model (model_life.h) and of an asset and its instances
// (runtime_life.h).
#include <cstddef>
#include <cstdint>

#include "model_runtime.h"
#include "testing/model_life.h"
#include "testing/runtime_life.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzlife::setHashing(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzlife::runMs3dInput(data, size);
    fuzzlife::runRuntimeInput(data, size, MODEL_FORMAT_MS3D);
    return 0;
}
