// SPDX-License-Identifier: Apache-2.0
#include "testing/runtime_life.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model_runtime.h"
#include "testing/model_life.h"

namespace fuzzlife {

namespace {

// The control bytes as a stream of small decisions.
class Control {
public:
    // Keeps only a pointer, so the bytes must outlive this object.
    Control(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    // Past the end it returns 0 forever, so a short input still completes the run: later flags
    // read false and later parts read 0.
    uint8_t byte() { return at_ < size_ ? bytes_[at_++] : 0; }
    // Uses up a whole byte for its one bit.
    bool flag() { return (byte() & 1) != 0; }
    // A fraction of span in 16 steps.
    float part(float span) { return span * static_cast<float>(byte() & 15) / 15.0f; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

// Every stream of every group bound into arrays made for it; one float short
// (refused, and then bound in full) when short is set.
struct Arrays {
    std::vector<std::vector<float>> floats;
};

// The outer vector gets its full size before any bind, so the bound pointers stay valid while
// later streams are filled in. Stream s of group g sits at g * MODEL_STREAM_COUNT + s.
void bindAll(ModelInstance* instance, const ModelAsset* asset, Arrays* arrays, bool shortOne) {
    const int32_t groups = modelGroupCount(asset);
    arrays->floats.assign(static_cast<size_t>(groups) * MODEL_STREAM_COUNT, {});
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t s = 0; s < MODEL_STREAM_COUNT; ++s) {
            const int32_t n = modelStreamFloats(asset, g, s);
            // A negative count means there is nothing to bind; that slot keeps its empty array.
            if (n < 0) continue;
            std::vector<float>& a = arrays->floats[static_cast<size_t>(g) * MODEL_STREAM_COUNT + s];
            // The extra element keeps data() non-null for a stream of 0 floats; the bind calls are
            // still told n or n - 1.
            a.assign(static_cast<size_t>(n) + 1, 0.0f);
            // A capacity of n - 1 has to be refused, and any other answer aborts the run. The n >
            // 0 test keeps n - 1 from wrapping to a huge size_t.
            if (shortOne && n > 0 &&
                modelInstanceBind(instance, g, s, a.data(), static_cast<size_t>(n) - 1) != MODEL_ERROR_CAPACITY)
                std::abort();
            modelInstanceBind(instance, g, s, a.data(), static_cast<size_t>(n));
        }
    }
}

// Makes at most one kind of state change, picked by the low three bits of a byte (7 changes
// nothing), then advances time by 0 to 0.5.
void play(ModelInstance* instance, const ModelAsset* asset, Control* c) {
    const float last = modelLastFrame(asset);
    switch (c->byte() & 7) {
        case 0: modelInstanceSetFrame(instance, c->part(last)); break;
        // Covers -50 to 50, so negative times are tried too.
        case 1: modelInstanceSetTime(instance, c->part(100.0f) - 50.0f); break;
        case 2: {
            // Keeps first <= end <= last: with last 30, a nibble of 5 gives first 10, and the end
            // then falls between 10 and 30.
            const float first = c->part(last);
            modelInstancePlay(instance, first, first + c->part(last - first), c->flag());
            break;
        }
        case 3: {
            const float first = c->part(last);
            modelInstanceCrossFade(instance, first, first + c->part(last - first), c->flag(), c->part(2.0f));
            break;
        }
        case 4: modelInstanceSetSpeed(instance, c->part(8.0f) - 4.0f); break;
        case 5: modelInstanceSetScale(instance, 0.5f + c->part(2.0f), 0.5f + c->part(2.0f)); break;
        case 6:
            modelInstanceSetShadowHeight(instance, 0.1f + c->part(1.0f));
            modelInstanceSetShadowParameters(instance, c->part(1.0f), c->part(1.0f));
            break;
        default: break;
    }
    modelInstanceUpdate(instance, c->part(0.5f));
}

}  // namespace

void runRuntimeInput(const uint8_t* data, size_t size, int32_t format) {
    // The control bytes are the tail of the input. An input no longer than kControlBytes is all
    // control and leaves an empty file.
    const size_t fileSize = size > kControlBytes ? size - kControlBytes : 0;
    Control c(data + fileSize, size - fileSize);
    ModelLoadOptions options;
    std::memset(&options, 0, sizeof options);
    options.format = format;
    // One bit per option: 0x41 turns on normals and the fit size, nothing else.
    const uint8_t o = c.byte();
    options.normals = o & 1;
    options.shadows = (o >> 1) & 1;
    options.md2BackNormals = (o >> 2) & 1;
    options.md2FloatVariant = (o >> 3) & 1;
    options.md2ReverseNormals = (o >> 4) & 1;
    options.md2RegionFrame = (o >> 5) & 1;
    if ((o >> 6) & 1) {
        options.md2FitWidth = 2.0f;
        options.md2FitHeight = 3.0f;
    }
    ModelLoadResult result;
    ModelAsset* asset = modelLoad(data, fileSize, &options, &result);
    if (asset == nullptr) return;
    ModelInstance* instances[2] = {modelInstanceCreate(asset), modelInstanceCreate(asset)};
    const int32_t joints = modelJointCount(asset);
    // The asset released before its instances, when they hold it.
    const bool assetFirst = c.flag() && instances[0] != nullptr && instances[1] != nullptr;
    // The asset pointer is still used below, so from here on the instances' hold is what keeps it
    // alive.
    if (assetFirst) modelRelease(asset);
    Arrays arrays[2];
    // One float more than 12 per joint, so the call below can pass either the exact size or one
    // over.
    std::vector<float> palette(12 * static_cast<size_t>(joints) + 1);
    float m[16], box[6];
    for (int i = 0; i < 2; ++i) {
        if (instances[i] == nullptr) continue;
        bindAll(instances[i], asset, &arrays[i], c.flag());
    }
    for (int round = 0; round < 6; ++round) {
        for (ModelInstance* instance : instances) {
            if (instance == nullptr) continue;
            play(instance, asset, &c);
            modelInstanceFill(instance);
            modelInstanceBounds(instance, box);
            if (joints > 0) {
                // The joints > 0 test above also guards this modulo against zero.
                modelInstanceJointTransform(instance, c.byte() % joints, m);
                modelInstanceSkinPalette(instance, palette.data(), palette.size() - (c.flag() ? 1 : 0));
            }
        }
    }
    for (ModelInstance* instance : instances) modelInstanceRelease(instance);
    // Complements the early release, so the asset is released here exactly once per run.
    if (!assetFirst) modelRelease(asset);
}

}  // namespace fuzzlife
