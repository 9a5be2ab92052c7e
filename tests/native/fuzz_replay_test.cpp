// SPDX-License-Identifier: Apache-2.0
// Replays the fuzz corpora, the regression inputs of earlier fuzzer findings
// and the real model files through the whole life of a model (load, frames,
// fills, shadows, every query, release), with the fuzzers' fake Java
// environment and the real native methods.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/model_files.h"
#include "testing/fake_jni.h"
#include "testing/model_life.h"

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Regular files of a folder whose names end in suffix (every file for an
// empty suffix), sorted; an absent folder gives none.
std::vector<std::string> filesIn(const std::string& dir, const std::string& suffix = "") {
    std::vector<std::string> out;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.' || name == "README.md") continue;
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        out.push_back(dir + "/" + name);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

const std::string kSource = MODEL_SOURCE_DIR;
const std::string kSystem = MODEL_SYSTEM_MODELS;
const std::string kShared = MODEL_SHARED_DIR;

// Control byte sets for the real files: everything off; normals, shadows and
// scaling on; fit mode, shadows and back normals with several frames.
std::vector<std::vector<uint8_t>> controlSets() {
    std::vector<std::vector<uint8_t>> sets;
    sets.push_back(std::vector<uint8_t>(fuzzlife::kControlBytes, 0));
    sets.push_back(std::vector<uint8_t>(fuzzlife::kControlBytes, 0xFF));
    std::vector<uint8_t> mixed(fuzzlife::kControlBytes);
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = static_cast<uint8_t>(0x35 * (i + 1) + 3);
    sets.push_back(mixed);
    return sets;
}

void expectInputsReplay(const std::vector<std::string>& files, void (*run)(const uint8_t*, size_t)) {
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> bytes = readFile(path);
        run(bytes.data(), bytes.size());
        EXPECT_EQ(fakejni::pinnedElements(), 0u);
    }
}

TEST(FuzzReplay, RegressionInputsAndCorporaRunThroughTheWholeLife) {
    ASSERT_FALSE(filesIn(kSource + "/fuzz/corpus/ms3d").empty());
    ASSERT_FALSE(filesIn(kSource + "/fuzz/corpus/md2").empty());
    expectInputsReplay(filesIn(kSource + "/fuzz/regressions/ms3d"), fuzzlife::runMs3dInput);
    expectInputsReplay(filesIn(kSource + "/fuzz/corpus/ms3d"), fuzzlife::runMs3dInput);
    expectInputsReplay(filesIn(kSource + "/fuzz/regressions/md2"), fuzzlife::runMd2Input);
    expectInputsReplay(filesIn(kSource + "/fuzz/corpus/md2"), fuzzlife::runMd2Input);
}

std::vector<std::string> realMs3dFiles() {
    std::vector<std::string> files = filesIn(kSystem + "/MS3D", ".ms3d");
    for (const std::string& f : filesIn(kShared + "/models/ms3d", ".ms3d")) files.push_back(f);
    return files;
}

TEST(FuzzReplay, RealMs3dFilesLoadAndLiveUnderEveryControlSet) {
    std::vector<std::string> files = realMs3dFiles();
    if (files.empty()) GTEST_SKIP() << "no MS3D model files installed";
    for (const std::string& path : files) {
        std::vector<uint8_t> file = readFile(path);
        for (const std::vector<uint8_t>& control : controlSets()) {
            SCOPED_TRACE(path + " control " + std::to_string(control[0]));
            fuzzlife::driveMs3d(file.data(), file.size(), control.data(), control.size());
            const fuzzlife::LifeReport& r = fuzzlife::lastReport();
            EXPECT_EQ(r.loadResult, 0);
            EXPECT_GT(r.groups, 0);
            EXPECT_GT(r.triangles, 0);
            EXPECT_GT(r.fills, 0);
        }
    }
}

TEST(FuzzReplay, RealMd2FilesLoadAndLiveUnderEveryControlSet) {
    std::vector<std::string> files = filesIn(kSystem + "/MD2", ".md2");
    if (files.empty()) GTEST_SKIP() << "no MD2 model files installed";
    for (const std::string& path : files) {
        std::vector<uint8_t> file = readFile(path);
        for (const std::vector<uint8_t>& control : controlSets()) {
            SCOPED_TRACE(path + " control " + std::to_string(control[0]));
            // The first control bit selects the float variant; these files
            // are standard ones.
            std::vector<uint8_t> standard = control;
            standard[0] &= 0xFE;
            fuzzlife::driveMd2(file.data(), file.size(), standard.data(), standard.size());
            const fuzzlife::LifeReport& r = fuzzlife::lastReport();
            EXPECT_EQ(r.loadResult, 0);
            EXPECT_GT(r.triangles, 0);
            EXPECT_GT(r.frames, 0);
        }
    }
}

TEST(FuzzReplay, RealFilesSurviveHostileArguments) {
    // Out-of-range indices, short buffers and arrays, any float: the life
    // runs to its release without a fault (a region frame outside the
    // animation may get the MD2 file rejected).
    std::vector<uint8_t> control(fuzzlife::kControlBytes);
    for (size_t i = 0; i < control.size(); ++i) control[i] = static_cast<uint8_t>(0x4b * (i + 1) + 1);
    control[0] &= 0xFE;
    control.back() = fuzzlife::kHostileMark;
    for (const std::string& path : realMs3dFiles()) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> file = readFile(path);
        fuzzlife::driveMs3d(file.data(), file.size(), control.data(), control.size());
        EXPECT_EQ(fuzzlife::lastReport().loadResult, 0);
    }
    for (const std::string& path : filesIn(kSystem + "/MD2", ".md2")) {
        SCOPED_TRACE(path);
        std::vector<uint8_t> file = readFile(path);
        fuzzlife::driveMd2(file.data(), file.size(), control.data(), control.size());
        EXPECT_EQ(fakejni::pinnedElements(), 0u);
    }
}

// The arithmetic is defined to the operation, so a model life gives the same
// bits on every CPU (the suite runs on ARM under qemu too,
// ci/check-android-arch.sh). These are the hashes of every value the
// library handed back in five lives, as computed on x86-64. A change of the
// arithmetic changes them: check the new figures against the definition of the
// operations, then take them from `model_life_hashes` (tests/), whose lines
// these are.
TEST(FuzzReplay, ModelLivesGiveTheBitsOfX8664) {
    struct Life {
        std::string path;
        bool md2;
        int set;  // control set of model_life_hashes; -1: a seed, its own
        uint64_t hash;
    };
    const std::vector<Life> lives = {
        {kShared + "/models/ms3d/TBone.ms3d", false, 1, 0xbfe025a0c984a1e3ull},
        {kShared + "/models/ms3d/ninja.ms3d", false, 3, 0x115171a5812275b6ull},
        {kSource + "/fuzz/corpus/ms3d/full-v4-features.ms3d", false, -1, 0x8b0a808008249265ull},
        {kSystem + "/MD2/faerie.md2", true, 1, 0x3943b08d0e1288a0ull},
        {kSource + "/fuzz/corpus/md2/standard-features.md2", true, -1, 0x157be17b09fe5663ull},
    };
    modelfiles::Missing missing;
    for (const Life& life : lives) {
        SCOPED_TRACE(life.path);
        if (missing.absent(life.path)) continue;
        std::vector<uint8_t> bytes = readFile(life.path);
        if (life.set < 0) {
            if (life.md2) {
                fuzzlife::runMd2Input(bytes.data(), bytes.size());
            } else {
                fuzzlife::runMs3dInput(bytes.data(), bytes.size());
            }
        } else {
            // The control bytes of model_life_hashes' set.
            std::vector<uint8_t> control(fuzzlife::kControlBytes);
            for (size_t i = 0; i < control.size(); ++i)
                control[i] = static_cast<uint8_t>(life.set == 0   ? 0
                                                  : life.set == 1 ? 0xFF
                                                                  : 0x35 * (i + 1) * life.set + 3);
            if (life.md2) {
                control[0] &= 0xFE;
                fuzzlife::driveMd2(bytes.data(), bytes.size(), control.data(), control.size());
            } else {
                fuzzlife::driveMs3d(bytes.data(), bytes.size(), control.data(), control.size());
            }
        }
        EXPECT_EQ(fuzzlife::lastReport().hash, life.hash) << std::hex << "got 0x" << fuzzlife::lastReport().hash;
    }
    MODEL_SKIP_IF_ANY_MISSING(missing);
}

}  // namespace
