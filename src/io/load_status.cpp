// SPDX-License-Identifier: Apache-2.0
#include "io/load_status.h"

extern "C" {

// The names are string literals: they stay valid for the whole run and must not be freed. Since
// status is a plain integer, a number outside the enumeration can arrive; the default case answers
// it, so the result is never null.
const char* modelLoadStatusName(int32_t status) {
    switch (status) {
        case MODEL_LOAD_OK: return "ok";
        case MODEL_LOAD_TOO_SHORT: return "too short";
        case MODEL_LOAD_BAD_MAGIC: return "bad magic";
        case MODEL_LOAD_BAD_VERSION: return "bad version";
        case MODEL_LOAD_BAD_COUNT: return "bad count";
        case MODEL_LOAD_BAD_INDEX: return "bad index";
        case MODEL_LOAD_NO_FRAMES: return "no frames";
        case MODEL_LOAD_BAD_REGION_FRAME: return "bad region frame";
        case MODEL_LOAD_OUT_OF_MEMORY: return "out of memory";
        case MODEL_LOAD_NULL_ARGUMENT: return "null argument";
        case MODEL_LOAD_BAD_OPTION: return "bad option";
        default: return "unknown";
    }
}

}  // extern "C"
