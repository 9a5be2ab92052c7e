// SPDX-License-Identifier: Apache-2.0
// Events, queue and clip lists of the public C API on real files: the
// callback sees the pose of its moment and may start a clip that takes the
// rest of the update; the instance keeps the first events of an update and
// counts them all; clip lists read as the Java layer's ClipList, with marks;
// an MD2 loop can blend its last frame into its first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model_runtime.h"
#include "support/model_files.h"
#include "testing/files.h"

namespace {

// The path hangs on the MODEL_SHARED_DIR of the build, so the tests that use it first skip when
// the file is absent.
std::string ninjaPath() { return std::string(MODEL_SHARED_DIR) + "/models/ms3d/ninja.ms3d"; }

// The bytes are freed when this returns, while the asset goes on being used, so the tests also
// rely on the asset holding what it needs itself. The caller releases the asset.
ModelAsset* load(const std::string& path) {
    const std::vector<uint8_t> bytes = testfiles::readFile(path);
    return modelLoad(bytes.data(), bytes.size(), nullptr, nullptr);
}

// Sixteen floats per joint, in joint order. It is also called from inside the event callback, so
// joint queries have to answer in the middle of an update.
std::vector<float> joints(const ModelInstance* instance) {
    const int32_t n = modelJointCount(modelInstanceAsset(instance));
    std::vector<float> out(16 * static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) modelInstanceJointTransform(instance, j, &out[16 * j]);
    return out;
}

// The reference pose comes from a fresh instance set to the frame directly, so nothing played on
// the instance under test can leak into it. The results are compared for exact equality, without a
// tolerance.
std::vector<float> jointsAt(ModelAsset* asset, float frame) {
    ModelInstance* still = modelInstanceCreate(asset);
    modelInstanceSetFrame(still, frame);
    std::vector<float> out = joints(still);
    modelInstanceRelease(still);
    return out;
}

// The callback's record of what it saw. Both vectors grow by one per call, so poses[i] belongs to
// events[i].
struct Seen {
    std::vector<ModelEvent> events;
    std::vector<std::vector<float>> poses;  // the joints when each event came
    bool playOnEnd = false;
};

// The user pointer must be the Seen given to modelInstanceSetEventCallback, which has to outlive
// the updates. The event is copied and the pose read during the call, since the instance moves on
// as soon as it returns.
int32_t record(void* user, ModelInstance* instance, const ModelEvent* e) {
    Seen* seen = static_cast<Seen*>(user);
    seen->events.push_back(*e);
    seen->poses.push_back(joints(instance));
    // The clip started here loops, so it gives no END of its own and this branch runs once in the
    // test. The nested update has to be refused without disturbing the outer one, whose remaining
    // time the test checks afterwards.
    if (seen->playOnEnd && e->kind == MODEL_EVENT_END) {
        EXPECT_EQ(modelInstancePlay(instance, 251, 300, 1), MODEL_OK);
        EXPECT_EQ(modelInstanceUpdate(instance, 1.0), MODEL_ERROR_STATE);  // no update inside an update
    }
    return 0;
}

TEST(RuntimeEvents, TheCallbackSeesItsMomentsPoseAndItsPlayTakesTheRestOfTheUpdate) {
    MODEL_SKIP_IF_MISSING(ninjaPath());
    ModelAsset* asset = load(ninjaPath());
    ASSERT_NE(asset, nullptr);
    ModelInstance* ninja = modelInstanceCreate(asset);
    const float fps = modelFramesPerSecond(asset);
    // Each mark names its clip by first and last frame, then its own frame and its id: the first
    // one sits at frame 7 of the clip 1 to 14 and reports id 70.
    const ModelMark marks[] = {{1, 14, 7, 70}, {1, 14, 12, 120}};
    ASSERT_EQ(modelInstanceSetMarks(ninja, marks, 2), MODEL_OK);
    Seen seen;
    seen.playOnEnd = true;
    ASSERT_EQ(modelInstanceSetEventCallback(ninja, record, &seen), MODEL_OK);
    // The last argument 0 plays the clip once, so reaching frame 14 gives an END event; with 1 the
    // clip would loop.
    ASSERT_EQ(modelInstancePlay(ninja, 1, 14, 0), MODEL_OK);
    // 13 steps to the end, then 5 steps into Idle 3.
    ASSERT_EQ(modelInstanceUpdate(ninja, 18.0 / fps), MODEL_OK);
    // Two marks and the end of the first clip. The five steps into 251 to 300 are too few to reach
    // its end, so they add no event.
    ASSERT_EQ(seen.events.size(), 3u);
    const int32_t kinds[] = {MODEL_EVENT_MARK, MODEL_EVENT_MARK, MODEL_EVENT_END};
    const float frames[] = {7, 12, 14};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.events[i].kind, kinds[i]);
        EXPECT_EQ(seen.events[i].frame, frames[i]);
        // This fails if events were gathered first and reported after the update, because the
        // joints would then show one late pose for all three.
        EXPECT_EQ(seen.poses[i], jointsAt(asset, frames[i])) << "the pose at event " << i;
    }
    EXPECT_EQ(seen.events[0].id, 70);
    EXPECT_EQ(seen.events[2].id, -1);
    // The event carries its own moment, 13 steps in, and not the 18 steps of the whole update.
    EXPECT_NEAR(seen.events[2].seconds, 13.0 / fps, 1e-12);
    // The 18 steps less the 13 that finish the first clip leave 5, and 251 + 5 = 256.
    EXPECT_FLOAT_EQ(modelInstanceFrame(ninja), 256.0f);
    EXPECT_EQ(joints(ninja), jointsAt(asset, modelInstanceFrame(ninja)));
    ModelClip now;
    EXPECT_EQ(modelInstanceClip(ninja, &now), 1);
    EXPECT_EQ(now.firstFrame, 251.0f);
    // The clip was started by its frame numbers in the callback, and such a range has an empty
    // name.
    EXPECT_STREQ(now.name, "");
    EXPECT_NEAR(modelInstanceClipTime(ninja), 5.0 / fps, 1e-9);
    // The drained list is the callback's.
    ASSERT_EQ(modelInstanceEventCount(ninja), 3);
    ModelEvent kept;
    ASSERT_EQ(modelInstanceEvent(ninja, 2, &kept), MODEL_OK);
    EXPECT_EQ(std::memcmp(&kept, &seen.events[2], sizeof kept), 0);
    // Three events have the indices 0 to 2, so 3 is the first index refused.
    EXPECT_EQ(modelInstanceEvent(ninja, 3, &kept), MODEL_ERROR_ARGUMENT);
    modelInstanceRelease(ninja);
    modelRelease(asset);
}

TEST(RuntimeEvents, AnUpdateKeepsTheFirstEventsAndCountsThemAll) {
    MODEL_SKIP_IF_MISSING(ninjaPath());
    ModelAsset* asset = load(ninjaPath());
    ModelInstance* ninja = modelInstanceCreate(asset);
    const float fps = modelFramesPerSecond(asset);
    ASSERT_EQ(modelInstancePlay(ninja, 1, 14, 1), MODEL_OK);
    // The extra hundredth of a second takes the update past the 40th wrap, so rounding in 40 * 13
    // / fps can't lose the last event.
    ASSERT_EQ(modelInstanceUpdate(ninja, 40 * 13.0 / fps + 0.01), MODEL_OK);  // 40 cycles
    // The count covers the events dropped as well as those kept. The test needs
    // MODEL_EVENT_CAPACITY to be below 40 to show this; should it grow, play more cycles.
    EXPECT_EQ(modelInstanceEventCount(ninja), 40);
    ModelEvent e;
    ASSERT_EQ(modelInstanceEvent(ninja, MODEL_EVENT_CAPACITY - 1, &e), MODEL_OK);
    EXPECT_EQ(e.kind, MODEL_EVENT_LOOP);
    // The last event kept is wrap number MODEL_EVENT_CAPACITY, counted from the start. Had the
    // newest events been kept instead, its time would be that of the 40th wrap.
    EXPECT_NEAR(e.seconds, MODEL_EVENT_CAPACITY * 13.0 / fps, 1e-9);
    EXPECT_EQ(modelInstanceEvent(ninja, MODEL_EVENT_CAPACITY, &e), MODEL_ERROR_ARGUMENT);
    // A pose set otherwise leaves no events; queue refusals change nothing.
    ASSERT_EQ(modelInstanceSetFrame(ninja, 3), MODEL_OK);
    EXPECT_EQ(modelInstanceEventCount(ninja), 0);
    // Each refusal has its own code: a range running backwards, a negative last argument, a null
    // array with a count of 2, and a loop blend asked of an MS3D model.
    EXPECT_EQ(modelInstanceQueue(ninja, 5, 1, 0, 0), MODEL_ERROR_RANGE);
    EXPECT_EQ(modelInstanceQueue(ninja, 1, 5, 0, -1), MODEL_ERROR_VALUE);
    EXPECT_EQ(modelInstanceSetMarks(ninja, nullptr, 2), MODEL_ERROR_NULL);
    EXPECT_EQ(modelInstanceSetLoopBlend(ninja, 1), MODEL_ERROR_UNSUPPORTED);
    EXPECT_EQ(modelInstanceSetClipTime(ninja, 1), MODEL_ERROR_STATE);  // a still frame
    ModelClip none;
    EXPECT_EQ(modelInstanceClip(ninja, &none), 0);
    modelInstanceRelease(ninja);
    modelRelease(asset);
}

TEST(RuntimeEvents, ClipListsReadAsTheJavaLayerReadsThem) {
    // The byte order mark is a literal of its own because a hex escape takes every hex digit that
    // follows: joined to the text, \xBF would swallow the 1 of "1-2".
    const std::string text =
        "\xEF\xBB\xBF"
        "1-2 bom\n1-14\tWalk\n@4\tleft foot\n  @11.5 right foot \n  3 - 9   Run fast  \r\n\n   \t \n9-3\tBackwards\n"
        "0-4\tBelow the first number\n5-\tNo end\n12-20\n12-20   \t\n1-14\tWalk\n12345678-12345679 Too many frames\n"
        "7-8x Glued\nWalk 1-14\n-3-4 Minus\n@12 outside Run fast\n@5x glued\n20-20 One frame";
    ModelClipList* list = modelClipListRead(text.data(), text.size(), 1);
    ASSERT_NE(list, nullptr);
    const char* names[] = {"bom", "Walk", "Run fast", "One frame"};
    const float ranges[][2] = {{1, 2}, {1, 14}, {3, 9}, {20, 20}};
    ASSERT_EQ(modelClipListCount(list), 4);
    for (int32_t i = 0; i < 4; ++i) {
        ModelClip c;
        // With no asset given, the frames come back as the text numbers them.
        ASSERT_EQ(modelClipListClip(list, i, nullptr, &c), MODEL_OK);
        EXPECT_STREQ(c.name, names[i]);
        EXPECT_EQ(c.firstFrame, ranges[i][0]);
        EXPECT_EQ(c.lastFrame, ranges[i][1]);
    }
    ASSERT_EQ(modelClipListMarkCount(list), 2);
    int32_t clip;
    float frame;
    const char* name;
    // Both marks follow the Walk line and so belong to clip 1, the index of Walk. Frames of marks
    // may be fractions, and spaces around the name are dropped.
    ASSERT_EQ(modelClipListMark(list, 1, nullptr, &clip, &frame, &name), MODEL_OK);
    EXPECT_EQ(clip, 1);
    EXPECT_EQ(frame, 11.5f);
    EXPECT_STREQ(name, "right foot");
    std::vector<int32_t> unread;
    for (int32_t i = 0; i < modelClipListUnreadCount(list); ++i) unread.push_back(modelClipListUnreadLine(list, i));
    EXPECT_EQ(unread, (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    modelClipListRelease(list);
    EXPECT_EQ(modelClipListRead(nullptr, 3, 1), nullptr);
    EXPECT_EQ(modelClipListRead("1-2 a", 5, -1), nullptr);
    // Releasing null must simply return.
    modelClipListRelease(nullptr);
}

// Texts made of what the reader looks at, cut anywhere: every line is a
// range, a mark or unread, and every name read lies in the list.
TEST(RuntimeEvents, ClipListsOfAnyBytesReadEveryLineOnce) {
    // The three bytes of the byte order mark are drawn one by one, so broken pieces of it turn up
    // too. The modulo below uses sizeof less 1 to leave out the terminating zero.
    const char alphabet[] = "0123456789-@ .\t\r\nab\xEF\xBB\xBF";
    // A fixed seed makes each run build the same 3000 texts, so a failure repeats. The unsigned
    // product wraps around by definition, and the draws use high bits because the low bits of such
    // a generator repeat quickly.
    uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // The top eight bits modulo 64 give lengths from 0 to 63. An empty text must still give a
        // list and not null.
        const int length = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 24) % 64;
        for (int k = 0; k < length; ++k)
            text += alphabet[((seed = seed * 1103515245u + 12345u) >> 16) % (sizeof alphabet - 1)];
        ModelClipList* list = modelClipListRead(text.data(), text.size(), round % 3);
        ASSERT_NE(list, nullptr);
        int32_t lines = 0;
        // A line ends at \n, or at a \r with no \n behind it, so \r\n counts once. "a\r\nb" gives
        // 1 here, and the unended "b" adds another below.
        for (size_t k = 0; k < text.size(); ++k)
            lines += text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'));
        lines += !text.empty() && text.back() != '\n' && text.back() != '\r';
        // At most, not exactly: blank lines are counted in lines but are neither clips, marks nor
        // unread.
        EXPECT_LE(modelClipListCount(list) + modelClipListMarkCount(list) + modelClipListUnreadCount(list), lines)
            << text;
        for (int32_t k = 0; k < modelClipListCount(list); ++k) {
            ModelClip c;
            ASSERT_EQ(modelClipListClip(list, k, nullptr, &c), MODEL_OK);
            // A range without a name is reported as unread, so a clip in the list has at least one
            // character.
            EXPECT_GT(std::strlen(c.name), 0u);
            EXPECT_LE(c.firstFrame, c.lastFrame);
        }
        modelClipListRelease(list);
    }
}

// The ninja's list numbers frames from 1, and its first key lies at position
// 1: "1-14 Walk (normal)" plays positions 1 to 14.
TEST(RuntimeEvents, AClipListPlacesItsFirstNumberOnTheFirstKey) {
    const std::string listPath = std::string(MODEL_SHARED_DIR) + "/models/ms3d/licenses/ninja animation ranges.txt";
    MODEL_SKIP_IF_MISSING(ninjaPath());
    MODEL_SKIP_IF_MISSING(listPath);
    const std::vector<uint8_t> text = testfiles::readFile(listPath);
    ModelClipList* list = modelClipListRead(reinterpret_cast<const char*>(text.data()), text.size(), 1);
    ModelAsset* asset = load(ninjaPath());
    EXPECT_EQ(modelFirstKeyFrame(asset), 1.0f);
    ASSERT_EQ(modelClipListCount(list), 20);
    ModelClip walk, idle;
    // Given the asset, the list maps its numbers to key positions. Here the first number and the
    // first key are both 1, so the ranges stay as written.
    modelClipListClip(list, 0, asset, &walk);
    modelClipListClip(list, 19, asset, &idle);
    EXPECT_STREQ(walk.name, "Walk (normal)");
    EXPECT_EQ(walk.firstFrame, 1.0f);
    EXPECT_EQ(walk.lastFrame, 14.0f);
    EXPECT_STREQ(idle.name, "Idle 3");
    EXPECT_EQ(idle.lastFrame, 300.0f);
    EXPECT_EQ(modelClipListUnreadLine(list, 7) > 0, true);
    modelClipListRelease(list);
    modelRelease(asset);
}

// An MD2 loop with the blend on runs its last step from the last frame
// into the first: halfway, the positions are the mean of the two frames.
TEST(RuntimeEvents, AnMd2LoopCanBlendItsLastFrameIntoItsFirst) {
    const std::string path = std::string(MODEL_SOURCE_DIR) + "/samples/fish.md2";
    MODEL_SKIP_IF_MISSING(path);
    ModelAsset* asset = load(path);
    ASSERT_NE(asset, nullptr);
    ModelClip clip;
    ASSERT_EQ(modelClip(asset, 0, &clip), MODEL_OK);
    ASSERT_GT(clip.lastFrame, clip.firstFrame);
    // Group 0 alone is compared.
    const size_t floats = static_cast<size_t>(modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS));
    // A new instance for each call, so no state carries over. With seconds of 0 or more it plays
    // the loop and ignores frame; a negative value poses it at frame instead.
    auto positionsAt = [&](float frame, bool blend, double seconds) {
        ModelInstance* in = modelInstanceCreate(asset);
        std::vector<float> out(floats);
        // The fill writes straight into out, so the vector must not be resized between here and
        // modelInstanceFill.
        modelInstanceBind(in, 0, MODEL_STREAM_POSITIONS, out.data(), floats);
        if (blend) {
            EXPECT_EQ(modelInstanceSetLoopBlend(in, 1), MODEL_OK);
        }
        if (seconds >= 0) {
            modelInstancePlay(in, clip.firstFrame, clip.lastFrame, 1);
            modelInstanceUpdate(in, seconds);
        } else {
            modelInstanceSetFrame(in, frame);
        }
        modelInstanceFill(in);
        modelInstanceRelease(in);
        return out;
    };
    const double fps = modelFramesPerSecond(asset);
    // For a clip of frames 0 to 7 this is 7.5 steps: past the last frame and halfway through the
    // step that leads back to the first.
    const double halfLastStep = (clip.lastFrame - clip.firstFrame + 0.5) / fps;
    const std::vector<float> last = positionsAt(clip.lastFrame, false, -1);
    const std::vector<float> first = positionsAt(clip.firstFrame, false, -1);
    // Without the blend the extra step shows the last frame unchanged, so the comparison can be
    // exact.
    EXPECT_EQ(positionsAt(0, false, halfLastStep), last) << "held by default";
    const std::vector<float> blended = positionsAt(0, true, halfLastStep);
    // Guards the check itself: if both frames were equal, their mean would equal the held frame
    // and prove nothing about the blend.
    bool moved = false;
    for (size_t i = 0; i < floats; ++i) {
        EXPECT_NEAR(blended[i], 0.5f * (first[i] + last[i]), 1e-4f * (1 + std::abs(last[i])));
        moved = moved || first[i] != last[i];
    }
    EXPECT_TRUE(moved);
    modelRelease(asset);
}

}  // namespace
