// SPDX-License-Identifier: Apache-2.0
// Names of the C API's result codes, for logs.
#include "model_runtime.h"

extern "C" {

// Each code selects a string literal, so the returned pointer stays valid for the whole run, needs
// no allocation, and must be neither freed nor written to.
const char* modelResultName(int32_t result) {
    switch (result) {
        case MODEL_OK: return "ok";
        case MODEL_ERROR_ARGUMENT: return "index out of range";
        case MODEL_ERROR_CAPACITY: return "array too small";
        case MODEL_ERROR_OUT_OF_MEMORY: return "out of memory";
        case MODEL_ERROR_UNSUPPORTED: return "unsupported";
        case MODEL_ERROR_NULL: return "null pointer";
        case MODEL_ERROR_RELEASED: return "released";
        case MODEL_ERROR_VALUE: return "bad value";
        case MODEL_ERROR_RANGE: return "frame out of range";
        case MODEL_ERROR_NOT_BOUND: return "stream needs another bound first";
        case MODEL_ERROR_STATE: return "not now";
        // Any int32_t without a case above ends here, so the caller gets printable text and never
        // a null pointer.
        default: return "unknown result";
    }
}

}  // extern "C"
