// SPDX-License-Identifier: Apache-2.0
// The memory of the C API's assets and instances through a caller's
// allocator: a load that runs out at any allocation fails as out of memory
// and gives every block back; an allocator must give 16-byte aligned blocks;
// and released handles are recognised (the test allocator keeps the blocks
// given back, so that the calls read memory that is still there).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model_runtime.h"
#include "support/model_files.h"
#include "testing/files.h"
#include "testing/test_allocator.h"

namespace {

const std::string kSamples = std::string(MODEL_SOURCE_DIR) + "/samples/";

ModelLoadOptions everything() {
    ModelLoadOptions o{};
    o.normals = 1;
    o.shadows = 1;
    o.md2BackNormals = 1;
    return o;
}

TEST(RuntimeMemory, ALoadRunningOutAtAnyAllocationFailsAndGivesEveryBlockBack) {
    for (const char* name : {"robot.ms3d", "fish.md2"}) {
        const std::vector<uint8_t> bytes = testfiles::readFile(kSamples + name);
        const ModelLoadOptions options = everything();
        for (int64_t n = 0;; ++n) {
            ASSERT_LT(n, 10000) << name;
            TestAllocator memory;
            memory.failAfter = n;
            ModelLoadResult result;
            ModelAsset* asset = modelLoadWith(bytes.data(), bytes.size(), &options, memory.get(), &result);
            if (asset != nullptr) {
                EXPECT_EQ(result.status, MODEL_LOAD_OK);
                EXPECT_GT(n, 4) << name << ": the record, its arrays and the asset's come from the allocator";
                modelRelease(asset);
                EXPECT_EQ(memory.live(), 0) << name;
                break;
            }
            EXPECT_EQ(result.status, MODEL_LOAD_OUT_OF_MEMORY) << name << " at allocation " << n;
            EXPECT_EQ(memory.live(), 0) << name << " at allocation " << n;
        }
    }
}

// Blocks that are not 16-byte aligned, and an allocator without both
// functions, are refused.
void* misaligned(void* user, size_t size) {
    uint8_t* block = static_cast<uint8_t*>(static_cast<const ModelAllocator*>(user)->allocate(nullptr, size + 16));
    return block + 8;
}
void giveBackMisaligned(void* user, void* block) {
    static_cast<const ModelAllocator*>(user)->release(nullptr, static_cast<uint8_t*>(block) - 8);
}
void* plainAllocate(void*, size_t size) { return std::aligned_alloc(16, (size + 15) & ~size_t{15}); }
void plainRelease(void*, void* block) { std::free(block); }

TEST(RuntimeMemory, AllocatorsGiveAlignedBlocksAndBothFunctions) {
    const std::vector<uint8_t> bytes = testfiles::readFile(kSamples + "fish.md2");
    const ModelAllocator plain = {plainAllocate, plainRelease, nullptr};
    const ModelAllocator shifted = {misaligned, giveBackMisaligned, const_cast<ModelAllocator*>(&plain)};
    ModelLoadResult result;
    EXPECT_EQ(modelLoadWith(bytes.data(), bytes.size(), nullptr, &shifted, &result), nullptr);
    EXPECT_EQ(result.status, MODEL_LOAD_OUT_OF_MEMORY);
    const ModelAllocator halves[2] = {{plainAllocate, nullptr, nullptr}, {nullptr, plainRelease, nullptr}};
    for (const ModelAllocator& half : halves) {
        EXPECT_EQ(modelLoadWith(bytes.data(), bytes.size(), nullptr, &half, &result), nullptr);
        EXPECT_EQ(result.status, MODEL_LOAD_BAD_OPTION);
    }
    ModelAsset* asset = modelLoadWith(bytes.data(), bytes.size(), nullptr, &plain, &result);
    EXPECT_NE(asset, nullptr);
    modelRelease(asset);
}

// An instance released twice, or called after its release, and an asset
// released twice or used after its last hold went: no block is given back
// twice (the test allocator aborts on that), every call says released, the
// queries give nothing.
TEST(RuntimeMemory, ReleasedHandlesAreRecognised) {
    for (const char* name : {"robot.ms3d", "fish.md2"}) {
        const std::vector<uint8_t> bytes = testfiles::readFile(kSamples + name);
        TestAllocator memory;
        memory.keepReleased = true;
        const ModelLoadOptions options = everything();
        ModelAsset* asset = modelLoadWith(bytes.data(), bytes.size(), &options, memory.get(), nullptr);
        ASSERT_NE(asset, nullptr);
        ModelInstance* gone = modelInstanceCreate(asset);
        ModelInstance* kept = modelInstanceCreate(asset);
        std::vector<float> positions(static_cast<size_t>(modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS)));
        modelInstanceRelease(gone);
        modelInstanceRelease(gone);
        float m[16];
        ModelClip clip;
        ModelEvent event;
        const int32_t codes[] = {
            modelInstanceSetFrame(gone, 0),
            modelInstanceSetTime(gone, 0),
            modelInstancePlay(gone, 0, 1, 1),
            modelInstanceCrossFade(gone, 0, 1, 1, 0.5),
            modelInstanceQueue(gone, 0, 1, 1, 0.5),
            modelInstanceUpdate(gone, 0.1),
            modelInstanceSetSpeed(gone, 2),
            modelInstanceSetScale(gone, 1, 1),
            modelInstanceSetShadowHeight(gone, 0.5f),
            modelInstanceSetShadowParameters(gone, 1, 1),
            modelInstanceBind(gone, 0, MODEL_STREAM_POSITIONS, positions.data(), positions.size()),
            modelInstanceFill(gone),
            modelInstanceBounds(gone, m),
            modelInstanceJointTransform(gone, 0, m),
            modelInstanceSkinPalette(gone, m, 16),
            modelInstanceSetMarks(gone, nullptr, 0),
            modelInstanceEvent(gone, 0, &event),
            modelInstanceSetEventCallback(gone, nullptr, nullptr),
            modelInstanceClip(gone, &clip),
            modelInstanceSetClipTime(gone, 0),
            modelInstanceSetLoopBlend(gone, 0),
        };
        for (size_t i = 0; i < sizeof codes / sizeof codes[0]; ++i)
            EXPECT_EQ(codes[i], MODEL_ERROR_RELEASED) << name << ", call " << i;
        EXPECT_EQ(modelInstanceAsset(gone), nullptr);
        EXPECT_EQ(modelInstanceFrame(gone), -1.0f);
        EXPECT_EQ(modelInstancePlaying(gone) + modelInstanceFinished(gone) + modelInstanceEventCount(gone), 0);
        EXPECT_EQ(modelInstanceClipTime(gone), 0.0);

        // The caller's hold twice: the kept instance's hold stays.
        modelRelease(asset);
        modelRelease(asset);
        EXPECT_EQ(modelInstanceSetFrame(kept, 1), MODEL_OK) << name;
        EXPECT_EQ(modelGroupCount(asset), modelGroupCount(modelInstanceAsset(kept)));
        modelInstanceRelease(kept);
        EXPECT_EQ(memory.live(), 0) << name << ": the last hold gave everything back";
        // The asset is gone.
        modelRelease(asset);
        EXPECT_EQ(modelInstanceCreate(asset), nullptr);
        EXPECT_EQ(modelGroupCount(asset) + modelClipCount(asset) + modelJointCount(asset), 0);
        EXPECT_EQ(modelFormat(asset), MODEL_FORMAT_UNKNOWN);
        EXPECT_EQ(modelTextureName(asset, 0), nullptr);
        EXPECT_EQ(modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS), MODEL_ERROR_RELEASED);
        EXPECT_EQ(modelBindTransform(asset, 0, m), MODEL_ERROR_RELEASED);
        EXPECT_EQ(modelClip(asset, 0, &clip), MODEL_ERROR_RELEASED);
    }
}

}  // namespace
