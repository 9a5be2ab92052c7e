// SPDX-License-Identifier: Apache-2.0
// Clip playback: looping and once, speed and direction, cross-fades and a
// fade asked during a fade, refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/playback.h"

namespace {

Playback continuous(float fps = 10, float lastFrame = 40) {
    Playback p;
    playbackInit(&p, fps, lastFrame, false);
    return p;
}

Playback wholeFrames(float fps = 10, float lastFrame = 19) {
    Playback p;
    playbackInit(&p, fps, lastFrame, true);
    return p;
}

float frameAfter(Playback p, double seconds) {
    EXPECT_TRUE(playbackUpdate(&p, seconds));
    return playbackSample(&p).frameTo;
}

bool same(const PlaybackTrack& a, const PlaybackTrack& b) {
    return a.first == b.first && a.last == b.last && a.units == b.units && a.clip == b.clip && a.loop == b.loop &&
           a.finished == b.finished;
}

bool same(const Playback& a, const Playback& b) {
    return a.framesPerSecond == b.framesPerSecond && a.lastFrame == b.lastFrame && a.speed == b.speed &&
           a.holdLast == b.holdLast && a.fade == b.fade && same(a.to, b.to) && same(a.from, b.from) &&
           a.fadeElapsed == b.fadeElapsed && a.fadeTicks == b.fadeTicks && a.queued == b.queued;
}

TEST(Playback, StartsAsAStillFrameZero) {
    Playback p = continuous();
    PlaybackSample s = playbackSample(&p);
    EXPECT_EQ(s.frameTo, 0.0f);
    EXPECT_EQ(s.weight, 1.0f);
    EXPECT_FALSE(playbackPlaying(&p));
    EXPECT_FALSE(playbackFinished(&p));
    EXPECT_TRUE(playbackUpdate(&p, 3));
    EXPECT_EQ(playbackSample(&p).frameTo, 0.0f);
}

TEST(Playback, ClipPositionsOverTime) {
    struct Case {
        const char* what;
        bool holdLast;
        float first, last;
        bool loop;
        float speed;
        double seconds;
        float frame;
        bool finished;
    };
    const Case cases[] = {
        {"loop, inside", false, 10, 20, true, 1, 0.5, 15, false},
        {"loop wraps at last to first", false, 10, 20, true, 1, 1.2, 12, false},
        {"loop exactly one period", false, 10, 20, true, 1, 1.0, 10, false},
        {"once stops at last", false, 10, 20, false, 1, 1.7, 20, true},
        {"once reaches last exactly", false, 10, 20, false, 1, 1.0, 20, true},
        {"speed 2", false, 10, 20, true, 2, 0.25, 15, false},
        {"speed 0.5", false, 10, 20, false, 0.5, 1.0, 15, false},
        {"backwards starts at last", false, 10, 20, false, -1, 0.25, 17.5, false},
        {"backwards once stops at first", false, 10, 20, false, -1, 3, 10, true},
        {"backwards loop wraps", false, 10, 20, true, -1, 1.25, 17.5, false},
        {"whole frames: loop holds the last frame", true, 5, 9, true, 1, 0.45, 9, false},
        {"whole frames: loop period is the frame count", true, 5, 9, true, 1, 0.5, 5, false},
        {"whole frames: once ends on the last frame", true, 5, 9, false, 1, 0.45, 9, true},
        {"whole frames: blend inside", true, 5, 9, true, 1, 0.125, 6.25, false},
        {"a clip of one frame", false, 7, 7, true, 1, 2, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Playback p = c.holdLast ? wholeFrames() : continuous();
        ASSERT_TRUE(playbackSetSpeed(&p, c.speed));
        ASSERT_TRUE(playbackPlay(&p, c.first, c.last, c.loop));
        ASSERT_TRUE(playbackUpdate(&p, c.seconds));
        PlaybackSample s = playbackSample(&p);
        EXPECT_FLOAT_EQ(s.frameTo, c.frame);
        EXPECT_EQ(s.weight, 1.0f);
        EXPECT_EQ(playbackFinished(&p), c.finished);
        EXPECT_EQ(playbackPlaying(&p), !c.finished);
    }
}

TEST(Playback, ManySmallUpdatesGoWhereOneLargeGoes) {
    Playback a = continuous(24, 40), b = continuous(24, 40);
    playbackPlay(&a, 3, 31, true);
    playbackPlay(&b, 3, 31, true);
    for (int i = 0; i < 600; i++) playbackUpdate(&a, 1.0 / 60);
    playbackUpdate(&b, 10.0);
    EXPECT_NEAR(playbackSample(&a).frameTo, playbackSample(&b).frameTo, 1e-3);
}

TEST(Playback, AFinishedClipStaysFinishedUntilPlayedAgain) {
    Playback p = continuous();
    playbackPlay(&p, 0, 10, false);
    playbackUpdate(&p, 5);
    ASSERT_TRUE(playbackFinished(&p));
    playbackSetSpeed(&p, -1);
    playbackUpdate(&p, 0.5);
    EXPECT_TRUE(playbackFinished(&p));
    EXPECT_EQ(playbackSample(&p).frameTo, 10.0f);
    playbackPlay(&p, 0, 10, false);  // backwards now: from the end
    EXPECT_FALSE(playbackFinished(&p));
    EXPECT_EQ(playbackSample(&p).frameTo, 10.0f);
    EXPECT_EQ(frameAfter(p, 0.5), 5.0f);
    playbackSetFrame(&p, 3);
    EXPECT_FALSE(playbackFinished(&p));
    EXPECT_FALSE(playbackPlaying(&p));
}

// The whole animation at a time: what the Java layer's setTime gives.
TEST(Playback, FrameAtTimeLoopsOverTheWholeAnimation) {
    Playback ms3d = continuous(24, 40);
    EXPECT_EQ(playbackFrameAtTime(&ms3d, 0.5), 12.0f);
    EXPECT_EQ(playbackFrameAtTime(&ms3d, 2.0), 8.0f);  // 48 steps, period 40
    EXPECT_FLOAT_EQ(playbackFrameAtTime(&ms3d, -0.125), 37.0f);
    Playback md2 = wholeFrames(10, 19);  // 20 frames
    EXPECT_EQ(playbackFrameAtTime(&md2, 1.95), 19.0f);  // held last frame
    EXPECT_EQ(playbackFrameAtTime(&md2, 2.0), 0.0f);
    EXPECT_FLOAT_EQ(playbackFrameAtTime(&md2, 2.25), 2.5f);
    ASSERT_TRUE(playbackSetTime(&md2, 2.25));
    EXPECT_EQ(playbackSample(&md2).frameTo, playbackFrameAtTime(&md2, 2.25));
    Playback none = continuous(24, 0);
    EXPECT_EQ(playbackFrameAtTime(&none, 3.3), 0.0f);
}

TEST(Playback, CrossFadeWeightRisesLinearlyWhileBothClipsAdvance) {
    Playback p = continuous(10, 40);
    playbackPlay(&p, 0, 10, true);
    playbackUpdate(&p, 0.2);  // old clip at 2
    ASSERT_TRUE(playbackCrossFade(&p, 20, 40, true, 1.0));
    PlaybackSample s = playbackSample(&p);
    EXPECT_EQ(s.weight, 0.0f);
    EXPECT_EQ(s.frameFrom, 2.0f);
    EXPECT_EQ(s.frameTo, 20.0f);
    EXPECT_FALSE(s.fromSnapshot);
    EXPECT_TRUE(playbackFading(&p));
    for (int k = 1; k <= 3; k++) {
        playbackUpdate(&p, 0.25);
        s = playbackSample(&p);
        EXPECT_EQ(s.weight, 0.25f * k);
        EXPECT_FLOAT_EQ(s.frameFrom, 2.0f + 2.5f * k);
        EXPECT_FLOAT_EQ(s.frameTo, 20.0f + 2.5f * k);
    }
    playbackUpdate(&p, 0.25);
    EXPECT_FALSE(playbackFading(&p));
    s = playbackSample(&p);
    EXPECT_EQ(s.weight, 1.0f);
    EXPECT_EQ(s.frameFrom, s.frameTo);
}

// At the fade's end the sample is the new clip's, bit for bit, at its own
// elapsed time, whatever faded out and however the time was cut.
TEST(Playback, FadeEndsExactlyOnTheNewClip) {
    Playback fade = continuous(30, 40), plain = continuous(30, 40);
    playbackSetSpeed(&fade, 1.5f);
    playbackSetSpeed(&plain, 1.5f);
    playbackPlay(&fade, 5, 15, true);
    playbackUpdate(&fade, 0.3);
    playbackCrossFade(&fade, 12.5f, 33, true, 0.4);
    playbackPlay(&plain, 12.5f, 33, true);
    for (int i = 0; i < 7; i++) {  // 0.7 s: past the fade's end
        playbackUpdate(&fade, 0.1);
        playbackUpdate(&plain, 0.1);
    }
    PlaybackSample a = playbackSample(&fade), b = playbackSample(&plain);
    EXPECT_EQ(a.weight, 1.0f);
    EXPECT_FALSE(a.fromSnapshot);
    EXPECT_EQ(a.frameTo, b.frameTo);
    EXPECT_EQ(a.frameFrom, b.frameFrom);
}

TEST(Playback, FadeFromAStillFrameHoldsIt) {
    Playback p = continuous();
    playbackSetFrame(&p, 7.5f);
    playbackCrossFade(&p, 0, 10, false, 2);
    playbackUpdate(&p, 0.5);
    PlaybackSample s = playbackSample(&p);
    EXPECT_EQ(s.frameFrom, 7.5f);
    EXPECT_EQ(s.frameTo, 5.0f);
    EXPECT_EQ(s.weight, 0.25f);
    playbackSetFrame(&p, 3);  // a still frame ends the fade
    EXPECT_FALSE(playbackFading(&p));
    EXPECT_EQ(playbackSample(&p).weight, 1.0f);
}

// A stand-in for an instance that follows the snapshot rule: its "pose" is a
// number, a clip's pose at position f is f, and poses blend linearly.
struct ScalarInstance {
    Playback p;
    double snapshot = 0;

    double pose() const {
        PlaybackSample s = playbackSample(&p);
        double from = s.fromSnapshot ? snapshot : s.frameFrom;
        return s.weight == 1 ? s.frameTo : from + (s.frameTo - from) * s.weight;
    }
    void crossFade(float first, float last, double seconds) {
        if (playbackFading(&p)) snapshot = pose();
        ASSERT_TRUE(playbackCrossFade(&p, first, last, true, seconds));
    }
};

TEST(Playback, FadeDuringAFadeStartsFromTheBlendedPose) {
    ScalarInstance in;
    playbackInit(&in.p, 10, 40, false);
    playbackPlay(&in.p, 0, 10, true);
    playbackUpdate(&in.p, 0.3);
    in.crossFade(20, 30, 1.0);
    playbackUpdate(&in.p, 0.4);  // halfway into the first fade: weight 0.4
    double blended = in.pose();
    ASSERT_NEAR(blended, 7 * 0.6 + 24 * 0.4, 1e-5);
    in.crossFade(30, 40, 0.5);
    PlaybackSample s = playbackSample(&in.p);
    EXPECT_TRUE(s.fromSnapshot);
    EXPECT_EQ(s.weight, 0.0f);
    EXPECT_EQ(in.pose(), blended);  // no jump
    playbackUpdate(&in.p, 0.25);  // the snapshot holds still while the new clip comes in
    EXPECT_NEAR(in.pose(), blended * 0.5 + 32.5 * 0.5, 1e-5);
    in.crossFade(0, 10, 0.5);  // and once more, from a fade from a snapshot
    EXPECT_NEAR(in.pose(), blended * 0.5 + 32.5 * 0.5, 1e-5);
    playbackUpdate(&in.p, 0.5);
    EXPECT_EQ(in.pose(), 5.0);
    EXPECT_FALSE(playbackFading(&in.p));
}

TEST(Playback, RefusedArgumentsChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Playback p = continuous(10, 40);
    playbackPlay(&p, 0, 10, true);
    playbackUpdate(&p, 0.3);
    playbackCrossFade(&p, 10, 20, true, 1);
    const Playback before = p;
    EXPECT_FALSE(playbackSetFrame(&p, -0.5f));
    EXPECT_FALSE(playbackSetFrame(&p, 40.5f));
    EXPECT_FALSE(playbackSetFrame(&p, nan));
    EXPECT_FALSE(playbackSetTime(&p, inf));
    EXPECT_FALSE(playbackPlay(&p, 5, 4, true));
    EXPECT_FALSE(playbackPlay(&p, 0, 41, true));
    EXPECT_FALSE(playbackPlay(&p, nan, 4, true));
    EXPECT_FALSE(playbackCrossFade(&p, -1, 4, true, 1));
    EXPECT_FALSE(playbackCrossFade(&p, 0, 4, true, -1));
    EXPECT_FALSE(playbackCrossFade(&p, 0, 4, true, inf));
    EXPECT_FALSE(playbackCrossFade(&p, 0, 4, true, std::nan("")));
    EXPECT_FALSE(playbackSetSpeed(&p, nan));
    EXPECT_FALSE(playbackSetSpeed(&p, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(playbackUpdate(&p, -0.1));
    EXPECT_FALSE(playbackUpdate(&p, inf));
    EXPECT_FALSE(playbackUpdate(&p, std::nan("")));
    EXPECT_TRUE(same(p, before));
}

TEST(Playback, AnUnusableRateStandsStill) {
    for (float fps : {0.0f, -24.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Playback p;
        playbackInit(&p, fps, 40, false);
        playbackPlay(&p, 0, 40, true);
        playbackUpdate(&p, 1e9);
        EXPECT_EQ(playbackSample(&p).frameTo, 0.0f);
        EXPECT_EQ(playbackFrameAtTime(&p, 5), 0.0f);
    }
}

// However large the times, every position handed out is a finite number
// inside the clip: a step count that overflows, or loses the loop in
// rounding, must not reach the instance (which indexes frames with it).
TEST(Playback, HugeTimesStayInsideTheClip) {
    const double huge[] = {1e16, 1e300, std::numeric_limits<double>::max()};
    for (bool holdLast : {false, true}) {
        for (bool loop : {true, false}) {
            for (float speed : {1.0f, -3.0f, 0.0f, 1e30f}) {
                for (double seconds : huge) {
                    Playback p;
                    playbackInit(&p, 25, 40, holdLast);
                    playbackSetSpeed(&p, speed);
                    playbackPlay(&p, 10, 20, loop);
                    playbackCrossFade(&p, 5, 30, loop, 1);
                    ASSERT_TRUE(playbackUpdate(&p, seconds));
                    ASSERT_TRUE(playbackUpdate(&p, seconds));
                    PlaybackSample s = playbackSample(&p);
                    SCOPED_TRACE(::testing::Message() << "holdLast " << holdLast << " loop " << loop << " speed "
                                                      << speed << " seconds " << seconds);
                    EXPECT_TRUE(s.frameTo >= 5 && s.frameTo <= 30) << s.frameTo;
                    EXPECT_EQ(s.weight, 1.0f);
                    float atTime = playbackFrameAtTime(&p, seconds);
                    EXPECT_TRUE(atTime >= 0 && atTime <= 40) << atTime;
                    EXPECT_TRUE(playbackSetTime(&p, -seconds));
                }
            }
        }
    }
}

// Whole updates reach what their sum reaches: the ticks of 1/60 s add up
// to 0.25 s and to 1 s exactly, where doubles of 1/60 fall short.
TEST(Playback, WholeUpdatesEndFadesAndClipsExactly) {
    Playback fade = continuous(10, 40);
    playbackPlay(&fade, 0, 10, true);
    playbackCrossFade(&fade, 20, 30, true, 0.25);
    for (int i = 0; i < 14; i++) playbackUpdate(&fade, 1.0 / 60);
    EXPECT_TRUE(playbackFading(&fade));
    playbackUpdate(&fade, 1.0 / 60);
    EXPECT_FALSE(playbackFading(&fade));
    EXPECT_EQ(playbackSample(&fade).frameTo, 22.5f);

    Playback once = continuous(10, 40);
    playbackPlay(&once, 0, 10, false);
    for (int i = 0; i < 59; i++) playbackUpdate(&once, 1.0 / 60);
    EXPECT_FALSE(playbackFinished(&once));
    playbackUpdate(&once, 1.0 / 60);
    EXPECT_TRUE(playbackFinished(&once));
    EXPECT_EQ(playbackClipTime(&once), 1.0);
}

// Records what an update meets; optionally acts on one kind of event.
struct Recorder {
    std::vector<PlaybackEvent> events;
    std::function<void(Playback*, const PlaybackEvent&)> act;
    PlaybackHooks hooks() {
        return PlaybackHooks{this,
                             [](void* c, Playback* p, const PlaybackEvent* e) {
                                 Recorder* r = static_cast<Recorder*>(c);
                                 r->events.push_back(*e);
                                 if (r->act) r->act(p, *e);
                                 return true;
                             },
                             nullptr};
    }
    std::string kinds() const {
        std::string s;
        for (const PlaybackEvent& e : events)
            s += e.kind == kPlaybackEventLoop ? "L" : e.kind == kPlaybackEventEnd ? "E" : std::to_string(e.id);
        return s;
    }
};

// One update across three cycles reports each mark and each loop once, in
// time order; a mark at the clip's start is met as it starts and at each cycle.
TEST(Playback, EventsOverLoopBoundariesComeOncePerOccurrenceInTimeOrder) {
    const PlaybackMark marks[] = {{0, 10, 7, 7}, {0, 10, 0, 0}, {0, 10, 10, 9}, {20, 30, 25, 5}};
    for (bool holdLast : {false, true}) {
        SCOPED_TRACE(holdLast);
        Playback p;
        playbackInit(&p, 10, 40, holdLast);
        p.marks = marks;
        p.numMarks = 4;
        playbackPlay(&p, 0, 10, true);
        Recorder r;
        const PlaybackHooks h = r.hooks();
        const double period = holdLast ? 1.1 : 1.0;
        ASSERT_TRUE(playbackUpdate(&p, 2.8 * period, &h));
        EXPECT_EQ(r.kinds(), "079L079L07");
        for (size_t k = 1; k < r.events.size(); k++) EXPECT_LE(r.events[k - 1].seconds, r.events[k].seconds);
        EXPECT_NEAR(r.events[3].seconds, period, 1e-12);
        EXPECT_EQ(r.events[3].frame, 10.0f);
        r.events.clear();
        playbackUpdate(&p, 0, &h);  // nothing is met twice
        EXPECT_EQ(r.kinds(), "");
    }
    // Backwards: marks in falling order, the loop at the start.
    Playback back = continuous(10, 40);
    back.marks = marks;
    back.numMarks = 4;
    playbackSetSpeed(&back, -1);
    playbackPlay(&back, 0, 10, true);
    Recorder r;
    const PlaybackHooks h = r.hooks();
    playbackUpdate(&back, 1.5, &h);
    EXPECT_EQ(r.kinds(), "970L97");
}

// Play, cross-fade or queue from an event take the rest of the update's time.
TEST(Playback, ACallbackStartingAClipGivesItTheRestOfTheUpdate) {
    Playback p = continuous(10, 40);
    playbackPlay(&p, 0, 10, false);
    Recorder r;
    r.act = [](Playback* q, const PlaybackEvent& e) {
        if (e.kind == kPlaybackEventEnd && e.first == 0) {
            EXPECT_TRUE(playbackPlay(q, 20, 30, false));
        }
    };
    const PlaybackHooks h = r.hooks();
    playbackUpdate(&p, 1.25, &h);  // 1 s to the end, 0.25 s into the next
    EXPECT_EQ(r.kinds(), "E");
    EXPECT_EQ(playbackSample(&p).frameTo, 22.5f);
    EXPECT_EQ(playbackClipTime(&p), 0.25);
    playbackUpdate(&p, 1.0, &h);  // the second clip ends: nothing restarts it
    EXPECT_EQ(r.kinds(), "EE");
    EXPECT_TRUE(playbackFinished(&p));

    // A loop that starts itself again from each loop event: no endless update.
    Playback loop = continuous(10, 40);
    playbackPlay(&loop, 0, 10, true);
    Recorder again;
    again.act = [](Playback* q, const PlaybackEvent&) { playbackPlay(q, 0, 10, true); };
    const PlaybackHooks ha = again.hooks();
    playbackUpdate(&loop, 3.5, &ha);
    EXPECT_EQ(again.kinds(), "LLL");
    EXPECT_FLOAT_EQ(playbackSample(&loop).frameTo, 5.0f);
}

// A queued clip starts where the current one ends (a loop at the end of
// its cycle, a clip played once at its end) with the rest of the time.
TEST(Playback, QueuedClipsStartWhereTheCurrentOneEnds) {
    struct Case {
        const char* what;
        bool loop;
        double fade;
        double seconds;  // of the update after 0.5 s
        float frame;
        float weight;
    };
    const Case cases[] = {
        {"behind a loop", true, 0, 0.75, 22.5f, 1},
        {"behind a once clip", false, 0, 0.75, 22.5f, 1},
        {"fading in", true, 0.5, 0.75, 22.5f, 0.5f},
        {"not yet", true, 0, 0.25, 7.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Playback p = continuous(10, 40);
        playbackPlay(&p, 0, 10, c.loop);
        playbackUpdate(&p, 0.5);
        ASSERT_TRUE(playbackQueue(&p, 20, 30, false, c.fade));
        ASSERT_TRUE(playbackQueue(&p, 35, 40, true, 0));
        Recorder r;
        const PlaybackHooks h = r.hooks();
        playbackUpdate(&p, c.seconds, &h);
        PlaybackSample s = playbackSample(&p);
        EXPECT_EQ(s.frameTo, c.frame);
        EXPECT_EQ(s.weight, c.weight);
        if (c.frame > 20) {
            EXPECT_EQ(r.kinds(), "E");
            EXPECT_EQ(p.queued, 1);
            playbackUpdate(&p, 1.0, &h);  // the once clip ends, the last queued loops
            EXPECT_EQ(r.kinds(), "EE");
            EXPECT_EQ(playbackSample(&p).frameTo, 37.5f);
            EXPECT_EQ(p.queued, 0);
        }
    }
    Playback full = continuous();
    for (int i = 0; i < kPlaybackQueueCapacity; i++) EXPECT_TRUE(playbackQueue(&full, 0, 1, false, 0));
    EXPECT_FALSE(playbackQueue(&full, 0, 1, false, 0));
    playbackPlay(&full, 0, 1, true);
    EXPECT_EQ(full.queued, 0);
    // Behind a still frame the queue starts at the next update.
    playbackSetFrame(&full, 3);
    playbackQueue(&full, 10, 20, true, 0);
    playbackUpdate(&full, 0.5);
    EXPECT_EQ(playbackSample(&full).frameTo, 15.0f);
}

// Whole frames with blendLoop: the last step of a loop runs from the last
// frame toward the first instead of holding the last.
TEST(Playback, BlendLoopRunsTheLastStepIntoTheFirstFrame) {
    Playback p = wholeFrames(10, 19);
    p.blendLoop = true;
    playbackPlay(&p, 5, 9, true);
    playbackUpdate(&p, 0.475);
    PlaybackSample s = playbackSample(&p);
    EXPECT_FLOAT_EQ(s.frameTo, 9.75f);
    EXPECT_EQ(s.wrapTo, 5.0f);
    playbackUpdate(&p, 0.05);  // past the cycle: frame 5.25, no wrap
    s = playbackSample(&p);
    EXPECT_FLOAT_EQ(s.frameTo, 5.25f);
    EXPECT_EQ(s.wrapTo, -1.0f);
    p.blendLoop = false;
    playbackUpdate(&p, 0.425);
    EXPECT_EQ(playbackSample(&p).frameTo, 9.0f);
}

TEST(Playback, ClipTimeCountsIntoTheClip) {
    Playback p = continuous(10, 40);
    EXPECT_FALSE(playbackSetClipTime(&p, 1));  // no clip
    playbackPlay(&p, 0, 10, true);
    playbackUpdate(&p, 0.3);
    ASSERT_TRUE(playbackSetClipTime(&p, 2.25));
    EXPECT_FLOAT_EQ(playbackSample(&p).frameTo, 2.5f);
    EXPECT_TRUE(playbackPlaying(&p));
    playbackPlay(&p, 0, 10, false);
    playbackSetClipTime(&p, 5);
    EXPECT_EQ(playbackSample(&p).frameTo, 10.0f);
    EXPECT_TRUE(playbackFinished(&p));
}

}  // namespace
