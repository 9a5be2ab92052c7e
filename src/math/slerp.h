// SPDX-License-Identifier: Apache-2.0
// QuaternionSlerp in two steps: what depends on the two quaternions alone
// (the hemisphere choice, the angle between them and its sine, which case of
// the blend applies), and the blend at a parameter t. A keyframe pair's span
// is worked out once, so that a frame pays only for the blend;
// slerpAlong(p, q, span of p and q, t) gives QuaternionSlerp(p, q, t) bit for
// bit (QuaternionSlerp is these two calls).
#ifndef MODEL_MATH_SLERP_H
#define MODEL_MATH_SLERP_H

#include <cstdint>

#include "model_geometry.h"

struct SlerpSpan {
    enum Kind : uint8_t {
        kArc = 0,  // weights sin((1 - t) omega) / sin omega and sin(t omega) / sin omega
        kLinear = 1,  // nearly equal: weights 1 - t and t
        kOpposite = 2  // opposite: towards the quaternion perpendicular to p
    };
    float omega;  // the angle between p and the chosen q (kArc)
    float sinom;  // sin(omega) (kArc)
    uint8_t flip;  // 1: q is negated
    uint8_t kind;
};

void slerpSpan(quat4f p, quat4f q, SlerpSpan* span);
void slerpAlong(quat4f p, quat4f q, const SlerpSpan& span, float t, quat4f* qt);

#endif
