// SPDX-License-Identifier: Apache-2.0
// Keyframe evaluation: bracket search, Hermite translations, slerped
// rotations, bind pose, chaining through the hierarchy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ms3d/keyframes.h"
#include "ms3d/skeleton.h"
#include "testing/ms3d_pose_reference.h"

namespace {

using ms3dref::ModelPtr;

// A model whose joint 0 has an identity bind pose, so poseLocal's column 3 is
// exactly the interpolated translation (1 * x + 0 * y + 0 * z + 0).
ModelPtr translationJoint(const std::vector<ms3dw::Key>& keys, float fps = 1) {
    ms3dw::Model m = ms3dw::triangleModel();
    // At 1 fps a key's time in seconds is also its frame number, so the tests can write key times
    // directly as frames.
    m.animationFps = fps;
    ms3dw::Joint j;
    j.name = "t";
    j.translationKeys = keys;
    m.joints = {j};
    ModelPtr model = ms3dref::load(m, false);
    EXPECT_TRUE(model);
    // Has to run before the first pose: until then the bind matrices are zero, and poseLocal would
    // come out zero instead of carrying the translation.
    ms3dPrepareJoints(model.get());
    return model;
}

// Poses the whole model at `frame`, so each call overwrites the poseLocal left by the call before.
// The returned vector is a copy and outlives later calls.
vector3f translationAt(Ms3dModel* model, float frame) {
    ms3dPoseAtFrame(model, frame);
    const matrix3x4& p = model->joints[0].poseLocal;
    return {p.m[0][3], p.m[1][3], p.m[2][3]};
}

// Compares without tolerance: a component one rounding step away from the key's value fails.
void expectExactly(vector3f v, const std::array<float, 3>& k) {
    EXPECT_EQ(v.x, k[0]);
    EXPECT_EQ(v.y, k[1]);
    EXPECT_EQ(v.z, k[2]);
}

// At a key's own time s is 0 and the Hermite weights are 1, 0, 0 and 0, which gives the key
// without rounding. The last key starts no bracket, so its value comes from the hold at the end.
TEST(Ms3dKeyframes, KeyTimesGiveTheirKeysExactlyAndTheEndsHold) {
    // Four keys with non-zero tangents, starting at frame 5.
    const std::vector<ms3dw::Key> keys = {
        {5, {{1, 2, 3}}}, {10, {{-4, 0.5f, 7}}}, {12, {{2, 9, -1}}}, {20, {{0.25f, -3, 4}}}};
    ModelPtr model = translationJoint(keys);
    // With zero tangents a wrong tangent weight would go unnoticed. Key 1 has an x difference of 2
    // - 1 = 1 between its neighbours over 5 + 2 frames, so its outgoing x tangent is 1 * 2 / 7.
    ASSERT_NE(model->joints[0].tangents[1].tangentOut[0], 0.0f);
    for (size_t k = 0; k < keys.size(); ++k) expectExactly(translationAt(model.get(), keys[k].time), keys[k].value);
    expectExactly(translationAt(model.get(), 0), keys[0].value);  // before the first key
    expectExactly(translationAt(model.get(), 4.99f), keys[0].value);
    expectExactly(translationAt(model.get(), 1e6f), keys[3].value);  // beyond the last key
    expectExactly(translationAt(model.get(), std::numeric_limits<float>::infinity()), keys[3].value);
}

// With two keys the neighbour on either side is the other key, so the difference between
// neighbours is 0 and no tangent term is left. Only the weights of the two keys themselves shape
// the curve.
TEST(Ms3dKeyframes, TwoKeysEaseInAndOut) {
    const std::array<float, 3> a = {{1, -2, 4}}, b = {{9, 6, -4}};
    ModelPtr model = translationJoint({{0, a}, {10, b}});
    const vector3f mid = translationAt(model.get(), 5);
    const vector3f quarter = translationAt(model.get(), 2.5f);
    // Indexes x, y and z as three consecutive floats, which relies on vector3f declaring them in
    // that order.
    const float* m = &mid.x;
    const float* q = &quarter.x;
    for (int c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(m[c], 0.5f * (a[c] + b[c]));
        // At s = 0.25 the first key weighs 2/64 - 3/16 + 1 = 27/32 and the second 5/32. For x that
        // gives (27 * 1 + 5 * 9) / 32 = 2.25, against 5 at the middle.
        EXPECT_FLOAT_EQ(q[c], (27.0f / 32) * a[c] + (5.0f / 32) * b[c]);
    }
}

TEST(Ms3dKeyframes, TangentsAndHermiteRoundAsWrittenOperationForOperation) {
    // Uneven key spacing and frames whose s is no short binary fraction, so
    // that any other grouping of the operations rounds differently somewhere.
    const std::vector<ms3dw::Key> keys = {{0, {{0.3f, -1.7f, 2.9f}}},
                                          {3, {{1.1f, 0.45f, -0.8f}}},
                                          {10, {{-2.6f, 3.3f, 0.7f}}},
                                          {17, {{0.9f, -0.35f, 1.9f}}}};
    ModelPtr model = translationJoint(keys);
    const Ms3dKeyframe* k = model->joints[0].keyFramesTrans;
    const int n = 4;
    // The neighbours wrap around the ends, so for key 0 the previous key is key 3 and dt1 is 0 -
    // 17 = -17. For key 1, x: d = -2.9, dt1 = 3, dt2 = 7, giving -0.87 incoming and -2.03
    // outgoing.
    auto tangent = [&](int idx, bool incoming, int c) {
        const int prev = idx == 0 ? n - 1 : idx - 1, next = idx == n - 1 ? 0 : idx + 1;
        const float dt1 = k[idx].time - k[prev].time;
        const float dt2 = k[next].time - k[idx].time;
        const float dt = dt1 + dt2;
        const float d = k[next].key[c] - k[prev].key[c];
        // The product is taken before the division; d * (dt1 / dt) can differ in the last bit, and
        // the comparisons below allow no difference.
        return incoming ? (d * dt1) / dt : (d * dt2) / dt;
    };
    for (int idx = 0; idx < n; ++idx)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(model->joints[0].tangents[idx].tangentIn[c], tangent(idx, true, c)) << idx << " " << c;
            EXPECT_EQ(model->joints[0].tangents[idx].tangentOut[c], tangent(idx, false, c)) << idx << " " << c;
        }
    for (int step = 0; step < 40; ++step) {
        const float f = 0.37f + 0.41f * static_cast<float>(step);  // 0.37 .. 16.36
        // Brackets include their start and exclude their end. Step 7 gives frame 3.24, which lies
        // in [3, 10), so s is 0.24 / 7.
        const int i = f < 3 ? 0 : f < 10 ? 1 : 2;
        const float s = (f - k[i].time) / (k[i + 1].time - k[i].time);
        const float s2 = s * s;
        const float s3 = s * s2;
        // The four weights belong to key i, its outgoing tangent, key i + 1 and its incoming
        // tangent. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
        const float h1 = 2 * s3 - 3 * s2 + 1;
        const float h2 = s3 - 2 * s2 + s;
        const float h3 = 3 * s2 - 2 * s3;
        const float h4 = s3 - s2;
        const vector3f got = translationAt(model.get(), f);
        const float* g = &got.x;
        for (int c = 0; c < 3; ++c) {
            const float want =
                h1 * k[i].key[c] + h2 * tangent(i, false, c) + h3 * k[i + 1].key[c] + h4 * tangent(i + 1, true, c);
            EXPECT_EQ(g[c], want) << "frame " << f << " axis " << c;
        }
    }
}

TEST(Ms3dKeyframes, ASingleKeyHoldsForEveryFrame) {
    ModelPtr model = translationJoint({{3, {{1, 2, 3}}}});
    // One key forms no bracket, so frames before, at and after its time 3 all take the hold.
    for (float f : {0.0f, 3.0f, 7.5f, 1e9f}) expectExactly(translationAt(model.get(), f), {{1, 2, 3}});
}

TEST(Ms3dKeyframes, KeysOutOfOrderUseTheFirstBracketInArrayOrder) {
    // Times 0, 20, 10, 30: frame 15 lies in both [0, 20) and [10, 30); the
    // first in array order, keys 0 and 1, is the bracket.
    ModelPtr model = translationJoint({{0, {{0, 0, 0}}}, {20, {{4, 0, 0}}}, {10, {{0, 8, 0}}}, {30, {{0, 0, 2}}}});
    // In the bracket of keys 0 and 1, s is 15 / 20 = 0.75; in that of keys 2 and 3 it would be 5 /
    // 20, a clearly different position.
    const vector3f v = translationAt(model.get(), 15);
    const std::array<double, 3> ref = ms3dref::translationAt(model->joints[0], 15);
    EXPECT_NEAR(v.x, ref[0], 1e-5);
    EXPECT_NEAR(v.y, ref[1], 1e-5);
    EXPECT_NEAR(v.z, ref[2], 1e-5);
    // The result is the index of the bracket's first key. Frame 25 passes over [0, 20) and the
    // empty [20, 10) before [10, 30) takes it; frame 30 is past that end, and -1 means no bracket.
    EXPECT_EQ(ms3dFindKeyBracket(model->joints[0].keyFramesTrans, 4, 15), 0);
    EXPECT_EQ(ms3dFindKeyBracket(model->joints[0].keyFramesTrans, 4, 25), 2);
    EXPECT_EQ(ms3dFindKeyBracket(model->joints[0].keyFramesTrans, 4, 30), -1);
    EXPECT_EQ(ms3dFindKeyBracket(model->joints[0].keyFramesTrans, 1, 0), -1);
}

// Each test gets its own freshly loaded and prepared model, so a pose left by one test cannot
// reach another. A failed ASSERT in SetUp skips the test body.
class Ms3dKeyframesPose : public ::testing::Test {
protected:
    void SetUp() override {
        model = ms3dref::load(ms3dref::skeletalFixture(), false);
        ASSERT_TRUE(model);
        ms3dPrepareJoints(model.get());
    }
    ModelPtr model;
};

TEST_F(Ms3dKeyframesPose, NegativeFrameIsTheBindPose) {
    // Leaves an animated pose behind first, so the bind pose has to overwrite it rather than
    // merely be what setup left.
    ms3dPoseAtFrame(model.get(), 12);
    ms3dPoseAtFrame(model.get(), -1);
    EXPECT_EQ(model->currentFrame, -1.0f);
    for (int j = 0; j < model->numJoints; ++j) {
        const Ms3dJoint& joint = model->joints[j];
        EXPECT_EQ(0, std::memcmp(&joint.poseLocal, &joint.bindLocal, sizeof(matrix3x4))) << j;
        EXPECT_EQ(0, std::memcmp(&joint.poseGlobal, &joint.bindGlobal, sizeof(matrix3x4))) << j;
    }
}

// Comparing poseGlobal rather than poseLocal also covers the chaining: a wrong parent pose shows
// up in its children.
TEST_F(Ms3dKeyframesPose, PosesMatchTheReferenceThroughTheHierarchy) {
    for (float f : {0.0f, 3.5f, 10.0f, 14.25f, 19.9f, 20.0f, 27.0f, 45.0f}) {
        ms3dPoseAtFrame(model.get(), f);
        EXPECT_EQ(model->currentFrame, f);
        const ms3dref::Skeleton ref = ms3dref::poseSkeleton(*model, f);
        for (int j = 0; j < model->numJoints; ++j)
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(model->joints[j].poseGlobal.m[r][c], ref.pose[j].r[r][c], 2e-6)
                        << "frame " << f << " joint " << j;
                EXPECT_NEAR(model->joints[j].poseGlobal.m[r][3], ref.pose[j].t[r], 1e-5)
                    << "frame " << f << " joint " << j;
            }
    }
}

TEST_F(Ms3dKeyframesPose, RotationKeysWithANegativeDotProductTakeTheShorterArc) {
    // The spine turns from 170 to -170 degrees about z over frames 0 to 20:
    // halfway it is at 180 degrees (on top of its bind rotation of 0.3), not
    // at 0 as the long way round would give.
    ms3dPoseAtFrame(model.get(), 10);
    const matrix3x4& p = model->joints[1].poseLocal;
    // Column 0 of a turn about z is (cos, sin, 0). At 0.3 + pi that is about (-0.955, -0.296); the
    // long way round would give (0.955, 0.296).
    EXPECT_NEAR(p.m[0][0], std::cos(0.3 + M_PI), 1e-5);
    EXPECT_NEAR(p.m[1][0], std::sin(0.3 + M_PI), 1e-5);
    EXPECT_NEAR(p.m[2][2], 1.0, 1e-6);
}

// Comparisons with NaN are false, so a NaN frame falls into no bracket. Zero translation and
// identity rotation applied to the bind pose leave bindLocal, up to rounding.
TEST_F(Ms3dKeyframesPose, NaNFrameGivesZeroTranslationAndIdentityRotation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ms3dPoseAtFrame(model.get(), nan);
    EXPECT_TRUE(std::isnan(model->currentFrame));
    for (int j = 0; j < model->numJoints; ++j)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(model->joints[j].poseLocal.m[r][c], model->joints[j].bindLocal.m[r][c]);
}

TEST(Ms3dKeyframes, JointWithoutKeysKeepsItsBindLocalAndPosingBeforeSetupIsSafe) {
    ms3dw::Model m = ms3dref::skeletalFixture();
    m.joints[0].translationKeys.clear();
    m.joints[0].rotationKeys.clear();
    ModelPtr model = ms3dref::load(m, false);
    ASSERT_TRUE(model);
    // Before setup every parentIndex is 0: joint 0 is its own parent and is
    // posed as a root (its matrices are all zero then).
    ms3dPoseAtFrame(model.get(), 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(model->joints[0].poseGlobal.m[r][c], 0.0f);
    ms3dPrepareJoints(model.get());
    // Posing again after setup gives the keyless joint its real bind matrix in place of the zeros
    // checked above.
    ms3dPoseAtFrame(model.get(), 5);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(model->joints[0].poseLocal.m[r][c], model->joints[0].bindLocal.m[r][c]);
}

}  // namespace
