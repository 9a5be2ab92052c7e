// SPDX-License-Identifier: Apache-2.0
// Layers and root motion of MS3D instances on real files: a mask leaves the
// joints outside it bit for bit, an override layer at full weight is its
// clip, an additive layer at weight 0 or at its first frame changes nothing,
// a stop fades a layer out on whole updates; the root's travel over three
// cycles is three times one cycle's, however the time is cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model_runtime.h"
#include "support/model_files.h"
#include "testing/files.h"

namespace {

std::string shared(const char* name) { return std::string(MODEL_SHARED_DIR) + "/models/ms3d/" + name; }

ModelAsset* load(const std::string& path) {
    const std::vector<uint8_t> bytes = testfiles::readFile(path);
    return modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
}

std::vector<float> joint(const ModelInstance* instance, int32_t j) {
    std::vector<float> m(16);
    modelInstanceJointTransform(instance, j, m.data());
    return m;
}

// Positions of every group after a fill.
std::vector<float> positions(ModelInstance* instance) {
    const ModelAsset* asset = modelInstanceAsset(instance);
    std::vector<std::vector<float>> out(modelGroupCount(asset));
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        out[g].assign(modelStreamFloats(asset, g, MODEL_STREAM_POSITIONS), 0.0f);
        modelInstanceBind(instance, g, MODEL_STREAM_POSITIONS, out[g].data(), out[g].size());
    }
    modelInstanceFill(instance);
    std::vector<float> all;
    for (int32_t g = 0; g < modelGroupCount(asset); ++g) {
        all.insert(all.end(), out[g].begin(), out[g].end());
        modelInstanceBind(instance, g, MODEL_STREAM_POSITIONS, nullptr, 0);
    }
    return all;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), 4 * a.size()) == 0;
}

// The ninja walking (base) at a time.
ModelInstance* walking(ModelAsset* asset, double seconds) {
    ModelInstance* in = modelInstanceCreate(asset);
    modelInstancePlay(in, 1, 14, 1);
    modelInstanceUpdate(in, seconds);
    return in;
}

TEST(RuntimeLayers, AMaskLeavesTheJointsOutsideItBitForBit) {
    MODEL_SKIP_IF_MISSING(shared("ninja.ms3d"));
    ModelAsset* asset = load(shared("ninja.ms3d"));
    const int32_t joints = modelJointCount(asset);
    const int32_t arm = 8;  // Joint9 and what hangs from it
    ModelInstance* plain = walking(asset, 0.3);
    ModelInstance* layered = walking(asset, 0.0);
    ASSERT_EQ(modelInstanceLayerSetMaskRoot(layered, 1, arm), MODEL_OK);
    ASSERT_EQ(modelInstanceLayerPlay(layered, 1, 32, 44, 1), MODEL_OK);  // punch and swipe
    ASSERT_EQ(modelInstanceLayerSetWeight(layered, 1, 0.75f), MODEL_OK);
    ASSERT_EQ(modelInstanceUpdate(layered, 0.3), MODEL_OK);
    int32_t inside = 0, moved = 0;
    for (int32_t j = 0; j < joints; ++j) {
        bool below = false;
        for (int32_t k = j; k >= 0; k = modelJointParent(asset, k)) below = below || k == arm;
        if (below) {
            inside++;
            moved += sameBits(joint(layered, j), joint(plain, j)) ? 0 : 1;
        } else {
            EXPECT_TRUE(sameBits(joint(layered, j), joint(plain, j))) << "joint " << j;
        }
    }
    EXPECT_EQ(inside, 6);
    EXPECT_GE(moved, 4);
    // A mask of weights: 0 everywhere is the base.
    const std::vector<float> none(joints, 0.0f);
    ASSERT_EQ(modelInstanceLayerSetMask(layered, 1, none.data(), joints), MODEL_OK);
    EXPECT_TRUE(sameBits(positions(layered), positions(plain)));
    EXPECT_EQ(modelInstanceLayerSetMask(layered, 1, none.data(), joints - 1), MODEL_ERROR_ARGUMENT);
    EXPECT_EQ(modelInstanceLayerSetWeight(layered, 1, 1.5f), MODEL_ERROR_VALUE);
    EXPECT_EQ(modelInstanceLayerPlay(layered, 0, 1, 2, 1), MODEL_ERROR_ARGUMENT);
    EXPECT_EQ(modelInstanceLayerPlay(layered, MODEL_LAYER_COUNT, 1, 2, 1), MODEL_ERROR_ARGUMENT);
    modelInstanceRelease(plain);
    modelInstanceRelease(layered);
    modelRelease(asset);
}

// An override layer of weight 1 over every joint shows its clip, bit for
// bit; an additive layer of weight 0, or at its clip's first frame, shows
// the layers below; a stop fades a layer out on whole updates.
TEST(RuntimeLayers, WeightsAndFirstFramesKeepThePoseBelowBitForBit) {
    MODEL_SKIP_IF_MISSING(shared("ninja.ms3d"));
    ModelAsset* asset = load(shared("ninja.ms3d"));
    ModelInstance* base = walking(asset, 0.3);
    const std::vector<float> walk = positions(base);
    ModelInstance* punch = modelInstanceCreate(asset);
    modelInstanceSetFrame(punch, 32 + 0.3f * modelFramesPerSecond(asset));
    const std::vector<float> punched = positions(punch);

    ModelInstance* in = walking(asset, 0.0);
    modelInstanceLayerPlay(in, 1, 32, 44, 1);
    modelInstanceUpdate(in, 0.3);
    EXPECT_TRUE(sameBits(positions(in), punched)) << "override, weight 1";
    modelInstanceLayerSetAdditive(in, 1, 1);
    const std::vector<float> added = positions(in);
    EXPECT_FALSE(sameBits(added, walk));
    modelInstanceLayerSetWeight(in, 1, 0.0f);
    EXPECT_TRUE(sameBits(positions(in), walk)) << "additive, weight 0";
    modelInstanceLayerSetWeight(in, 1, 1.0f);
    ASSERT_EQ(modelInstanceLayerPlay(in, 2, 184, 205, 1), MODEL_OK);  // a second additive at its first frame
    modelInstanceLayerSetAdditive(in, 2, 1);
    EXPECT_TRUE(sameBits(positions(in), added)) << "additive at its first frame";
    // Stops: layer 2 at once, layer 1 over 0.25 s: still there after 14
    // updates of 1/60 s, gone after the 15th (the base advanced meanwhile).
    modelInstanceLayerStop(in, 2, 0);
    modelInstanceLayerStop(in, 1, 0.25);
    for (int i = 0; i < 14; i++) modelInstanceUpdate(in, 1.0 / 60);
    modelInstanceUpdate(base, 14.0 / 60);
    EXPECT_FALSE(sameBits(positions(in), positions(base)));
    modelInstanceUpdate(in, 1.0 / 60);
    modelInstanceUpdate(base, 1.0 / 60);
    EXPECT_TRUE(sameBits(positions(in), positions(base))) << "a stopped layer";
    modelInstanceRelease(base);
    modelInstanceRelease(punch);
    modelInstanceRelease(in);
    modelRelease(asset);
}

// Woman4's root walks across the floor: with root motion the root's x and z
// stay where the clip starts, and three cycles travel three times one.
TEST(RuntimeLayers, RootMotionOverThreeCyclesIsThreeTimesOneCycle) {
    MODEL_SKIP_IF_MISSING(shared("Woman4.ms3d"));
    ModelAsset* asset = load(shared("Woman4.ms3d"));
    const float first = 0, last = 266;
    ModelInstance* one = modelInstanceCreate(asset);
    modelInstanceSetFrame(one, first);
    const std::vector<float> start = joint(one, 0);
    modelInstanceSetFrame(one, last);
    const std::vector<float> end = joint(one, 0);
    const float cycle[2] = {end[12] - start[12], end[14] - start[14]};
    ASSERT_GT(std::hypot(cycle[0], cycle[1]), 1.0f);

    const double seconds = (last - first) / modelFramesPerSecond(asset);
    for (int cuts : {1, 7, 600}) {
        SCOPED_TRACE(cuts);
        ModelInstance* in = modelInstanceCreate(asset);
        ASSERT_EQ(modelInstanceSetRootMotion(in, 1), MODEL_OK);
        modelInstancePlay(in, first, last, 1);
        double travel[2] = {0, 0};
        for (int i = 0; i < cuts; i++) {
            ASSERT_EQ(modelInstanceUpdate(in, 3 * seconds / cuts), MODEL_OK);
            float d[3];
            modelInstanceRootMotion(in, d);
            EXPECT_EQ(d[1], 0.0f);
            travel[0] += d[0];
            travel[1] += d[2];
            const std::vector<float> root = joint(in, 0);
            EXPECT_NEAR(root[12], start[12], 1e-3f);
            EXPECT_NEAR(root[14], start[14], 1e-3f);
        }
        EXPECT_NEAR(travel[0], 3 * cycle[0], 2e-3);
        EXPECT_NEAR(travel[1], 3 * cycle[1], 2e-3);
        modelInstanceRelease(in);
    }
    modelInstanceRelease(one);
    modelRelease(asset);
}

// The root's heading about y in a joint transform (column-major): its z
// axis seen from above.
float heading(const std::vector<float>& m) { return std::atan2(m[8], m[10]); }

float wrapped(float a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

// With the turn taken out as well, the root keeps the heading of the clip's
// first frame, and three cycles turn three times one cycle, however the time
// is cut; with it left in, the travel is what it was, bit for bit.
TEST(RuntimeLayers, RootTurnOverThreeCyclesIsThreeTimesOneCycle) {
    MODEL_SKIP_IF_MISSING(shared("Woman4.ms3d"));
    ModelAsset* asset = load(shared("Woman4.ms3d"));
    const float first = 0, last = 266;
    const double seconds = (last - first) / modelFramesPerSecond(asset);
    ModelInstance* one = modelInstanceCreate(asset);
    modelInstanceSetFrame(one, first);
    const float start = heading(joint(one, 0));
    // One cycle's turn, summed over small steps of the clip.
    double cycle = 0;
    float was = start;
    for (int f = 1; f <= 266; ++f) {
        modelInstanceSetFrame(one, first + (last - first) * f / 266);
        const float now = heading(joint(one, 0));
        cycle += wrapped(now - was);
        was = now;
    }
    ASSERT_GT(std::fabs(cycle), 1e-3);

    for (int cuts : {1, 7, 600}) {
        SCOPED_TRACE(cuts);
        ModelInstance* in = modelInstanceCreate(asset);
        ModelInstance* plain = modelInstanceCreate(asset);
        ASSERT_EQ(modelInstanceSetRootMotion(in, 1), MODEL_OK);
        ASSERT_EQ(modelInstanceSetRootMotionTurn(in, 1), MODEL_OK);
        ASSERT_EQ(modelInstanceSetRootMotion(plain, 1), MODEL_OK);
        modelInstancePlay(in, first, last, 1);
        modelInstancePlay(plain, first, last, 1);
        double turn = 0;
        for (int i = 0; i < cuts; i++) {
            ASSERT_EQ(modelInstanceUpdate(in, 3 * seconds / cuts), MODEL_OK);
            ASSERT_EQ(modelInstanceUpdate(plain, 3 * seconds / cuts), MODEL_OK);
            float t = 1, d[3], e[3];
            ASSERT_EQ(modelInstanceRootTurn(in, &t), MODEL_OK);
            turn += t;
            modelInstanceRootMotion(in, d);
            modelInstanceRootMotion(plain, e);
            EXPECT_EQ(std::memcmp(d, e, sizeof d), 0);
            EXPECT_NEAR(heading(joint(in, 0)), start, 1e-4f);
            float none = 1;
            modelInstanceRootTurn(plain, &none);
            EXPECT_EQ(none, 0.0f);
        }
        EXPECT_NEAR(turn, 3 * cycle, 1e-3);
        modelInstanceRelease(plain);
        modelInstanceRelease(in);
    }
    float t;
    EXPECT_EQ(modelInstanceRootTurn(nullptr, &t), MODEL_ERROR_NULL);
    EXPECT_EQ(modelInstanceRootTurn(one, nullptr), MODEL_ERROR_NULL);
    modelInstanceRelease(one);
    modelRelease(asset);
}

}  // namespace
