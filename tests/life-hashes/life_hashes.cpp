// SPDX-License-Identifier: Apache-2.0
// Prints one line per model life: the hash of every value the library handed
// back to Java (model_life.h), and of what the Java layer's natives handed
// back, for each real model file and fuzz seed under a few control sets.
// ci/check-android-arch.sh compares the lines of the host with those of an ARM
// build run under qemu: the arithmetic is defined to the operation, so they
// must be the same bits.
#include <dirent.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/model_life.h"

namespace {

using testfiles::filesIn;
using testfiles::readFile;

// A fuzz seed is a whole fuzz input: one life with its own control bytes.
void runSeed(const char* format, const std::string& path, bool md2) {
    std::vector<uint8_t> input = readFile(path);
    if (md2) {
        fuzzlife::runMd2Input(input.data(), input.size());
    } else {
        fuzzlife::runMs3dInput(input.data(), input.size());
    }
    const fuzzlife::LifeReport& r = fuzzlife::lastReport();
    std::string name = path.substr(path.rfind('/') + 1);
    std::printf("%s %s seed load=%d triangles=%ld fills=%d hash=%016" PRIx64 " layer=%016" PRIx64 "\n", format,
                name.c_str(), r.loadResult, r.triangles, r.fills, r.hash, r.layerHash);
}

void run(const char* format, const std::string& path, bool md2, int only = -1) {
    std::vector<uint8_t> file = readFile(path);
    for (int set = 0; set < 6; ++set) {
        if (only >= 0 && set != only) continue;
        std::vector<uint8_t> control(fuzzlife::kControlBytes);
        for (size_t i = 0; i < control.size(); ++i)
            control[i] = static_cast<uint8_t>(set == 0 ? 0 : set == 1 ? 0xFF : 0x35 * (i + 1) * set + 3);
        if (md2) control[0] &= 0xFE;  // the standard variant
        if (md2) {
            fuzzlife::driveMd2(file.data(), file.size(), control.data(), control.size());
        } else {
            fuzzlife::driveMs3d(file.data(), file.size(), control.data(), control.size());
        }
        const fuzzlife::LifeReport& r = fuzzlife::lastReport();
        std::string name = path.substr(path.rfind('/') + 1);
        std::printf("%s %s set%d load=%d triangles=%ld fills=%d hash=%016" PRIx64 " layer=%016" PRIx64 "\n", format,
                    name.c_str(), set, r.loadResult, r.triangles, r.fills, r.hash, r.layerHash);
    }
}

}  // namespace

// usage: model_life_hashes                 every file, every control set
//        model_life_hashes ms3d|md2 FILE SET  one life (with MODEL_LIFE_TRACE set,
//                                             a trace of it on stderr)
int main(int argc, char** argv) {
    if (argc == 4) {
        bool md2 = std::string(argv[1]) == "md2";
        run(argv[1], argv[2], md2, std::atoi(argv[3]));
        return 0;
    }
    const std::string system = MODEL_SYSTEM_MODELS, shared = MODEL_SHARED_DIR, source = MODEL_SOURCE_DIR;
    for (const std::string& f : filesIn(system + "/MS3D", ".ms3d")) run("ms3d", f, false);
    for (const std::string& f : filesIn(shared + "/models/ms3d", ".ms3d")) run("ms3d", f, false);
    for (const std::string& f : filesIn(source + "/fuzz/corpus/ms3d", ".ms3d")) runSeed("ms3d", f, false);
    for (const std::string& f : filesIn(system + "/MD2", ".md2")) run("md2", f, true);
    for (const std::string& f : filesIn(source + "/fuzz/corpus/md2", ".md2")) runSeed("md2", f, true);
    return 0;
}
