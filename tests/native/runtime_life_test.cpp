// SPDX-License-Identifier: Apache-2.0
// The fuzz corpora, the regression inputs and the real files, each with a few
// sets of control bytes, through a whole life of the public C API
// (testing/runtime_life.h): any crash, sanitizer report or leak is a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_runtime.h"
#include "support/model_files.h"
#include "testing/files.h"
#include "testing/model_life.h"
#include "testing/runtime_life.h"

namespace {

void replay(const std::string& dir, const char* suffix, int32_t format) {
    for (const std::string& path : testfiles::filesIn(dir, suffix)) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> bytes = testfiles::readFile(path);
        fuzzlife::runRuntimeInput(bytes.data(), bytes.size(), format);
        fuzzlife::runRuntimeInput(bytes.data(), bytes.size(), MODEL_FORMAT_UNKNOWN);
    }
}

TEST(RuntimeLife, CorporaAndRegressionInputsRunThroughInstances) {
    const std::string fuzz = std::string(MODEL_SOURCE_DIR) + "/fuzz/";
    for (const char* format : {"ms3d", "md2"}) {
        const int32_t f = format[1] == 's' ? MODEL_FORMAT_MS3D : MODEL_FORMAT_MD2;
        replay(fuzz + "corpus/" + format, format[1] == 's' ? ".ms3d" : ".md2", f);
        // Regression inputs are named after what they broke, without a suffix.
        for (const std::string& path : testfiles::filesIn(fuzz + "regressions/" + format, "")) {
            if (!modelfiles::present(path) || path.compare(path.size() - 3, 3, ".md") == 0) continue;
            const std::vector<uint8_t> bytes = testfiles::readFile(path);
            fuzzlife::runRuntimeInput(bytes.data(), bytes.size(), f);
        }
    }
}

TEST(RuntimeLife, RealFilesRunThroughInstancesWithEveryOption) {
    const std::vector<std::string> files = {std::string(MODEL_SOURCE_DIR) + "/samples/robot.ms3d",
                                            std::string(MODEL_SOURCE_DIR) + "/samples/fish.md2",
                                            std::string(MODEL_SYSTEM_MODELS) + "/MD2/faerie.md2",
                                            std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d"};
    modelfiles::Missing missing;
    for (const std::string& path : files) {
        if (missing.absent(path)) continue;
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = testfiles::readFile(path);
        const size_t size = bytes.size();
        for (int set = 0; set < 4; ++set) {
            bytes.resize(size);
            for (size_t i = 0; i < fuzzlife::kControlBytes; ++i)
                bytes.push_back(static_cast<uint8_t>(set == 0 ? 0xFF : 0x35 * (i + 1) * set + 7 * set));
            fuzzlife::runRuntimeInput(bytes.data(), bytes.size(), MODEL_FORMAT_UNKNOWN);
        }
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

}  // namespace
