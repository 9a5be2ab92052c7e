// SPDX-License-Identifier: Apache-2.0
// QuaternionSlerp in two steps: what depends on the two quaternions alone
// (the hemisphere choice, the angle between them and its sine, which case of
// the blend applies), and the blend at a parameter t. A keyframe pair's span
// is worked out once, so that a frame pays only for the blend;
// slerpAlong(p, q, span of p and q, t) gives QuaternionSlerp(p, q, t) bit for
// bit (QuaternionSlerp is these two calls).
#ifndef MODEL_MATH_SLERP_H
#define MODEL_MATH_SLERP_H

#include <cmath>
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
// Inline: the per-frame step, which posing runs once per joint.
inline void slerpAlong(quat4f p, quat4f q, const SlerpSpan& span, float t, quat4f* qt) {
    const float pv[4] = {p.x, p.y, p.z, p.w};
    float qv[4] = {q.x, q.y, q.z, q.w};
    if (span.flip) {
        for (float& c : qv) c = -c;
    }
    float out[4];
    if (span.kind != SlerpSpan::kOpposite) {
        float sclp, sclq;
        if (span.kind == SlerpSpan::kArc) {
            const float omega = span.omega;
            const double restAngle = (1.0 - static_cast<double>(t)) * static_cast<double>(omega);
            const float tAngle = t * omega;
            sclp = static_cast<float>(std::sin(restAngle) / static_cast<double>(span.sinom));
            sclq = static_cast<float>(std::sin(static_cast<double>(tAngle)) / static_cast<double>(span.sinom));
        } else {
            sclp = 1.0f - t;
            sclq = t;
        }
        for (int i = 0; i < 4; ++i) {
            const float fp = sclp * pv[i];
            const float fq = sclq * qv[i];
            out[i] = fp + fq;
        }
    } else {
        // p and q are opposite: blend towards the quaternion perpendicular to p.
        const float perp[4] = {-pv[1], pv[0], -pv[3], pv[2]};
        const float pi = 3.1415927f;
        const float rest = 1.0f - t;
        const float restHalf = rest * 0.5f;
        const float tHalf = t * 0.5f;
        const float sclp = static_cast<float>(std::sin(static_cast<double>(restHalf * pi)));
        const float sclq = static_cast<float>(std::sin(static_cast<double>(tHalf * pi)));
        for (int i = 0; i < 4; ++i) {
            const float fp = sclp * pv[i];
            const float fq = sclq * perp[i];
            out[i] = fp + fq;
        }
    }
    qt->x = out[0];
    qt->y = out[1];
    qt->z = out[2];
    qt->w = out[3];
}

#endif
