// SPDX-License-Identifier: Apache-2.0
#include "export/resample.h"

#include <algorithm>
#include <cmath>

#include "ms3d/keyframes.h"
#include "ms3d/skinning.h"

namespace {

// The vector part comes first and the scalar w last, the order glTF stores, so components copy
// straight into the four-value arrays used below.
struct Quat {
    double x, y, z, w;
};

// Hamilton product: the result rotates by b first and then by a. The order matters where the bind
// rotation is combined with a sample.
Quat qmul(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// For two unit quaternions this is the cosine of half the angle between their rotations, with a
// negative sign when they lie in opposite hemispheres.
double qdot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat qnormalize(const Quat& q) {
    double n = std::sqrt(qdot(q, q));
    // Written as a negated comparison so that a NaN length takes this branch as well as a zero
    // one; both give the identity rather than a division that spreads NaN.
    if (!(n > 0.0)) return {0.0, 0.0, 0.0, 1.0};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat qneg(const Quat& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Component-wise blend, normalised (what a consumer interpolating quaternion
// components linearly draws).
Quat qnlerp(const Quat& a, Quat b, double u) {
    // q and -q are the same rotation, so flipping b into a's hemisphere changes nothing it
    // represents but makes the blend take the shorter way round.
    if (qdot(a, b) < 0.0) b = qneg(b);
    return qnormalize({a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u, a.w + (b.w - a.w) * u});
}

// glTF's spherical interpolation along the shorter arc.
Quat qslerp(const Quat& a, Quat b, double u) {
    double d = qdot(a, b);
    if (d < 0.0) {
        b = qneg(b);
        d = -d;
    }
    // Nearly equal rotations make sin(theta) approach zero, and the weights below divide by it. At
    // this distance the normalised blend is practically the same curve.
    if (d > 0.9999999) return qnlerp(a, b, u);
    double theta = std::acos(std::min(1.0, d));
    double s = std::sin(theta);
    // The weights run from (1, 0) at u = 0 to (0, 1) at u = 1. With theta at 90 degrees and u =
    // 0.5 both are sin(45)/sin(90) = 0.7071.
    double ka = std::sin((1.0 - u) * theta) / s;
    double kb = std::sin(u * theta) / s;
    return qnormalize({a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb});
}

// The angle between two rotations.
double qangle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the cap below keeps a dot product rounded
    // above 1 out of acos. A dot of 0.7071 gives acos = 45 degrees, doubled to a rotation of 90.
    double d = std::fabs(qdot(qnormalize(a), qnormalize(b)));
    return 2.0 * std::acos(std::min(1.0, d));
}

// A rigid transform in double precision: rows of R, then t.
struct Affine {
    // The fourth row is implied as 0 0 0 1; concat depends on that.
    double m[3][4];
};

// Builds the matrix for column vectors: rotate by the quaternion, then add t. The terms below
// describe a pure rotation only for a unit quaternion, so the input is normalised first.
Affine trs(const double t[3], const Quat& qin) {
    Quat q = qnormalize(qin);
    double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Affine a;
    a.m[0][0] = 1 - 2 * (yy + zz), a.m[0][1] = 2 * (xy - wz), a.m[0][2] = 2 * (xz + wy), a.m[0][3] = t[0];
    a.m[1][0] = 2 * (xy + wz), a.m[1][1] = 1 - 2 * (xx + zz), a.m[1][2] = 2 * (yz - wx), a.m[1][3] = t[1];
    a.m[2][0] = 2 * (xz - wy), a.m[2][1] = 2 * (yz + wx), a.m[2][2] = 1 - 2 * (xx + yy), a.m[2][3] = t[2];
    return a;
}

// The product applies b first and then a, so a parent's transform goes on the left and its child's
// on the right.
Affine concat(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            double v = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // Only the last column of b has an implied 1 beneath it, so only that column picks up
            // a's translation.
            r.m[i][j] = j == 3 ? v + a.m[i][3] : v;
        }
    return r;
}

Quat bindQuat(const Ms3dJoint* joint) {
    quat4f q;
    AngleQuaternion(vector3f{joint->rotation[0], joint->rotation[1], joint->rotation[2]}, &q);
    return {q.x, q.y, q.z, q.w};
}

// The glTF value of a channel at frame f, from the library's sample: four
// floats of a rotation or three of a translation.
void channelValue(const Ms3dJoint* joint, const Quat& bind, bool rotation, float f, double out[4]) {
    MsJointSample s;
    // The sample is relative to the joint's bind pose, while a glTF channel replaces the node's
    // whole local value. Both branches below therefore put the bind transform in front of it.
    ms3dSampleJoint(joint, nullptr, f, &s);
    if (rotation) {
        Quat q = qmul(bind, Quat{s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w});
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
    } else {
        // The sampled offset goes through bindLocal as a point: it is turned by the bind rotation
        // and then moved by the bind position. The result is rounded to float, the precision the
        // keys are stored in.
        const matrix3x4& b = joint->bindLocal;
        for (int r = 0; r < 3; ++r)
            out[r] = static_cast<float>(b.m[r][0] * s.position[0] + b.m[r][1] * s.position[1] +
                                        b.m[r][2] * s.position[2] + b.m[r][3]);
    }
}

// Where a channel's curve must have a key over [first, last]: both ends and
// every key time inside; for keys that do not ascend also every whole frame.
std::vector<float> breakpoints(const Ms3dJoint* joint, bool rotation, float first, float last, bool ascending) {
    const Ms3dKeyframe* keys = rotation ? joint->keyFramesRot : joint->keyFramesTrans;
    int32_t n = rotation ? joint->numKeyFramesRot : joint->numKeyFramesTrans;
    // The ends go in unconditionally and the key test is strict on both sides, so a key lying
    // exactly on an end is not added a second time.
    std::vector<float> pts{first, last};
    for (int32_t k = 0; k < n; ++k)
        if (keys[k].time > first && keys[k].time < last) pts.push_back(keys[k].time);
    // With keys out of order their times alone may not mark where the curve bends, so no piece is
    // left longer than a frame. For a range of 0.5 to 3.2 this adds 1, 2 and 3.
    if (!ascending)
        for (double f = std::ceil(first); f < last; f += 1.0)
            if (f > first) pts.push_back(static_cast<float>(f));
    // unique removes only adjacent duplicates, so the sort must come first. A range with first
    // equal to last collapses to a single point here.
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
}

// How far a consumer's blend of the values at the ends of [x0, x1] strays at
// frame f (u of the way), in model units (a rotation's angle times reach).
double pieceError(const Ms3dJoint* joint, const Quat& bind, bool rotation, double reach, const double v0[4],
                  const double v1[4], float f, double u) {
    double lib[4];
    channelValue(joint, bind, rotation, f, lib);
    if (rotation) {
        Quat a{v0[0], v0[1], v0[2], v0[3]}, b{v1[0], v1[1], v1[2], v1[3]}, q{lib[0], lib[1], lib[2], lib[3]};
        // Consumers may use either blend, so the worse of the two counts. Angle times reach is the
        // arc a vertex at that distance travels: 0.01 radians at a reach of 50 is 0.5 units.
        return std::max(qangle(qslerp(a, b, u), q), qangle(qnlerp(a, b, u), q)) * reach;
    }
    double d2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        // Translations are blended linearly per component; the error is the straight-line distance
        // from the library's position.
        double d = v0[c] + (v1[c] - v0[c]) * u - lib[c];
        d2 += d * d;
    }
    return std::sqrt(d2);
}

// A key's time as glTF stores it (a 32-bit float of seconds from the range's
// first frame) and the frame a consumer asks for at that time, where the key
// takes the library's value: keys then agree with the library at the times
// they are stored at, not at times the float cannot hold.
float keyTime(double frame, float first, float fps) { return static_cast<float>((frame - first) / fps); }
// Inverse of keyTime, worked in double and rounded once at the end. With first = 1 and 30 frames
// per second, frame 31 is stored as 1.0 second and comes back as 31.
float frameAtKey(float time, float first, float fps) {
    return static_cast<float>(static_cast<double>(first) + static_cast<double>(time) * fps);
}

void pushKey(JointCurve* curve, float time, const double v[4]) {
    // Stored times must strictly increase, since sampling divides by the gap between neighbours. A
    // key that fails the test is dropped together with its value, and the earlier one stays.
    if (!curve->times.empty() && !(time > curve->times.back())) return;  // rounds onto the previous key
    curve->times.push_back(time);
    int comps = curve->rotation ? 4 : 3;
    double w[4] = {v[0], v[1], v[2], comps == 4 ? v[3] : 0.0};
    if (curve->rotation && curve->values.size() >= 4) {
        const float* p = &curve->values[curve->values.size() - 4];
        // The comparison is with the value already stored, flipped or not, so the choice of sign
        // carries along the whole curve and a plain component blend between neighbours takes the
        // short way.
        if (p[0] * w[0] + p[1] * w[1] + p[2] * w[2] + p[3] * w[3] < 0.0)
            for (double& c : w) c = -c;  // the same rotation, in the previous key's hemisphere
    }
    for (int c = 0; c < comps; ++c) curve->values.push_back(static_cast<float>(w[c]));
}

// Cuts each stretch between breakpoints into 1, 2, 4 and so on equal pieces until the blend across
// every piece stays within tolerance at the probes, then writes the keys for that count.
void linearCurve(const Ms3dJoint* joint, const Quat& bind, float fps, float first, const std::vector<float>& pts,
                 double reach, double tolerance, JointCurve* curve) {
    const bool rot = curve->rotation;
    double v[4];
    channelValue(joint, bind, rot, pts[0], v);
    // The first breakpoint is the start of the range, hence time zero. Later stretches push only
    // their end keys, so this one has to be written up front.
    pushKey(curve, 0.0f, v);
    // The ends of a piece are left out because they are the library's own samples. On a piece from
    // frame 10 to 11 the probes fall at 10.125, 10.25 and so on up to 10.875.
    static const double kProbe[] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double x = pts[i], y = pts[i + 1];
        int32_t n = 1;
        for (;;) {
            bool fits = true;
            double a[4], b[4];
            // Sampled again for every attempt, because the walk over the pieces moves a forward to
            // the last end it reached.
            channelValue(joint, bind, rot, static_cast<float>(x), a);
            for (int32_t p = 0; p < n && fits; ++p) {
                // The last piece ends on y itself, not on a computed value that rounding could
                // leave slightly off the breakpoint.
                double x1 = p + 1 == n ? y : x + (y - x) * (p + 1) / n;
                double x0 = x + (y - x) * p / n;
                channelValue(joint, bind, rot, static_cast<float>(x1), b);
                for (double u : kProbe)
                    if (pieceError(joint, bind, rot, reach, a, b, static_cast<float>(x0 + (x1 - x0) * u), u) >
                        tolerance) {
                        fits = false;
                        break;
                    }
                // The end of this piece is the start of the next, which saves sampling the same
                // frame twice.
                std::copy(b, b + 4, a);
            }
            // The cap makes the loop end even where no split can meet the tolerance, such as at a
            // jump in the curve; the finest split is then accepted as it is.
            if (fits || n >= 1024) break;
            n *= 2;
        }
        // Counting starts at 1 because the stretch's start key was pushed by the previous stretch
        // or before the loop.
        for (int32_t p = 1; p <= n; ++p) {
            double f = p == n ? y : x + (y - x) * p / n;
            const float time = keyTime(f, first, fps);
            channelValue(joint, bind, rot, frameAtKey(time, first, fps), v);
            pushKey(curve, time, v);
        }
    }
}

// d/ds of the library's Hermite segment at s, per component, in key units.
void hermiteSlope(const Ms3dJoint* joint, int32_t i, double s, double out[3]) {
    // Derivatives of the four Hermite basis functions. At s = 0 they are 0, 1, 0, 0, leaving
    // tangentOut of key i; at s = 1 they are 0, 0, 0, 1, leaving tangentIn of key i + 1. The
    // caller must pass an i that has a following key, and the joint must have tangents.
    const double h1 = 6 * s * s - 6 * s, h2 = 3 * s * s - 4 * s + 1, h3 = 6 * s - 6 * s * s, h4 = 3 * s * s - 2 * s;
    const Ms3dKeyframe* k = joint->keyFramesTrans;
    for (int c = 0; c < 3; ++c)
        out[c] = h1 * k[i].key[c] + h2 * joint->tangents[i].tangentOut[c] + h3 * k[i + 1].key[c] +
                 h4 * joint->tangents[i + 1].tangentIn[c];
}

void cubicCurve(const Ms3dJoint* joint, const Quat& bind, float fps, float first, const std::vector<float>& pts,
                JointCurve* curve) {
    // The keys at the stored times of the places, at the frames a consumer
    // asks for there; each piece the library's Hermite segment between them.
    std::vector<float> times, frames;
    for (float p : pts) {
        const float time = keyTime(p, first, fps);
        // Places that round onto the same stored time are merged. times and frames grow together,
        // so index k means the same key in both.
        if (!times.empty() && !(time > times.back())) continue;
        times.push_back(time);
        frames.push_back(frameAtKey(time, first, fps));
    }
    const size_t n = times.size();
    // Zero is the right slope for pieces where the joint is held still, and it also fills the
    // first key's in-tangent and the last key's out-tangent, which no piece sets.
    std::vector<double> in(3 * n, 0.0), out(3 * n, 0.0);
    for (size_t k = 0; k + 1 < n; ++k) {
        // The midpoint picks the segment because an end usually sits on a key shared by two
        // segments, and rounding could put it on either side.
        float mid = static_cast<float>((static_cast<double>(frames[k]) + frames[k + 1]) * 0.5);
        int32_t i = ms3dFindKeyBracket(joint->keyFramesTrans, joint->numKeyFramesTrans, mid);
        if (i < 0) continue;  // before the first key or after the last: held still
        double t0 = joint->keyFramesTrans[i].time, dT = joint->keyFramesTrans[i + 1].time - t0;
        double d0[3], d1[3];
        // A piece may cover only part of a segment when the range cuts it: with keys at 10 and 20
        // and a range starting at 15, s starts at 0.5. Part of a cubic is still a cubic, so its
        // end values and end slopes describe it fully.
        hermiteSlope(joint, i, (frames[k] - t0) / dT, d0);
        hermiteSlope(joint, i, (frames[k + 1] - t0) / dT, d1);
        // The piece spans (times[k + 1] - times[k]) seconds of glTF time for
        // (frames[k + 1] - frames[k]) / dT of the segment.
        const double rate =
            (static_cast<double>(frames[k + 1]) - frames[k]) / (static_cast<double>(times[k + 1]) - times[k]) / dT;
        const matrix3x4& b = joint->bindLocal;
        for (int r = 0; r < 3; ++r) {
            // A slope is a direction, so only the rotation part of bindLocal applies. rate turns
            // change per unit of s into change per second: a whole 10-frame segment at 30 frames
            // per second gives 10 / (1/3) / 10 = 3.
            out[3 * k + r] = (b.m[r][0] * d0[0] + b.m[r][1] * d0[1] + b.m[r][2] * d0[2]) * rate;
            // The piece's end slope goes to the next key's in-tangent. In and out are kept apart,
            // so a key where the motion changes slope abruptly keeps its corner.
            in[3 * (k + 1) + r] = (b.m[r][0] * d1[0] + b.m[r][1] * d1[1] + b.m[r][2] * d1[2]) * rate;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        double v[4];
        channelValue(joint, bind, false, frames[k], v);
        curve->times.push_back(times[k]);
        // glTF's CUBICSPLINE layout is in-tangent, value, out-tangent, nine floats per key;
        // sampleCurve reads them at offsets 0, 3 and 6.
        for (int c = 0; c < 3; ++c) curve->values.push_back(static_cast<float>(in[3 * k + c]));
        for (int c = 0; c < 3; ++c) curve->values.push_back(static_cast<float>(v[c]));
        for (int c = 0; c < 3; ++c) curve->values.push_back(static_cast<float>(out[3 * k + c]));
    }
}

// The curve's value at time t: glTF's sampling (clamped at both ends).
void sampleCurve(const JointCurve& c, double t, bool componentWise, double out[4]) {
    // The curve must hold at least one key, as the first time is read without a check.
    const size_t n = c.times.size();
    const int comps = c.rotation ? 4 : 3;
    const int stride = c.cubic ? 9 : comps;
    const int at = c.cubic ? 3 : 0;
    size_t k = 0;
    if (t <= c.times[0] || n == 1) {
        k = 0;
    } else if (t >= c.times[n - 1]) {
        k = n - 1;
    } else {
        // upper_bound finds the first key later than t, so the one before it starts the interval
        // containing t.
        k = static_cast<size_t>(std::upper_bound(c.times.begin(), c.times.end(), static_cast<float>(t)) -
                                c.times.begin());
        k = k == 0 ? 0 : k - 1;
        if (k + 1 < n && t >= c.times[k + 1]) ++k;
        // A t just under the last key can round up to it as a float, leaving no following key. It
        // then falls through to the held value below.
        if (k + 1 < n) {
            const double t0 = c.times[k], t1 = c.times[k + 1], dt = t1 - t0, u = (t - t0) / dt;
            const float* a = &c.values[k * stride];
            const float* b = &c.values[(k + 1) * stride];
            if (c.rotation) {
                Quat qa{a[0], a[1], a[2], a[3]}, qb{b[0], b[1], b[2], b[3]};
                Quat q = componentWise ? qnlerp(qa, qb, u) : qslerp(qa, qb, u);
                out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
            } else if (c.cubic) {
                const double s2 = u * u, s3 = s2 * u;
                const double h1 = 2 * s3 - 3 * s2 + 1, h2 = s3 - 2 * s2 + u, h3 = -2 * s3 + 3 * s2, h4 = s3 - s2;
                // Stored tangents are per second, so dt scales them to the interval. At u = 0.5
                // the four weights are 0.5, 0.125, 0.5 and -0.125.
                for (int r = 0; r < 3; ++r)
                    out[r] = h1 * a[3 + r] + h2 * dt * a[6 + r] + h3 * b[3 + r] + h4 * dt * b[r];
            } else {
                for (int r = 0; r < 3; ++r) out[r] = a[r] + (b[r] - a[r]) * u;
            }
            return;
        }
    }
    // Reached when t is held at a key rather than between two; at skips the in-tangent that
    // precedes a cubic key's value.
    for (int r = 0; r < comps; ++r) out[r] = c.values[k * stride + at + r];
}

}  // namespace

// Accepts a parent only if it comes earlier in the joint list; otherwise the joint counts as a
// root. Joint 3 with parent 5, or with itself as parent, gives -1. This rules out cycles and lets
// one ascending pass resolve the hierarchy.
int32_t gltfJointParent(const Ms3dModel* model, int32_t joint) {
    int32_t p = model->joints[joint].parentIndex;
    return p >= 0 && p < joint ? p : -1;
}

void gltfBuildMs3dCurves(const Ms3dModel* model, float fps, float first, float last, bool cubic, double tolerance,
                         std::vector<JointCurve>* out) {
    // The farthest a joint's rotation carries a vertex: from the joint to the
    // far corner of the bind-pose box.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (int32_t v = 0; v < model->numVertices; ++v)
        for (int c = 0; c < 3; ++c) {
            double x = model->vertices[v].vertex[c];
            // A NaN or infinite coordinate is skipped so that it cannot make the box, and with it
            // every joint's reach, meaningless.
            if (!std::isfinite(x)) continue;
            if (v == 0 || x < lo[c]) lo[c] = x;
            if (v == 0 || x > hi[c]) hi[c] = x;
        }
    for (int32_t j = 0; j < model->numJoints; ++j) {
        const Ms3dJoint* joint = &model->joints[j];
        const Quat bind = bindQuat(joint);
        double reach2 = 0.0;
        for (int c = 0; c < 3; ++c) {
            double p = joint->bindGlobal.m[c][3];
            // The farther face on each axis gives the far corner. For a joint at 2 and a box from
            // -1 to 4 the distances are 3 and 2, so 3 is used.
            double d = std::max(std::fabs(p - lo[c]), std::fabs(p - hi[c]));
            reach2 += d * d;
        }
        // The floor keeps reach above zero, so an angular error still counts for a joint with no
        // extent around it.
        const double reach = std::max(std::sqrt(reach2), 1e-6);
        for (int ch = 0; ch < 2; ++ch) {
            const bool rotation = ch == 1;
            // A channel without keys gets no curve; the deviation measurement likewise leaves such
            // a channel at its bind value.
            if ((rotation ? joint->numKeyFramesRot : joint->numKeyFramesTrans) == 0) continue;
            const bool ascending = rotation ? joint->rotationTimesAscending : joint->translationTimesAscending;
            JointCurve curve{j, rotation, false, {}, {}};
            std::vector<float> pts = breakpoints(joint, rotation, first, last, ascending);
            // cubicCurve reads the translation tangents and relies on keys in time order, so all
            // of these conditions must hold before it is called.
            if (cubic && ascending && !rotation && joint->tangents != nullptr) {
                curve.cubic = true;
                cubicCurve(joint, bind, fps, first, pts, &curve);
            } else if (cubic && ascending) {
                // The slerp between neighbouring keys is glTF's LINEAR rotation.
                for (float f : pts) {
                    double v[4];
                    const float time = keyTime(f, first, fps);
                    channelValue(joint, bind, true, frameAtKey(time, first, fps), v);
                    pushKey(&curve, time, v);
                }
            } else {
                // Taken when cubic output is off, and also when key times do not ascend, whatever
                // the caller asked for.
                linearCurve(joint, bind, fps, first, pts, reach, tolerance, &curve);
            }
            out->push_back(std::move(curve));
        }
    }
}

// Poses the skeleton twice at each sample time, once from the exported curves by glTF's rules and
// once with the library, skins every vertex both ways and returns the largest distance found, in
// model units.
double gltfMeasureMs3dDeviation(const Ms3dModel* model, const matrix3x4* inverseBind, float fps, float first,
                                float last, const std::vector<JointCurve>& curves, bool componentWise) {
    const int32_t nj = model->numJoints;
    if (nj == 0) return 0.0;
    std::vector<MsJointSample> samples(static_cast<size_t>(nj));
    std::vector<matrix3x4> global(static_cast<size_t>(nj));
    std::vector<Affine> gl(static_cast<size_t>(nj)), skin(static_cast<size_t>(nj));
    // Seven values per joint: translation in 0 to 2, then the rotation quaternion in 3 to 6.
    std::vector<double> local(static_cast<size_t>(nj) * 7);
    // 32 times per frame, evenly, ends included, within a budget of work;
    // each a time a consumer is asked for and the frame the library shows
    // then.
    const double span = static_cast<double>(last) - first;
    int64_t count = static_cast<int64_t>(std::ceil(span * 32.0)) + 1;
    // The work per sample grows with vertices and joints, so their sum limits the samples: 3960
    // vertices and 39 joints allow 40000000 / 4000 = 10000. The added 1 keeps the divisor above
    // zero.
    const int64_t budget = 40000000 / (static_cast<int64_t>(model->numVertices) + nj + 1);
    // A 10-frame span asks for 321 samples. However small the budget, two remain so that both ends
    // are tested; an empty span needs just one.
    count = std::max<int64_t>(1, std::min(count, std::max<int64_t>(budget, 2)));
    double worst = 0.0;
    // The first pass blends rotations spherically and the optional second one by components; worst
    // runs on across both.
    for (int pass = 0; pass < (componentWise ? 2 : 1); ++pass) {
        for (int64_t i = 0; i < count; ++i) {
            const float tf = count == 1 ? 0.0f : static_cast<float>(span / fps * static_cast<double>(i) / (count - 1));
            const double t = tf;
            const float ff = frameAtKey(tf, first, fps);
            for (int32_t j = 0; j < nj; ++j) {
                const Ms3dJoint* joint = &model->joints[j];
                ms3dSampleJoint(joint, nullptr, ff, &samples[static_cast<size_t>(j)]);
                Quat b = bindQuat(joint);
                double* l = &local[static_cast<size_t>(j) * 7];
                // Every joint starts from its bind values at each sample, and the curves then
                // overwrite only the channels they drive.
                l[0] = joint->position[0], l[1] = joint->position[1], l[2] = joint->position[2];
                l[3] = b.x, l[4] = b.y, l[5] = b.z, l[6] = b.w;
            }
            for (const JointCurve& c : curves) {
                double v[4];
                sampleCurve(c, t, pass == 1, v);
                double* l = &local[static_cast<size_t>(c.joint) * 7 + (c.rotation ? 3 : 0)];
                for (int r = 0; r < (c.rotation ? 4 : 3); ++r) l[r] = v[r];
            }
            for (auto& m : global) m = matrix3x4{};
            ms3dChainSkeleton(model, samples.data(), global.data());
            for (int32_t j = 0; j < nj; ++j) {
                const double* l = &local[static_cast<size_t>(j) * 7];
                Affine a = trs(l, Quat{l[3], l[4], l[5], l[6]});
                int32_t p = gltfJointParent(model, j);
                // The parent's global transform is already done for this sample, since
                // gltfJointParent returns only earlier joints.
                gl[static_cast<size_t>(j)] = p < 0 ? a : concat(gl[static_cast<size_t>(p)], a);
                Affine ib;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 4; ++c) ib.m[r][c] = inverseBind[j].m[r][c];
                // The inverse bind matrix takes a vertex from model space into the joint's bind
                // space, and the posed global transform brings it back out.
                skin[static_cast<size_t>(j)] = concat(gl[static_cast<size_t>(j)], ib);
            }
            for (int32_t v = 0; v < model->numVertices; ++v) {
                const Ms3dVertex* vx = &model->vertices[v];
                uint8_t joint[4];
                float weight[4];
                int32_t n = ms3dVertexInfluences(vx, nj, joint, weight);
                if (n == 0) continue;  // unmoved in both
                const vector3f p{vx->vertex[0], vx->vertex[1], vx->vertex[2]};
                float lib[3] = {0, 0, 0};
                double ours[3] = {0, 0, 0};
                for (int32_t k = 0; k < n; ++k) {
                    vector3f tmp, q;
                    // The library's side goes through the same two steps with its own functions:
                    // into the joint's space by the inverse of bindGlobal, then out through the
                    // animated matrix.
                    VectorITransform(p, &model->joints[joint[k]].bindGlobal, &tmp);
                    VectorTransform(tmp, &global[joint[k]], &q);
                    lib[0] = lib[0] + weight[k] * q.x;
                    lib[1] = lib[1] + weight[k] * q.y;
                    lib[2] = lib[2] + weight[k] * q.z;
                    const Affine& s = skin[joint[k]];
                    for (int r = 0; r < 3; ++r)
                        ours[r] += weight[k] * (s.m[r][0] * p.x + s.m[r][1] * p.y + s.m[r][2] * p.z + s.m[r][3]);
                }
                double d2 = 0.0;
                for (int r = 0; r < 3; ++r) d2 += (ours[r] - lib[r]) * (ours[r] - lib[r]);
                // Squares are compared so the root is taken only for a new maximum. The negated
                // test also lets NaN through, which is reported as infinity and then stays the
                // maximum.
                if (!(d2 <= worst * worst)) worst = std::isnan(d2) ? INFINITY : std::sqrt(d2);
            }
        }
    }
    return worst;
}
