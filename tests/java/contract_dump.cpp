// SPDX-License-Identifier: Apache-2.0
// Prints the Java contract as the library's tables (binding/java_contract.h)
// state it, one line per entry, for the JUnit suite's ContractTest to hold
// the Java classes to:
//
//   method CLASS NAME SIGNATURE      every native, registered or found by name
//   reason STATUS CONSTANT TEXT      the ModelFormatException.Reason of each status
//   constant CLASS NAME VALUE        a number of the C interface a Java class keeps
#include <cstdio>

#include "binding/java_contract.h"
#include "io/load_status.h"
#include "model_runtime.h"

int main() {
#define MODEL_MS_METHOD(fn, signature) std::printf("method %s %s %s\n", MODEL_MS_MODEL_CLASS, #fn, signature);
    MODEL_MS_NATIVE_METHODS(MODEL_MS_METHOD)
#undef MODEL_MS_METHOD
#define MODEL_MD_METHOD(fn, signature) std::printf("method %s %s %s\n", MODEL_MD_MODEL_CLASS, #fn, signature);
    MODEL_MD_NATIVE_METHODS(MODEL_MD_METHOD)
#undef MODEL_MD_METHOD
#define MODEL_LAYER_METHOD(cls, method, signature) \
    std::printf("method com/tarn/model/" #cls " " #method " " signature "\n");
    MODEL_LAYER_NATIVE_METHODS(MODEL_LAYER_METHOD)
#undef MODEL_LAYER_METHOD
#define MODEL_REASON(reason, status) std::printf("reason %d %s %s\n", status, #reason, modelLoadStatusName(status));
    MODEL_LOAD_REASONS(MODEL_REASON)
#undef MODEL_REASON
#define MODEL_CONSTANT(cls, constant, value) \
    std::printf("constant com/tarn/model/" #cls " " #constant " %d\n", static_cast<int>(value));
    MODEL_LAYER_CONSTANTS(MODEL_CONSTANT)
#undef MODEL_CONSTANT
    return 0;
}
