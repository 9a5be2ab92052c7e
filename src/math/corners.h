// SPDX-License-Identifier: Apache-2.0
// The per-corner copy of both fills: a corner's three floats are copied with
// one four-float store, whose fourth float lands where the next corner goes
// and is overwritten by it. The source rows are read four floats at a time;
// the last row's fourth float lies past its array, so that row is read from a
// padded copy. The last corner of a stream is written as three floats.
// Streams that share memory must be written corner by corner in the defined
// order instead, which overlaps() tells.
#ifndef MODEL_MATH_CORNERS_H
#define MODEL_MATH_CORNERS_H

#include <cstdint>

#include "math/lanes4.h"

namespace corner {

// True when the ranges of `floats` floats at a and at b share memory; false
// when either is null.
inline bool overlaps(const float* a, const float* b, int64_t floats) {
    if (a == nullptr || b == nullptr) return false;
    return a < b + floats && b < a + floats;
}

// rows rows of three floats at p (rows >= 1), read as four-float values.
class PaddedRows {
public:
    PaddedRows(const float* p, int32_t rows)
        : p_(p), last_(rows - 1), pad_{p[3 * last_], p[3 * last_ + 1], p[3 * last_ + 2], 0.0f} {}
    // Row r's three floats and one more (the next row's first, or 0).
    lanes4::f4 wide(int32_t r) const { return lanes4::f4load(r < last_ ? p_ + 3 * r : pad_); }
    // Row r's three floats and 0.
    lanes4::f4 exact(int32_t r) const { return lanes4::f4load3(p_ + 3 * r); }

private:
    const float* p_;
    int32_t last_;
    float pad_[4];
};

}  // namespace corner

#endif
