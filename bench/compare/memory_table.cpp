// SPDX-License-Identifier: Apache-2.0
// What a loaded model holds: the usable bytes of every heap block the library
// allocated for it and has not freed, read from the allocation counter's byte
// keeping, per file, without and with shadows. MS3D models are also measured
// ready to draw, as Ms3dModel.load leaves them: after ms3dSetupJoints, frame 0
// and one dirty fill, when the fill's per-vertex data exists. Java's buffers
// are not the library's and are not counted. Every block counted is written
// by the load or the fill, so it is resident, except the room for the keys'
// posing data, whose entries are written as frames first need them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/ms3d_fill.h"
#include "compare_common.h"
#include "md2/loader.h"
#include "md2/md2_model.h"
#include "ms3d/keyframes.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "ms3d/skinning.h"

namespace compare {
namespace {

int64_t md2Held(const ModelFile& f, bool shadow) {
    keepBytes(true);
    const int64_t before = liveBytes();
    Md2Model* model = static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
    const Md2LoadOptions options = {1, 0, shadow ? 1 : 0, 0};
    const bool ok =
        md2LoadModelData(model, f.bytes.data(), static_cast<int32_t>(f.bytes.size()), &options) == MODEL_LOAD_OK;
    const int64_t held = liveBytes() - before;
    md2ReleaseModelData(model);
    keepBytes(false);
    return ok ? held : -1;
}

struct Ms3dHeld {
    int64_t loaded = -1, ready = -1;
};

Ms3dHeld ms3dHeld(const ModelFile& f, bool shadow) {
    Ms3dHeld out;
    // The output buffers stand for Java's and are allocated outside the count.
    std::vector<std::vector<float>> storage;
    keepBytes(true);
    const int64_t before = liveBytes();
    Ms3dModel* model = static_cast<Ms3dModel*>(std::calloc(1, sizeof(Ms3dModel)));
    const int32_t size = static_cast<int32_t>(f.bytes.size());
    const Ms3dLoadOptions options = {size, shadow ? 1 : 0};
    if (ms3dLoadModelData(model, f.bytes.data(), size, &options) == MODEL_LOAD_OK) {
        out.loaded = liveBytes() - before;
        keepBytes(false);
        std::vector<MsGroupBuffers> buffers;
        for (int32_t g = 0; g < model->numGroups; ++g) storage.emplace_back(9u * model->groups[g].numTriangles + 1);
        for (int32_t g = 0; g < model->numGroups; ++g) {
            storage.emplace_back(9u * model->groups[g].numTriangles + 1);
            const int64_t floats = static_cast<int64_t>(storage[g].size());
            buffers.push_back({storage[g].data(), floats, storage.back().data(), floats});
        }
        keepBytes(true);
        ms3dPrepareJoints(model);
        ms3dPoseAtFrame(model, 0.0f);
        model->dirtFlag = 1;
        const MsFillOptions fill = {1, shadow ? 1 : 0, 1.0f, 1.0f};
        ms3dFillGroups(model, &fill, buffers.data(), static_cast<int32_t>(buffers.size()));
        out.ready = liveBytes() - before;
    }
    ms3dReleaseModelData(model);
    keepBytes(false);
    return out;
}

std::string bytesAndMultiple(int64_t bytes, size_t fileSize) {
    if (bytes < 0) return "rejected";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld B %5.2fx", static_cast<long long>(bytes),
                  static_cast<double>(bytes) / static_cast<double>(fileSize));
    return buf;
}

}  // namespace

void printMemory() {
    std::printf("\nMemory a loaded model holds (heap bytes, and multiple of the file size)\n");
    std::printf("  %-28s %10s  %-22s %-22s %-22s %-22s\n", "file", "file size", "loaded", "loaded, shadows", "ready",
                "ready, shadows");
    for (const ModelFile& f : md2Files()) {
        std::printf("  %-28s %8zu B  %-22s %-22s %-22s %-22s\n", ("md2/" + f.name).c_str(), f.bytes.size(),
                    bytesAndMultiple(md2Held(f, false), f.bytes.size()).c_str(),
                    bytesAndMultiple(md2Held(f, true), f.bytes.size()).c_str(), "(as loaded)", "(as loaded)");
    }
    for (const ModelFile& f : ms3dLoadFiles()) {
        const Ms3dHeld plain = ms3dHeld(f, false), shadow = ms3dHeld(f, true);
        std::printf("  %-28s %8zu B  %-22s %-22s %-22s %-22s\n", ("ms3d/" + f.name).c_str(), f.bytes.size(),
                    bytesAndMultiple(plain.loaded, f.bytes.size()).c_str(),
                    bytesAndMultiple(shadow.loaded, f.bytes.size()).c_str(),
                    bytesAndMultiple(plain.ready, f.bytes.size()).c_str(),
                    bytesAndMultiple(shadow.ready, f.bytes.size()).c_str());
    }
    std::printf(
        "  (ready: as Ms3dModel.load leaves the model, after ms3dSetupJoints, frame 0 and one dirty fill;\n"
        "   an MD2 fill allocates nothing)\n");
}

}  // namespace compare
