// SPDX-License-Identifier: Apache-2.0
// The per-corner copy of both fills writes several corners with wide stores
// (lanes4::f4store4x3), which is only the defined result when the streams do
// not share memory; streams that do are written corner by corner in the
// defined order instead. overlaps() tells the two apart.
#ifndef MODEL_MATH_CORNERS_H
#define MODEL_MATH_CORNERS_H

#include <cstdint>

namespace corner {

// True when the ranges of `floats` floats at a and at b share memory; false
// when either is null.
inline bool overlaps(const float* a, const float* b, int64_t floats) {
    if (a == nullptr || b == nullptr) return false;
    return a < b + floats && b < a + floats;
}

}  // namespace corner

#endif
