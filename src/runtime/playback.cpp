// SPDX-License-Identifier: Apache-2.0
// Clip playback: tracks advanced in frame steps counted in ticks, fades in
// ticks, updates that stop at each mark, loop and end on their way.
#include "runtime/playback.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTicks = kPlaybackTicksPerSecond;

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

// A time in whole ticks (an infinity when it is too large for a double).
double ticksOf(double seconds) { return std::round(seconds * kTicks); }

// Frame-step units (steps x kTicks) of the current position past the clip's start.
float position(const Playback* p, const PlaybackTrack& t) {
    if (!t.clip) return t.first;
    double s = t.units / kTicks;
    if (t.loop && p->holdLast && s > onceEnd(t)) {
        if (!p->blendLoop) return t.last;
        // Between the last frame and the first again: below last + 1.
        const float f = static_cast<float>(static_cast<double>(t.first) + s);
        const float top = t.last + 1.0f;
        return f < top ? f : std::nextafter(top, 0.0f);
    }
    return static_cast<float>(static_cast<double>(t.first) + s);
}

float wrapOf(const Playback* p, const PlaybackTrack& t) {
    const bool wrapping = t.clip && t.loop && p->holdLast && p->blendLoop && t.units / kTicks > onceEnd(t);
    return wrapping ? t.first : -1.0f;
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
    t.atStart = true;
    t.units = p->speed < 0 ? onceEnd(t) * kTicks : 0;
    return t;
}

// Moves a clip on by ticks at rate units per tick (finite), without stops.
void advance(const Playback* p, PlaybackTrack* t, double ticks, double rate) {
    const double units = ticks * rate;  // may overflow to an infinity
    if (!t->clip || t->finished || units == 0) return;
    t->elapsed += ticks;
    t->atStart = false;
    if (t->loop) {
        const double period = loopPeriod(p, *t) * kTicks;
        if (!(period > 0)) {
            t->units = 0;
            return;
        }
        double w = wrapPlain(t->units + units, period);
        // Too far for the plain formula: the distance's remainder first.
        if (!inPeriod(w, period)) w = wrapPlain(t->units + wrapTime(ticks, rate, period), period);
        t->units = inPeriod(w, period) ? w : 0;
        return;
    }
    double s = t->units + units;
    const double end = onceEnd(*t) * kTicks;
    if (units > 0 && s >= end) {
        s = end;
        t->finished = true;
    } else if (units < 0 && s <= 0) {
        s = 0;
        t->finished = true;
    }
    t->units = s;
}

// The fade and the track fading out move on by ticks.
void advanceFade(Playback* p, double ticks, double rate) {
    if (p->fade == kPlaybackFadeFromTrack) advance(p, &p->from, ticks, rate);
    if (p->fade != kPlaybackNoFade) {
        p->fadeElapsed += ticks;
        if (p->fadeElapsed >= p->fadeTicks) p->fade = kPlaybackNoFade;
    }
}

void startFade(Playback* p, float first, float last, bool loop, double seconds) {
    if (p->fade != kPlaybackNoFade) {
        p->fade = kPlaybackFadeFromSnapshot;
    } else {
        p->fade = kPlaybackFadeFromTrack;
        p->from = p->to;
    }
    p->to = startClip(p, first, last, loop);
    ++p->starts;
    p->fadeElapsed = 0;
    p->fadeTicks = ticksOf(seconds) >= 1 ? ticksOf(seconds) : 1;
}

bool markOf(const PlaybackMark& m, const PlaybackTrack& t) { return m.first == t.first && m.last == t.last; }

// The next stop of the current clip moving `direction` (1 or -1): its
// distance in units (an infinity when none) and whether it is a mark.
struct Stop {
    double distance;
    bool mark;
    double at;  // the units where it lies
};

Stop nextStop(const Playback* p, double direction) {
    const PlaybackTrack& t = p->to;
    Stop stop{INFINITY, false, 0};
    if (!t.clip || t.finished) return stop;
    const double end = (t.loop ? loopPeriod(p, t) : onceEnd(t)) * kTicks;
    if (t.loop && !(end > 0)) {
        stop.distance = INFINITY;
    } else if (direction > 0) {
        stop = Stop{end - t.units, false, end};
    } else {
        stop = Stop{t.units, false, 0};
    }
    for (int32_t i = 0; i < p->numMarks; ++i) {
        const PlaybackMark& m = p->marks[i];
        if (!markOf(m, t)) continue;
        const double at = (static_cast<double>(m.frame) - static_cast<double>(t.first)) * kTicks;
        const double d = direction > 0 ? at - t.units : t.units - at;
        if ((d > 0 || (d == 0 && t.atStart)) && d <= stop.distance) stop = Stop{d, true, at};
    }
    return stop;
}

bool emit(Playback* p, const PlaybackHooks* hooks, int32_t kind, int32_t id, const PlaybackTrack& t, float frame,
          double ticks) {
    if (hooks == nullptr || hooks->event == nullptr) return true;
    const PlaybackEvent e{kind, id, t.first, t.last, frame, ticks / kTicks};
    return hooks->event(hooks->context, p, &e);
}

// Starts the first queued clip (the current one ended).
void startQueued(Playback* p, const PlaybackHooks* hooks) {
    const PlaybackQueued q = p->queue[0];
    std::memmove(&p->queue[0], &p->queue[1], sizeof(PlaybackQueued) * static_cast<size_t>(p->queued - 1));
    --p->queued;
    ++p->changes;
    if (q.fadeSeconds > 0) {
        if (p->fade != kPlaybackNoFade && hooks != nullptr && hooks->snapshot != nullptr)
            hooks->snapshot(hooks->context, p);
        startFade(p, q.first, q.last, q.loop, q.fadeSeconds);
    } else {
        p->to = startClip(p, q.first, q.last, q.loop);
        ++p->starts;
        p->fade = kPlaybackNoFade;
    }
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
    ++p->starts;
    p->fade = kPlaybackNoFade;
    p->queued = 0;
    ++p->changes;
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

float playbackFrameOfTime(double seconds, double framesPerSecond, double first, double span, bool clamp,
                          bool holdLast) {
    if (!isFinite(seconds) || !(span > 0) || !(framesPerSecond > 0) || !isFinite(framesPerSecond))
        return static_cast<float>(first);
    double s;
    if (clamp) {
        const double steps = seconds * framesPerSecond;
        const double end = holdLast ? span - 1 : span;
        s = steps < 0 ? 0 : (end < steps ? end : steps);
    } else {
        s = wrapTime(seconds, framesPerSecond, span);
        if (holdLast && s > span - 1) s = span - 1;
    }
    return static_cast<float>(first + s);
}

bool playbackSetTime(Playback* p, double seconds) {
    if (!isFinite(seconds)) return false;
    return playbackSetFrame(p, playbackFrameAtTime(p, seconds));
}

bool playbackPlay(Playback* p, float first, float last, bool loop) {
    if (!rangeFits(p, first, last)) return false;
    p->to = startClip(p, first, last, loop);
    ++p->starts;
    p->fade = kPlaybackNoFade;
    p->queued = 0;
    ++p->changes;
    return true;
}

bool playbackFading(const Playback* p) { return p->fade != kPlaybackNoFade; }

bool playbackCrossFade(Playback* p, float first, float last, bool loop, double seconds) {
    if (!rangeFits(p, first, last) || !(seconds >= 0) || !isFinite(seconds)) return false;
    if (seconds == 0) return playbackPlay(p, first, last, loop);
    startFade(p, first, last, loop, seconds);
    p->queued = 0;
    ++p->changes;
    return true;
}

bool playbackQueue(Playback* p, float first, float last, bool loop, double fadeSeconds) {
    if (!rangeFits(p, first, last) || !(fadeSeconds >= 0) || !isFinite(fadeSeconds)) return false;
    if (p->queued >= kPlaybackQueueCapacity) return false;
    p->queue[p->queued++] = PlaybackQueued{first, last, loop, fadeSeconds};
    ++p->changes;
    return true;
}

bool playbackSetSpeed(Playback* p, float speed) {
    if (!isFinite(speed)) return false;
    p->speed = speed;
    return true;
}

bool playbackSetClipTime(Playback* p, double seconds) {
    PlaybackTrack& t = p->to;
    if (!isFinite(seconds) || !t.clip) return false;
    const double rate = static_cast<double>(p->framesPerSecond) * static_cast<double>(p->speed);
    const double ticks = ticksOf(seconds);
    t = startClip(p, t.first, t.last, t.loop);
    ++p->starts;
    if (ticks < 0) {
        // Before the start: a loop counts back from its end, a clip played once stays at its start.
        if (t.loop) advance(p, &t, ticks, rate);
    } else {
        advance(p, &t, ticks, rate);
    }
    t.elapsed = ticks;
    p->fade = kPlaybackNoFade;
    ++p->changes;
    return true;
}

double playbackClipTime(const Playback* p) { return p->to.clip ? p->to.elapsed / kTicks : 0.0; }

bool playbackUpdate(Playback* p, double deltaSeconds, const PlaybackHooks* hooks) {
    if (!(deltaSeconds >= 0) || !isFinite(deltaSeconds)) return false;
    const double total = ticksOf(deltaSeconds);
    const uint32_t changesAtStart = p->changes;
    const double fadeAtStart = p->fadeElapsed;
    double used = 0;
    p->skippedStops = 0;
    for (int32_t stops = 0;; ++stops) {
        // What ended before this update (or at its last stop) makes way for the queue.
        if (p->queued > 0 && (!p->to.clip || p->to.finished)) startQueued(p, hooks);
        PlaybackTrack& t = p->to;
        const double rest = total - used;
        const double rate = static_cast<double>(p->framesPerSecond) * static_cast<double>(p->speed);
        const double direction = rate < 0 ? -1 : 1;
        const double moved = rate != 0 ? rest * rate : 0;  // units the rest moves the clip (an infinity when huge)
        const double target = t.units + moved;
        const bool capped = stops >= kPlaybackMaxStops;
        const Stop stop = rate != 0 && !capped ? nextStop(p, direction) : Stop{INFINITY, false, 0};
        const bool reached = stop.distance != INFINITY && (direction > 0 ? target >= stop.at : target <= stop.at);
        if (!reached) {
            // No stop on the way: everything moves by the rest, and the
            // clip stays inside its range. A fade that ran through the
            // whole update ends on its sum of whole ticks.
            if (capped && t.clip && t.loop) {
                const double period = loopPeriod(p, t) * kTicks;
                const double cycles = period > 0 ? std::floor(moved * direction / period) : 0;
                p->skippedStops = cycles < 2147483647.0 ? static_cast<int32_t>(cycles) : 2147483647;
                advance(p, &t, rest, rate);
            } else if (t.clip && !t.finished && moved != 0) {
                t.units = t.loop && !(loopPeriod(p, t) > 0) ? 0 : target;
                t.elapsed += rest;
                t.atStart = false;
            }
            advanceFade(p, rest, rate);
            if (p->changes == changesAtStart && p->fade != kPlaybackNoFade) {
                p->fadeElapsed = fadeAtStart + total;
                if (p->fadeElapsed >= p->fadeTicks) p->fade = kPlaybackNoFade;
            }
            return true;
        }
        // Up to the stop, exactly there.
        const double step = target == stop.at ? rest : stop.distance / (rate * direction);
        const double ticks = step < rest ? step : rest;
        t.units = stop.at;
        t.elapsed += ticks;
        t.atStart = false;
        advanceFade(p, ticks, rate);
        used += ticks;
        const uint32_t before = p->changes;
        const PlaybackTrack clip = t;
        if (stop.mark) {
            // Every mark at this position, in their order.
            const float frame = position(p, clip);
            for (int32_t i = 0; i < p->numMarks && p->changes == before; ++i) {
                const PlaybackMark& m = p->marks[i];
                const double at = (static_cast<double>(m.frame) - static_cast<double>(clip.first)) * kTicks;
                if (!markOf(m, clip) || at != stop.at) continue;
                if (!emit(p, hooks, kPlaybackEventMark, m.id, clip, frame, used)) return true;
            }
            continue;
        }
        const float frame = direction > 0 ? clip.last : clip.first;
        if (clip.loop && p->queued == 0) {
            // A cycle ends: the next begins where the clip starts.
            t.units = direction > 0 ? 0 : loopPeriod(p, t) * kTicks;
            t.elapsed = 0;
            t.atStart = true;
            if (!emit(p, hooks, kPlaybackEventLoop, -1, clip, frame, used)) return true;
            continue;
        }
        // The clip ends (a loop with clips queued behind it ends its cycle);
        // the queue's first starts at the top of the loop.
        t.finished = true;
        if (!emit(p, hooks, kPlaybackEventEnd, -1, clip, frame, used)) return true;
    }
}

PlaybackSample playbackSample(const Playback* p) {
    PlaybackSample s{};
    s.frameTo = position(p, p->to);
    s.wrapTo = wrapOf(p, p->to);
    s.frameFrom = s.frameTo;
    s.wrapFrom = s.wrapTo;
    s.weight = 1;
    if (p->fade != kPlaybackNoFade) {
        s.weight = static_cast<float>(p->fadeElapsed / p->fadeTicks);
        // A quotient just below 1 may round to 1 in float: the fade has not
        // ended, so its weight stays below 1.
        if (s.weight >= 1) s.weight = std::nextafter(1.0f, 0.0f);
        s.fromSnapshot = p->fade == kPlaybackFadeFromSnapshot;
        if (!s.fromSnapshot) {
            s.frameFrom = position(p, p->from);
            s.wrapFrom = wrapOf(p, p->from);
        }
    }
    return s;
}

bool playbackPlaying(const Playback* p) { return p->to.clip && !p->to.finished; }

bool playbackFinished(const Playback* p) { return p->to.clip && p->to.finished; }
