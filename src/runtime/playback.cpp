// SPDX-License-Identifier: Apache-2.0
// Clip playback: tracks advanced in frame steps, fades in seconds.
#include "runtime/playback.h"

#include <cmath>

namespace {

bool isFinite(double v) { return std::isfinite(v); }

bool rangeFits(const Playback* p, float first, float last) {
    return first >= 0 && first <= last && last <= p->lastFrame;
}

// Frame steps from a clip's start to its end played once.
double onceEnd(const PlaybackTrack& t) { return static_cast<double>(t.last) - static_cast<double>(t.first); }

// Frame steps of one pass of a looping clip.
double loopPeriod(const Playback* p, const PlaybackTrack& t) { return onceEnd(t) + (p->holdLast ? 1.0 : 0.0); }

// steps modulo period by the plain formula of the Java layer's setTime; out
// of [0, period) (or NaN) only when the steps are too large for it.
double wrapPlain(double steps, double period) {
    double w = steps - std::floor(steps / period) * period;
    return w >= period ? 0 : w;  // rounding of a tiny negative value
}

bool inPeriod(double w, double period) { return w >= 0 && w < period; }

// seconds x rate frame steps modulo period, in [0, period), as the Java layer
// does: the plain formula, and for times so large that it loses the loop
// (beyond 2^53 steps the product and the quotient round by more than a
// period) or overflows, exact remainders (fmod is exact for finite values):
// of the steps, or, when they overflow, of the seconds by the loop's length in
// seconds. rate is finite and not 0.
double wrapTime(double seconds, double rate, double period) {
    const double steps = seconds * rate;
    const double w = wrapPlain(steps, period);
    if (inPeriod(w, period)) return w;
    double r =
        std::isinf(steps) ? std::fmod(std::fmod(seconds, period / rate) * rate, period) : std::fmod(steps, period);
    if (r < 0) r += period;
    return inPeriod(r, period) ? r : 0;
}

// The position of `steps` into a clip starting at first, as a float.
float position(const Playback* p, const PlaybackTrack& t) {
    if (!t.clip) return t.first;
    double s = t.steps;
    if (t.loop && p->holdLast && s > onceEnd(t)) s = onceEnd(t);
    return static_cast<float>(static_cast<double>(t.first) + s);
}

PlaybackTrack still(float frame) {
    PlaybackTrack t{};
    t.first = frame;
    t.last = frame;
    return t;
}

PlaybackTrack startClip(const Playback* p, float first, float last, bool loop) {
    PlaybackTrack t{};
    t.first = first;
    t.last = last;
    t.clip = true;
    t.loop = loop;
    t.steps = p->speed < 0 ? onceEnd(t) : 0;
    return t;
}

// Moves a clip on by deltaSeconds at rate frame steps per second (finite).
void advance(const Playback* p, PlaybackTrack* t, double deltaSeconds, double rate) {
    const double steps = deltaSeconds * rate;  // may overflow to an infinity
    if (!t->clip || t->finished || steps == 0) return;
    if (t->loop) {
        const double period = loopPeriod(p, *t);
        if (!(period > 0)) {
            t->steps = 0;
            return;
        }
        double w = wrapPlain(t->steps + steps, period);
        // Too far for the plain formula: the distance's remainder first.
        if (!inPeriod(w, period)) w = wrapPlain(t->steps + wrapTime(deltaSeconds, rate, period), period);
        t->steps = inPeriod(w, period) ? w : 0;
        return;
    }
    double s = t->steps + steps;
    const double end = onceEnd(*t);
    if (steps > 0 && s >= end) {
        s = end;
        t->finished = true;
    } else if (steps < 0 && s <= 0) {
        s = 0;
        t->finished = true;
    }
    t->steps = s;
}

}  // namespace

void playbackInit(Playback* p, float framesPerSecond, float lastFrame, bool holdLast) {
    *p = Playback{};
    p->framesPerSecond = framesPerSecond > 0 && isFinite(framesPerSecond) ? framesPerSecond : 0;
    p->lastFrame = lastFrame > 0 && isFinite(lastFrame) ? lastFrame : 0;
    p->speed = 1;
    p->holdLast = holdLast;
    p->to = still(0);
}

bool playbackSetFrame(Playback* p, float frame) {
    if (!(frame >= 0 && frame <= p->lastFrame)) return false;
    p->to = still(frame);
    p->fade = kPlaybackNoFade;
    return true;
}

float playbackFrameAtTime(const Playback* p, double seconds) {
    double period = static_cast<double>(p->lastFrame) + (p->holdLast ? 1.0 : 0.0);
    if (!isFinite(seconds) || !(period > 0)) return 0;
    if (p->framesPerSecond == 0) return 0;
    double s = wrapTime(seconds, static_cast<double>(p->framesPerSecond), period);
    if (p->holdLast && s > p->lastFrame) s = p->lastFrame;
    return static_cast<float>(s);
}

bool playbackSetTime(Playback* p, double seconds) {
    if (!isFinite(seconds)) return false;
    return playbackSetFrame(p, playbackFrameAtTime(p, seconds));
}

bool playbackPlay(Playback* p, float first, float last, bool loop) {
    if (!rangeFits(p, first, last)) return false;
    p->to = startClip(p, first, last, loop);
    p->fade = kPlaybackNoFade;
    return true;
}

bool playbackFading(const Playback* p) { return p->fade != kPlaybackNoFade; }

bool playbackCrossFade(Playback* p, float first, float last, bool loop, double seconds) {
    if (!rangeFits(p, first, last) || !(seconds >= 0) || !isFinite(seconds)) return false;
    if (seconds == 0) return playbackPlay(p, first, last, loop);
    if (p->fade != kPlaybackNoFade) {
        p->fade = kPlaybackFadeFromSnapshot;
    } else {
        p->fade = kPlaybackFadeFromTrack;
        p->from = p->to;
    }
    p->to = startClip(p, first, last, loop);
    p->fadeElapsed = 0;
    p->fadeSeconds = seconds;
    return true;
}

bool playbackSetSpeed(Playback* p, float speed) {
    if (!isFinite(speed)) return false;
    p->speed = speed;
    return true;
}

bool playbackUpdate(Playback* p, double deltaSeconds) {
    if (!(deltaSeconds >= 0) || !isFinite(deltaSeconds)) return false;
    const double rate = static_cast<double>(p->framesPerSecond) * static_cast<double>(p->speed);
    advance(p, &p->to, deltaSeconds, rate);
    if (p->fade == kPlaybackFadeFromTrack) advance(p, &p->from, deltaSeconds, rate);
    if (p->fade != kPlaybackNoFade) {
        p->fadeElapsed += deltaSeconds;
        if (p->fadeElapsed >= p->fadeSeconds) p->fade = kPlaybackNoFade;
    }
    return true;
}

PlaybackSample playbackSample(const Playback* p) {
    PlaybackSample s{};
    s.frameTo = position(p, p->to);
    s.frameFrom = s.frameTo;
    s.weight = 1;
    if (p->fade != kPlaybackNoFade) {
        s.weight = static_cast<float>(p->fadeElapsed / p->fadeSeconds);
        // A quotient just below 1 may round to 1 in float: the fade has not
        // ended, so its weight stays below 1.
        if (s.weight >= 1) s.weight = std::nextafter(1.0f, 0.0f);
        s.fromSnapshot = p->fade == kPlaybackFadeFromSnapshot;
        if (!s.fromSnapshot) s.frameFrom = position(p, p->from);
    }
    return s;
}

bool playbackPlaying(const Playback* p) { return p->to.clip && !p->to.finished; }

bool playbackFinished(const Playback* p) { return p->to.clip && p->to.finished; }
