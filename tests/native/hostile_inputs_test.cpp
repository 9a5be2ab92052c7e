// SPDX-License-Identifier: Apache-2.0
// Files that claim 65535 of everything, MD2 counts near the 32-bit limit or
// whose products wrap: each is rejected, or loaded and driven through the
// whole life of a model, through the real native methods. Under the sanitizer
// run (ci/check-sanitizers.sh) no single allocation may exceed 256 MiB;
// model_peak_memory prints what loading them costs.
#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_jni.h"
#include "testing/hostile_inputs.h"
#include "testing/model_life.h"

namespace {

// Control bytes: everything off; then shadows at load, normals and several
// fills (the MD2 variant bit stays at "standard").
std::vector<std::vector<uint8_t>> controls() {
    std::vector<uint8_t> plain(fuzzlife::kControlBytes, 0);
    std::vector<uint8_t> busy(fuzzlife::kControlBytes, 0xFE);
    return {plain, busy};
}

void expectLoad(const hostile::Input& in) {
    int result = fuzzlife::lastReport().loadResult;
    switch (in.expect) {
        case hostile::Expect::Reject: EXPECT_EQ(result, -1); break;
        case hostile::Expect::Load: EXPECT_EQ(result, 0); break;
        case hostile::Expect::Either: EXPECT_TRUE(result == 0 || result == -1); break;
    }
}

TEST(HostileInputs, Ms3dFilesAreRejectedOrLoadedWhole) {
    for (const hostile::Input& in : hostile::ms3dInputs(false)) {
        for (const std::vector<uint8_t>& c : controls()) {
            SCOPED_TRACE(in.name);
            fuzzlife::driveMs3d(in.bytes.data(), in.bytes.size(), c.data(), c.size());
            expectLoad(in);
            EXPECT_EQ(fakejni::pinnedElements(), 0u);
        }
    }
}

TEST(HostileInputs, Md2FilesAreRejectedOrLoadedWhole) {
    for (const hostile::Input& in : hostile::md2Inputs(false)) {
        for (const std::vector<uint8_t>& c : controls()) {
            SCOPED_TRACE(in.name);
            fuzzlife::driveMd2(in.bytes.data(), in.bytes.size(), c.data(), c.size());
            expectLoad(in);
            EXPECT_EQ(fakejni::pinnedElements(), 0u);
        }
    }
}

TEST(HostileInputs, A65535FoldGroupDrawsEveryReferenceOfItsTriangle) {
    for (const hostile::Input& in : hostile::ms3dInputs(false)) {
        if (in.name != "ms3d-65535-references-to-one-triangle") continue;
        std::vector<uint8_t> c(fuzzlife::kControlBytes, 0);
        fuzzlife::driveMs3d(in.bytes.data(), in.bytes.size(), c.data(), c.size());
        EXPECT_EQ(fuzzlife::lastReport().groups, 1);
        EXPECT_EQ(fuzzlife::lastReport().triangles, 65535);
    }
}

}  // namespace
