// SPDX-License-Identifier: Apache-2.0
// The agreement of the C side with the Java contract (java_contract.h),
// checked by the compiler: nothing here runs.
//
// - Every native, registered or found by name, has the C parameter and result
//   types that its JNI signature string says (jni_signature.h).
// - The method tables have the 28 and 22 entries of MsModel and MdModel.
// - The reasons of a refused load stand in the order of their status numbers
//   (Java reads status s as the constant of ordinal s - 1), and every
//   ModelLoadStatus but OK, NULL_ARGUMENT (which the layer's loaders report
//   as too short) and BAD_OPTION (the C API's, whose options Java checks
//   before loading) is one of them: a status added to model_runtime.h without
//   a reason does not compile (-Wswitch, warnings are errors).
#include "binding/java_contract.h"
#include "binding/jni_signature.h"
#include "binding/layer_natives.h"
#include "binding/natives.h"
#include "io/load_status.h"

namespace {

#define MODEL_CHECK_NATIVE(fn, signature) \
    static_assert(jniSignatureMatches(&fn, signature), #fn " does not have the C types of " signature);
MODEL_MS_NATIVE_METHODS(MODEL_CHECK_NATIVE)
MODEL_MD_NATIVE_METHODS(MODEL_CHECK_NATIVE)
#undef MODEL_CHECK_NATIVE

#define MODEL_CHECK_LAYER_NATIVE(cls, method, signature)                                 \
    static_assert(jniSignatureMatches(&Java_com_tarn_model_##cls##_##method, signature), \
                  "Java_com_tarn_model_" #cls "_" #method " does not have the C types of " signature);
MODEL_LAYER_NATIVE_METHODS(MODEL_CHECK_LAYER_NATIVE)
#undef MODEL_CHECK_LAYER_NATIVE

#define MODEL_COUNT(...) +1
static_assert(0 MODEL_MS_NATIVE_METHODS(MODEL_COUNT) == 28, "MsModel has 28 native methods");
static_assert(0 MODEL_MD_NATIVE_METHODS(MODEL_COUNT) == 22, "MdModel has 22 native methods");
#undef MODEL_COUNT

#define MODEL_REASON_ORDINAL(reason, status) REASON_##reason,
enum ReasonOrdinal { MODEL_LOAD_REASONS(MODEL_REASON_ORDINAL) REASON_COUNT };
#undef MODEL_REASON_ORDINAL

#define MODEL_CHECK_REASON(reason, status) \
    static_assert(status == REASON_##reason + 1, #reason " is not the reason of status " #status);
MODEL_LOAD_REASONS(MODEL_CHECK_REASON)
#undef MODEL_CHECK_REASON

// Never called: the compiler checks that the switch names every status.
[[maybe_unused]] bool isReasonOrSuccess(ModelLoadStatus status) {
    switch (status) {
        case MODEL_LOAD_OK:
        case MODEL_LOAD_NULL_ARGUMENT:
        case MODEL_LOAD_BAD_OPTION:
#define MODEL_REASON_CASE(reason, status) case status:
            MODEL_LOAD_REASONS(MODEL_REASON_CASE)
#undef MODEL_REASON_CASE
            return true;
    }
    return false;
}

}  // namespace
