// SPDX-License-Identifier: Apache-2.0
// Skeleton setup: parents, bind matrices, tangents.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "ms3d/skeleton.h"
#include "testing/ms3d_pose_reference.h"

namespace {

using ms3dref::ModelPtr;

// Rotation holds Euler angles. With the defaults the joint sits unrotated at its parent's origin.
ms3dw::Joint joint(const char* name, const char* parent, std::array<float, 3> rotation = {{0, 0, 0}},
                   std::array<float, 3> position = {{0, 0, 0}}) {
    ms3dw::Joint j;
    j.name = name;
    j.parentName = parent;
    j.rotation = rotation;
    j.position = position;
    return j;
}

// Puts the joints on a minimal triangle model. Parents and bind matrices are not set up yet; each
// test calls ms3dPrepareJoints itself.
ModelPtr loadJoints(const std::vector<ms3dw::Joint>& joints) {
    ms3dw::Model m = ms3dw::triangleModel();
    m.joints = joints;
    ModelPtr model = ms3dref::load(m, false);
    EXPECT_TRUE(model);
    return model;
}

// Bit equality, stricter than comparing floats: 0.0 and -0.0 count as different.
bool sameMatrix(const matrix3x4& a, const matrix3x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Ms3dSkeleton, ModelWithoutJoints) {
    ModelPtr model = loadJoints({});
    ms3dPrepareJoints(model.get());
    // With no joints even the empty name finds nothing.
    EXPECT_EQ(findJointByName(model.get(), ""), -1);
    EXPECT_EQ(findJointByName(model.get(), "root"), -1);
}

TEST(Ms3dSkeleton, ParentsResolveByFirstMatchingNameAndOddParentsBecomeRoots) {
    // 0 root; 1 "dup" child of root; 2 "dup" again; 3 child of "dup" (the
    // first one); 4 names itself; 5 names a joint that does not exist; 6 has
    // an empty parent name.
    ModelPtr model = loadJoints({joint("root", ""), joint("dup", "root", {{0.1f, 0, 0}}, {{1, 0, 0}}),
                                 joint("dup", "root"), joint("leaf", "dup", {{0, 0.2f, 0}}, {{0, 1, 0}}),
                                 joint("self", "self", {{0.5f, 0, 0}}, {{0, 0, 3}}),
                                 joint("orphan", "nobody", {{0, 0, 0.7f}}, {{2, 0, 0}}), joint("empty", "")});
    ms3dPrepareJoints(model.get());
    // The second joint 3 could have hung from is index 2, but the first "dup" wins.
    // Self-reference, an unknown name and an empty name that no joint carries all give -1.
    const int expected[] = {-1, 0, 0, 1, -1, -1, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(model->joints[i].parentIndex, expected[i]) << i;
    EXPECT_EQ(findJointByName(model.get(), "dup"), 1);
    EXPECT_EQ(findJointByName(model.get(), "leaf"), 3);
    // The lookup is case-sensitive, and a null name is answered with -1.
    EXPECT_EQ(findJointByName(model.get(), "Leaf"), -1);
    EXPECT_EQ(findJointByName(model.get(), nullptr), -1);
    // A root's global matrix is its local one bit for bit, not a product with an identity that
    // could round. Joints 4 and 5 have a rotation and an offset, so this is more than a comparison
    // of identities.
    for (int i : {0, 4, 5, 6}) EXPECT_TRUE(sameMatrix(model->joints[i].bindGlobal, model->joints[i].bindLocal)) << i;

    // bindLocal: rotation from the Euler angles, position in column 3.
    matrix3x4 expectLocal;
    AngleMatrix(vector3f{0, 0.2f, 0}, &expectLocal);
    expectLocal.m[0][3] = 0;
    expectLocal.m[1][3] = 1;
    expectLocal.m[2][3] = 0;
    EXPECT_TRUE(sameMatrix(model->joints[3].bindLocal, expectLocal));
    // bindGlobal chains through the first "dup".
    matrix3x4 expectGlobal;
    // Parent on the left, child on the right. The second "dup" has neither rotation nor offset, so
    // chaining through it would give a different matrix.
    R_ConcatTransforms(&model->joints[1].bindGlobal, &model->joints[3].bindLocal, &expectGlobal);
    EXPECT_TRUE(sameMatrix(model->joints[3].bindGlobal, expectGlobal));
}

TEST(Ms3dSkeleton, ManyJointsWithRepeatedNamesResolveToTheFirstMatch) {
    // 2,000 joints over 300 names (most repeated, some sharing long prefixes,
    // one empty), each naming a random parent: a name of the model, one that
    // no joint has, or the empty name.
    std::mt19937 gen(11);
    // Name 0 is the empty string. It is drawn both as a joint's name and as a parent's name, so an
    // empty parent name can find a joint here.
    auto nameOf = [](int k) { return k == 0 ? std::string() : "bone_with_a_long_prefix_" + std::to_string(k); };
    std::vector<ms3dw::Joint> joints;
    for (int i = 0; i < 2000; ++i) {
        // About one parent in five is missing by design. The seed and the order of the draws fix
        // the model, so another draw inserted here changes every joint after it.
        const std::string parent = gen() % 5 == 0 ? "missing_" + std::to_string(gen() % 50) : nameOf(gen() % 300);
        joints.push_back(joint("", ""));
        joints.back().name = nameOf(gen() % 300);
        joints.back().parentName = parent;
    }
    ModelPtr model = loadJoints(joints);
    ASSERT_EQ(model->numJoints, 2000);
    ms3dPrepareJoints(model.get());
    int roots = 0;
    for (int i = 0; i < 2000; ++i) {
        // The plain rule as a linear search: the first joint with the parent's name, the empty
        // name included. If that is the joint itself it becomes a root, whereas a later duplicate
        // naming its own name hangs from the first one.
        int expect = -1;
        for (int j = 0; j < 2000 && expect < 0; ++j)
            if (joints[j].name == joints[i].parentName) expect = j;
        if (expect == i) expect = -1;
        EXPECT_EQ(model->joints[i].parentIndex, expect) << i;
        roots += expect < 0;
    }
    // Checks the generated data: around 400 of the 2000 parents are missing, so both roots and
    // resolved parents are well represented.
    EXPECT_GT(roots, 100);
    EXPECT_LT(roots, 1000);
}

TEST(Ms3dSkeleton, BindGlobalMatchesAnIndependentChainAndASecondSetupChangesNothing) {
    ModelPtr model = ms3dref::load(ms3dref::skeletalFixture(), false);
    ASSERT_TRUE(model);
    ms3dPrepareJoints(model.get());
    // The joints are copied by value, but the tangents lie in an array of their own, so those of
    // joint 0 are saved separately.
    std::vector<Ms3dJoint> first(model->joints, model->joints + model->numJoints);
    std::vector<Ms3dTangent> firstTangents(model->joints[0].tangents,
                                           model->joints[0].tangents + model->joints[0].numKeyFramesTrans);

    // Calculated by separate code, hence the tolerance. The repeat run below uses the same code
    // and is held to identical bits.
    const ms3dref::Skeleton ref = ms3dref::poseSkeleton(*model, -1);
    for (int j = 0; j < model->numJoints; ++j)
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(model->joints[j].bindGlobal.m[r][c], ref.bind[j].r[r][c], 1e-6);
            EXPECT_NEAR(model->joints[j].bindGlobal.m[r][3], ref.bind[j].t[r], 1e-6);
        }

    // Must start again from the joint's own rotation and position. Building on the earlier
    // matrices would apply the parents twice.
    ms3dPrepareJoints(model.get());
    for (int j = 0; j < model->numJoints; ++j) {
        EXPECT_EQ(model->joints[j].parentIndex, first[j].parentIndex);
        EXPECT_TRUE(sameMatrix(model->joints[j].bindLocal, first[j].bindLocal));
        EXPECT_TRUE(sameMatrix(model->joints[j].bindGlobal, first[j].bindGlobal));
    }
    EXPECT_EQ(0,
              std::memcmp(model->joints[0].tangents, firstTangents.data(), firstTangents.size() * sizeof(Ms3dTangent)));
}

TEST(Ms3dSkeleton, ChildBeforeParentTakesWhatTheParentHoldsAtThatMoment) {
    // The child stands first, so its global matrix is worked out before its parent's. The parent
    // index is still found, because names are looked up across the whole array.
    ModelPtr model =
        loadJoints({joint("child", "parent", {{0, 0, 0}}, {{1, 0, 0}}), joint("parent", "", {{0, 0, 0}}, {{0, 5, 0}})});
    ms3dPrepareJoints(model.get());
    EXPECT_EQ(model->joints[0].parentIndex, 1);
    // First call: the parent's matrix is still zero, so is the child's.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(model->joints[0].bindGlobal.m[r][c], 0.0f);
    EXPECT_EQ(model->joints[0].bindGlobal.m[1][3], 0.0f);
    // Second call: the parent's matrix of the first call.
    ms3dPrepareJoints(model.get());
    // The parent now holds an identity rotation with offset (0, 5, 0), so the child's (1, 0, 0)
    // lands at (1, 5, 0). A child listed before its parent thus lags one call behind.
    EXPECT_EQ(model->joints[0].bindGlobal.m[0][3], 1.0f);
    EXPECT_EQ(model->joints[0].bindGlobal.m[1][3], 5.0f);
}

TEST(Ms3dSkeleton, TangentsOfThreeKeysAndOfShortTracks) {
    ms3dw::Joint three = joint("three", "");
    // Uneven steps in each axis, so that mixed-up keys or components do not cancel out.
    const float p[3][3] = {{1, 2, 3}, {4, 8, 5}, {-2, 1, 7}};
    for (int k = 0; k < 3; ++k) three.translationKeys.push_back({k * 0.5f, {{p[k][0], p[k][1], p[k][2]}}});
    ms3dw::Joint two = joint("two", "");
    two.translationKeys = {{0, {{1, 1, 1}}}, {1, {{2, 2, 2}}}};
    ms3dw::Joint one = joint("one", "");
    one.translationKeys = {{0, {{1, 1, 1}}}};
    ms3dw::Model m = ms3dw::triangleModel();
    m.animationFps = 20;  // 0, 0.5, 1 s are frames 0, 10, 20
    m.joints = {three, two, one};
    ModelPtr model = ms3dref::load(m, false);
    ASSERT_TRUE(model);
    // Stale values must be overwritten.
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < model->joints[j].numKeyFramesTrans; ++k) model->joints[j].tangents[k].tangentIn[0] = 9;
    ms3dPrepareJoints(model.get());

    const Ms3dTangent* t = model->joints[0].tangents;
    for (int c = 0; c < 3; ++c) {
        // For x the keys are 1, 4 and -2. The first key gets in 2 * (4 + 2) = 12 and out -6, the
        // middle one -3 * 0.5 = -1.5 both ways, and the last one in 3 and out 2 * (1 - 4) = -6.
        EXPECT_FLOAT_EQ(t[0].tangentIn[c], 2 * (p[1][c] - p[2][c]));
        EXPECT_FLOAT_EQ(t[0].tangentOut[c], -(p[1][c] - p[2][c]));
        EXPECT_FLOAT_EQ(t[1].tangentIn[c], (p[2][c] - p[0][c]) * 0.5f);
        EXPECT_FLOAT_EQ(t[1].tangentOut[c], (p[2][c] - p[0][c]) * 0.5f);
        EXPECT_FLOAT_EQ(t[2].tangentIn[c], p[1][c] - p[0][c]);
        EXPECT_FLOAT_EQ(t[2].tangentOut[c], 2 * (p[0][c] - p[1][c]));
    }
    // Tracks of two keys and of one key get zero tangents, which also have to replace the 9
    // written above.
    for (int j = 1; j < 3; ++j)
        for (int k = 0; k < model->joints[j].numKeyFramesTrans; ++k)
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(model->joints[j].tangents[k].tangentIn[c], 0.0f);
                EXPECT_EQ(model->joints[j].tangents[k].tangentOut[c], 0.0f);
            }
}

}  // namespace
