// SPDX-License-Identifier: Apache-2.0
// The models every engine is measured on, read once.
#include <cmath>
#include <cstdlib>

#include "compare_common.h"
#include "testing/generated_models.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"

namespace compare {
namespace {

// Supplies the benchmark inputs as lists of named byte vectors. Each list is a function-local
// static, built on the first call and handed out by copy, so later calls do no file reading and
// callers may change what they get. The load list extends the plain MS3D list, and the skinned
// list adds a model generated in memory. A file that yields no bytes is left out, so a list can be
// shorter than its names or empty.
std::vector<ModelFile> readAll(const std::string& dir, const std::vector<std::string>& names) {
    std::vector<ModelFile> out;
    for (const std::string& n : names) {
        ModelFile f;
        f.name = n.substr(0, n.find('.'));
        f.path = dir + "/" + n;
        f.bytes = genmodels::readFile(f.path);
        if (!f.bytes.empty()) out.push_back(f);
    }
    return out;
}

}  // namespace

std::vector<ModelFile> md2Files() {
    static const std::vector<ModelFile> files =
        readAll(std::string(MODEL_SYSTEM_MODELS) + "/MD2", {"faerie.md2", "sydney.md2"});
    return files;
}

std::vector<ModelFile> ms3dFiles() {
    static const std::vector<ModelFile> files =
        readAll(std::string(MODEL_SYSTEM_MODELS) + "/MS3D",
                {"Wuson.ms3d", "jeep1.ms3d", "twospheres.ms3d", "twospheres_withmats.ms3d"});
    return files;
}

std::vector<ModelFile> ms3dLoadFiles() {
    static const std::vector<ModelFile> files = [] {
        std::vector<ModelFile> out = ms3dFiles();
        for (const ModelFile& f :
             readAll(std::string(MODEL_SHARED_DIR) + "/models/ms3d", {"ninja.ms3d", "TBone.ms3d", "Woman4.ms3d"}))
            out.push_back(f);
        return out;
    }();
    return files;
}

std::vector<ModelFile> skinnedFiles() {
    static const std::vector<ModelFile> files = [] {
        std::vector<ModelFile> out = readAll(std::string(MODEL_SHARED_DIR) + "/models/ms3d", {"ninja.ms3d"});
        // This entry has no file behind it: its path is a description for people and cannot be
        // opened.
        ModelFile w;
        w.name = "wuson4";
        w.path = "Wuson.ms3d with a generated 12-joint skeleton";
        w.bytes = genmodels::riggedWuson(MODEL_SYSTEM_MODELS);
        if (!w.bytes.empty()) out.push_back(w);
        return out;
    }();
    return files;
}

// Runs a full load just to read the frame total, and returns 0 when the loader rejects the bytes.
float ms3dAnimationFrames(const std::vector<uint8_t>& bytes) {
    Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    const int32_t size = static_cast<int32_t>(bytes.size());
    float frames = 0.0f;
    const Ms3dLoadOptions loadOptions = {size, 0};
    if (ms3dLoadModelData(model, bytes.data(), size, &loadOptions) == MODEL_LOAD_OK)
        frames = static_cast<float>(model->totalFrames);
    // Release comes after the total is copied out, and runs for a rejected file too.
    ms3dReleaseModelData(model);
    return frames;
}

}  // namespace compare
