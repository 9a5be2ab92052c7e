// SPDX-License-Identifier: Apache-2.0
// The curves of an MS3D skeleton's animation as glTF samplers, and the
// measure of how far a consumer playing them lands from the library's pose.
//
// A joint's glTF translation at frame f is R_bind . t(f) + t_bind and its
// rotation q_bind . q(f), t and q the library's sample of the joint
// (ms3dSampleJoint). Over a range [first, last] of frames, glTF time
// (f - first) / fps:
//  - cubic, for a channel whose key times ascend: the translation keys at the
//    key times inside the range and at its ends, CUBICSPLINE with the
//    derivative of the library's Hermite segment on each side (the same
//    cubic); the rotation keys at the same places, LINEAR (the short-arc slerp
//    the library does between two keys);
//  - otherwise (and for channels whose keys do not ascend): each span between
//    those places is split evenly until linear translation, and both slerp
//    and component-wise blending of the rotation, stay within a distance of
//    the library's (a rotation's angle times the farthest the joint reaches).
#ifndef MODEL_EXPORT_RESAMPLE_H
#define MODEL_EXPORT_RESAMPLE_H

#include <cstdint>
#include <vector>

#include "ms3d/ms3d_model.h"

struct JointCurve {
    int32_t joint;
    bool rotation;  // false: translation
    bool cubic;  // CUBICSPLINE: per key in-tangent, value, out-tangent (3 floats each); else values only
    std::vector<float> times;  // seconds, ascending
    std::vector<float> values;  // rotation: 4 per key (x, y, z, w); translation: 3 (cubic: 9)
};

// The parent a joint has in the export: the library's, when it is listed
// before the joint (-1 otherwise, and for a root).
int32_t gltfJointParent(const Ms3dModel* model, int32_t joint);

// The curves of every keyed channel over [first, last] (first <= last).
// tolerance: the distance each resampled channel may stray (in model units).
void gltfBuildMs3dCurves(const Ms3dModel* model, float fps, float first, float last, bool cubic, double tolerance,
                         std::vector<JointCurve>* out);

// The worst distance of a vertex between the library's pose and the pose of
// the curves (skinned with the library's influences and inverse bind
// matrices, quaternions blended by slerp and, with componentWise, also
// component by component and normalised), at times between keys over the
// range.
double gltfMeasureMs3dDeviation(const Ms3dModel* model, const matrix3x4* inverseBind, float fps, float first,
                                float last, const std::vector<JointCurve>& curves, bool componentWise);

#endif
