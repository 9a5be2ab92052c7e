// SPDX-License-Identifier: Apache-2.0
// Clip playback of one animated instance: which frame positions to pose, and
// how much of each, as time goes by. Knows nothing of models: it hands out
// frame positions and a blend weight, and the instance poses them.
//
// A clip is a range of frame positions [first, last] played from its start
// (from its end while the speed is negative) at framesPerSecond x speed
// frame steps per second, looping or once. Two ways of counting frames:
//
//   continuous (MS3D): a position is any value in [first, last]; a looping
//     clip runs first .. last and starts again at first, so its period is
//     last - first steps;
//   whole frames (MD2, holdLast): positions index keyframes and a fraction
//     blends a keyframe with the next; a looping clip of first .. last shows
//     its last frame whole for one step (an MD2 fill never blends the last
//     frame of a sequence into its first), so its period is last - first + 1.
//
// Played once, a clip stops at its end (its start when running backwards) and
// is then finished; it keeps showing that frame.
//
// A cross-fade starts a new clip while the current pose fades out: both
// advance, and the new clip's weight rises linearly from 0 to 1 over the
// fade's seconds (real seconds, not scaled by the speed). When the fade ends
// the sample is the new clip alone, weight exactly 1. A cross-fade asked
// while a fade runs fades from a snapshot: the blended pose at that moment,
// held still (see playbackCrossFade).
//
// Time is counted in ticks of 1/705,600,000 s (a number of ticks that every
// common frame rate and update rate divides: 24, 25, 30, 50, 60, 90, 120,
// 144, 240 per second...), each update's time rounded to a whole tick, and a
// clip's progress in frame steps times ticks per second: so 15 updates of
// 1/60 s complete a 0.25 s fade, 60 of them are one second, and a clip of
// 10 frame steps at 10 per second played once ends on the update that
// brings it to one second, exactly.
//
// An update crosses what lies on its way in time order and stops at each
// occurrence: a frame mark of the playing clip, the end of a cycle of a
// looping clip, the end of a clip played once. There it reports the event
// to the caller's hooks, which may play, cross-fade or queue (the rest of the
// update's time goes to what plays then), and when the clip ended and clips
// are queued, the first of them starts with the rest of the time.
//
// Every function is plain arithmetic on the struct: no allocation, no
// globals; one Playback per instance, one thread at a time. Refused
// arguments (a NaN, a range outside the animation) change nothing and are
// reported by a false result, so every position handed out is a finite
// number in [0, lastFrame].
#ifndef MODEL_RUNTIME_PLAYBACK_H
#define MODEL_RUNTIME_PLAYBACK_H

#include <cstdint>

// Ticks per second of playback time.
constexpr double kPlaybackTicksPerSecond = 705600000.0;
// Clips waiting behind the current one (playbackQueue).
constexpr int32_t kPlaybackQueueCapacity = 8;
// Stops (events) one update makes at most; the cycles of a loop beyond them
// are passed over without events (an update of hours on a short loop).
constexpr int32_t kPlaybackMaxStops = 4096;

// One source of a pose: a still frame position or a clip being played.
struct PlaybackTrack {
    float first;  // the clip's first frame position (a still frame: the position)
    float last;  // its last frame position (a still frame: the position)
    // Frame steps from first times kPlaybackTicksPerSecond: [0, span] once,
    // [0, period) looping.
    double units;
    bool clip;  // false: a still frame
    bool loop;
    bool finished;  // played once and reached its end
    bool atStart;  // started or wrapped and not yet advanced: marks at the position are due
    double elapsed;  // ticks since the clip started, or since its cycle began (a loop)
};

// A clip waiting to start when the current one ends.
struct PlaybackQueued {
    float first, last;
    bool loop;
    double fadeSeconds;
};

// A named moment of a clip: while the clip first .. last plays, reaching
// frame position `frame` (inside it) reports the mark's id.
struct PlaybackMark {
    float first, last;
    float frame;
    int32_t id;
};

enum : int32_t { kPlaybackEventLoop = 1, kPlaybackEventEnd = 2, kPlaybackEventMark = 3 };

// What an update met on its way.
struct PlaybackEvent {
    int32_t kind;  // kPlaybackEventLoop, kPlaybackEventEnd, kPlaybackEventMark
    int32_t id;  // a mark's id; -1 for the others
    float first, last;  // the clip's range
    float frame;  // the position where it happened
    double seconds;  // seconds into the update
};

struct Playback;

// The caller's side of an update. event: called at each occurrence with
// the playback as it stands there (it may be changed; false stops the update
// there, the rest of its time unused). snapshot: called before a queued clip
// fades in while a fade runs, so that the caller stores the pose of
// playbackSample() (see playbackFading). Either may be null.
struct PlaybackHooks {
    void* context;
    bool (*event)(void* context, Playback* p, const PlaybackEvent* e);
    void (*snapshot)(void* context, Playback* p);
};

struct Playback {
    float framesPerSecond;  // frame steps per second at speed 1; 0 when the rate given was not usable
    float lastFrame;  // positions lie in [0, lastFrame]
    float speed;  // rate multiplier; negative plays backwards
    bool holdLast;  // whole frames (MD2), see above
    bool blendLoop;  // whole frames: a loop's last step blends its last frame into its first
    uint8_t fade;  // kPlaybackNoFade, kPlaybackFadeFromTrack, kPlaybackFadeFromSnapshot
    PlaybackTrack to;  // the current clip or still frame
    PlaybackTrack from;  // the track fading out (kPlaybackFadeFromTrack)
    double fadeElapsed;  // ticks since the fade started
    double fadeTicks;  // its length, 1 or more
    int32_t queued;  // clips in queue
    PlaybackQueued queue[kPlaybackQueueCapacity];
    const PlaybackMark* marks;  // the caller's, in no order; null when none
    int32_t numMarks;
    uint32_t changes;  // counts play, cross-fade, still frames and queue changes
    uint32_t starts;  // counts the clips and still frames that became the current track
    int32_t skippedStops;  // loop cycles the last update passed over (beyond kPlaybackMaxStops)
};

enum : uint8_t { kPlaybackNoFade = 0, kPlaybackFadeFromTrack = 1, kPlaybackFadeFromSnapshot = 2 };

// What to pose now.
struct PlaybackSample {
    float frameFrom;  // the position to fade from (when weight < 1 and not fromSnapshot); else frameTo
    float frameTo;  // the current clip's position (or the still frame)
    float weight;  // blend weight of frameTo, in [0, 1); exactly 1 when not fading
    bool fromSnapshot;  // fading from the instance's stored snapshot pose, not from frameFrom
    // blendLoop: the frame that frameTo (frameFrom) blends into when it lies
    // between its clip's last frame and the first again (frame = last + t:
    // last weighted 1 - t, wrapTo weighted t); -1 otherwise.
    float wrapTo, wrapFrom;
};

// A still frame at 0, speed 1, no clip. framesPerSecond: steps per second at
// speed 1 (a value that is not a finite number above 0 makes clips stand
// still); lastFrame: the highest position (a NaN or negative value counts as
// 0); holdLast: whole frames (MD2).
void playbackInit(Playback* p, float framesPerSecond, float lastFrame, bool holdLast);

// Holds a still frame position in [0, lastFrame]: stops any clip and fade,
// empties the queue.
// False (nothing changed) for a position outside, or NaN.
bool playbackSetFrame(Playback* p, float frame);

// The position of the whole animation at a time, looping: seconds x
// framesPerSecond steps over 0 .. lastFrame counted as above (continuous:
// period lastFrame; whole frames: period lastFrame + 1 with the last frame
// held). 0 for a non-finite time or when the animation has no period.
float playbackFrameAtTime(const Playback* p, double seconds);

// The position at a time in a range of span frame steps from first, played
// at framesPerSecond: looping as playbackFrameAtTime does over its period
// (holdLast: whole frames, the last of the span held for its step), or, with
// clamp, stopping at first and at its end (with holdLast the last whole
// frame, first + span - 1). first for a span that is not above 0, a rate
// that is not a finite number above 0 or a time that is not finite.
float playbackFrameOfTime(double seconds, double framesPerSecond, double first, double span, bool clamp, bool holdLast);

// playbackSetFrame(playbackFrameAtTime(seconds)); false for a non-finite time.
bool playbackSetTime(Playback* p, double seconds);

// Starts the clip first .. last (0 <= first <= last <= lastFrame) from its
// start, or from its end while the speed is negative; ends any fade and
// empties the queue. False
// (nothing changed) for a range outside the animation or a NaN.
bool playbackPlay(Playback* p, float first, float last, bool loop);

// While this is true, a cross-fade fades from a snapshot: the instance must
// store the pose of playbackSample() as its snapshot before calling
// playbackCrossFade (the snapshot may be the source of that pose itself: the
// blend of a fade from a snapshot; blend per element, so in place is safe).
bool playbackFading(const Playback* p);

// Starts the clip first .. last as playbackPlay does while the current pose
// fades out over seconds (finite, 0 or more; 0 is playbackPlay). What fades
// out is the current track (a clip keeps advancing, a still frame stays), or
// the snapshot when a fade was running (playbackFading). False (nothing
// changed) for a refused range or time. Empties the queue.
bool playbackCrossFade(Playback* p, float first, float last, bool loop, double seconds);

// The rate multiplier of every clip of the instance, from the next update on;
// the clips keep their positions. False for a value that is not finite.
bool playbackSetSpeed(Playback* p, float speed);

// Advances the clips by deltaSeconds x framesPerSecond x speed steps and the
// fade by deltaSeconds, stopping at each occurrence on the way to report it
// to hooks (may be null) as described above. False (nothing changed) for a
// time that is negative or not finite.
bool playbackUpdate(Playback* p, double deltaSeconds, const PlaybackHooks* hooks = nullptr);

// Queues a clip to start when the current one ends (a clip played once at
// its end, a looping clip at the end of its current cycle, a still frame at
// the next update), fading in over fadeSeconds (0: at once). False (nothing
// changed) for a refused range or time, or a full queue.
bool playbackQueue(Playback* p, float first, float last, bool loop, double fadeSeconds);

// Positions the current clip seconds into it (x framesPerSecond x speed
// frame steps from its start, looping or clamped as it plays); keeps it
// playing and ends any fade. False for a non-finite time or no clip.
bool playbackSetClipTime(Playback* p, double seconds);

// Seconds since the current clip started, as far as its position tells
// (within the current cycle of a loop); 0 for a still frame.
double playbackClipTime(const Playback* p);

PlaybackSample playbackSample(const Playback* p);

// A clip plays: it loops, or is played once and has not reached its end.
bool playbackPlaying(const Playback* p);
// The clip played once reached its end (cleared by the next play, cross-fade or still frame).
bool playbackFinished(const Playback* p);

#endif
