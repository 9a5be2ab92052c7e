// SPDX-License-Identifier: Apache-2.0
// Bounding boxes of both formats: folding points into a box, four lanes at a
// time (math/lanes4.h), and the bounding sphere of a box.
//
// The two formats fold with different comparisons, which differ for NaN and
// for a zero of the other sign, so each keeps its own rule:
//   - low first (MS3D fill, as AddPointToBounds): the minimum takes p where
//     min > p, the maximum takes p unless max > p;
//   - point first (MD2 frame boxes): the maximum takes p where p > max, the
//     minimum takes p unless p > min.
// Both are lane-wise selections, the same comparisons as the scalar forms.
#ifndef MODEL_MATH_BOX_H
#define MODEL_MATH_BOX_H

#include <cfloat>
#include <cmath>

#include "math/lanes4.h"
#include "model_geometry.h"

#if MODEL_LANES4_NATIVE && defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace box {

#if MODEL_LANES4_NATIVE && defined(__SSE__)
// On x86, minps(a, b) is exactly a < b ? a : b and maxps(a, b) exactly
// a > b ? a : b, lane by lane, NaN and zeros of either sign included (the
// second operand whenever the comparison is false), so each rule is one
// instruction.
inline void foldLowFirst(lanes4::f4& low, lanes4::f4& high, const lanes4::f4& p) {
    low = _mm_min_ps(p, low);  // low > p ? p : low
    high = _mm_max_ps(high, p);  // high > p ? high : p
}

inline void foldPointFirst(lanes4::f4& low, lanes4::f4& high, const lanes4::f4& p) {
    high = _mm_max_ps(p, high);  // p > high ? p : high
    low = _mm_min_ps(low, p);  // p > low ? low : p
}
#else
inline void foldLowFirst(lanes4::f4& low, lanes4::f4& high, const lanes4::f4& p) {
    low = lanes4::f4selectGreater(low, p, p, low);
    high = lanes4::f4selectGreater(high, p, high, p);
}

inline void foldPointFirst(lanes4::f4& low, lanes4::f4& high, const lanes4::f4& p) {
    high = lanes4::f4selectGreater(p, high, p, high);
    low = lanes4::f4selectGreater(p, low, low, p);
}
#endif

// Folds the box (laterLow, laterHigh) of points that come after those of
// (low, high) into it, with the low-first rule. Folding contiguous runs of
// points on their own (from +inf and -inf) and then their boxes in order gives
// the bits of folding every point in order, provided no point of a later run
// is NaN: the minimum's rule keeps the first least value whatever the
// grouping, the maximum's the last greatest, but a NaN passes through the
// maximum's rule in a way that a run's box cannot show.
inline void joinLowFirst(lanes4::f4& low, lanes4::f4& high, const lanes4::f4& laterLow, const lanes4::f4& laterHigh) {
    lanes4::f4 unusedHigh = high;
    foldLowFirst(low, unusedHigh, laterLow);
    lanes4::f4 unusedLow = low;
    foldLowFirst(unusedLow, high, laterHigh);
}

// Starting from seeds. The folds of both formats begin at finite seeds (MD2
// frames at 65535 and -65535; the MS3D fill at 99999 or 65535 and their
// negatives, and its floor at 65535), which stay in the box when every point
// of an axis lies beyond them. The folds therefore start from the empty box
// (+inf, -inf) wherever the start is a seed, which gives the box of the points
// for any finite coordinates, and the bits of the seeded fold whenever one
// point reaches past the seed (from that point on both folds hold the same
// values). Where no point entered the box (no points at all), the seed stays;
// and a fold over a coordinate that is not finite is done from the seeds, so
// that NaN and infinities keep the results they always had.
inline float emptyLow(float start, float seed, float otherSeed) {
    return start == seed || start == otherSeed ? INFINITY : start;
}
inline float emptyHigh(float start, float seed, float otherSeed) {
    return start == -seed || start == -otherSeed ? -INFINITY : start;
}

// True when lanes 0 to `lanes` - 1 of both corners are finite.
inline bool finiteLanes(const lanes4::f4& low, const lanes4::f4& high, int lanes) {
    for (int k = 0; k < lanes; ++k)
        if (!(std::fabs(lanes4::f4lane(low, k)) <= FLT_MAX) || !(std::fabs(lanes4::f4lane(high, k)) <= FLT_MAX))
            return false;
    return true;
}

// The sphere of the box [min, max]: radius half the box's diagonal, centre
// half the sum of its corners, component by component.
inline void sphereFromBox(const vector3f& min, const vector3f& max, vector3f* center, float* radius) {
    *radius = 0.5f * vector3fDistance(min, max);
    center->x = 0.5f * (min.x + max.x);
    center->y = 0.5f * (min.y + max.y);
    center->z = 0.5f * (min.z + max.z);
}

}  // namespace box

#endif
