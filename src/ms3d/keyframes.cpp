// SPDX-License-Identifier: Apache-2.0
// Keyframe evaluation: Hermite translations, slerped rotations, chained poses.
#include "ms3d/keyframes.h"

extern "C" {

int32_t findKeyBracket(const Ms3dKeyframe* keys, int32_t count, float frame) {
    // The test against the later key comes first: in ascending keys it is the
    // one that fails for every key before the bracket.
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (frame < keys[i + 1].time && keys[i].time <= frame) return i;
    }
    return -1;
}

void evaluateJoint(Ms3dModel* model, int32_t index, float frame) {
    Ms3dJoint* joint = &model->joints[index];

    float pos[3] = {0.0f, 0.0f, 0.0f};
    const int32_t numTrans = joint->numKeyFramesTrans;
    if (numTrans > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesTrans;
        const int32_t i = findKeyBracket(keys, numTrans, frame);
        if (i >= 0) {
            const float s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
            const float s2 = s * s;
            const float s3 = s * s2;
            const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
            const float h2 = s3 - 2.0f * s2 + s;
            const float h3 = 3.0f * s2 - 2.0f * s3;
            const float h4 = s3 - s2;
            const float* p0 = keys[i].key;
            const float* p1 = keys[i + 1].key;
            const float* out0 = joint->tangents[i].tangentOut;
            const float* in1 = joint->tangents[i + 1].tangentIn;
            for (int c = 0; c < 3; ++c) pos[c] = h1 * p0[c] + h2 * out0[c] + h3 * p1[c] + h4 * in1[c];
        } else if (frame < keys[0].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[0].key[c];
        } else if (frame >= keys[numTrans - 1].time) {
            for (int c = 0; c < 3; ++c) pos[c] = keys[numTrans - 1].key[c];
        }
    }

    quat4f quat = {0.0f, 0.0f, 0.0f, 1.0f};
    const int32_t numRot = joint->numKeyFramesRot;
    if (numRot > 0) {
        const Ms3dKeyframe* keys = joint->keyFramesRot;
        const int32_t i = findKeyBracket(keys, numRot, frame);
        if (i >= 0) {
            const float s = (frame - keys[i].time) / (keys[i + 1].time - keys[i].time);
            quat4f q1;
            quat4f q2;
            AngleQuaternion(vector3f{keys[i].key[0], keys[i].key[1], keys[i].key[2]}, &q1);
            AngleQuaternion(vector3f{keys[i + 1].key[0], keys[i + 1].key[1], keys[i + 1].key[2]}, &q2);
            QuaternionSlerp(q1, q2, s, &quat);
        } else if (frame < keys[0].time) {
            AngleQuaternion(vector3f{keys[0].key[0], keys[0].key[1], keys[0].key[2]}, &quat);
        } else if (frame >= keys[numRot - 1].time) {
            const float* last = keys[numRot - 1].key;
            AngleQuaternion(vector3f{last[0], last[1], last[2]}, &quat);
        }
    }

    matrix3x4 animation;
    QuaternionMatrix(quat, &animation);
    animation.m[0][3] = pos[0];
    animation.m[1][3] = pos[1];
    animation.m[2][3] = pos[2];
    R_ConcatTransforms(&joint->bindLocal, &animation, &joint->poseLocal);
    // Before setupMsJoints every parentIndex is 0, which makes joint 0 its own
    // parent: like a self-parent it is posed as a root.
    const int32_t parent = joint->parentIndex;
    if (parent == -1 || parent == index) {
        joint->poseGlobal = joint->poseLocal;
    } else {
        R_ConcatTransforms(&model->joints[parent].poseGlobal, &joint->poseLocal, &joint->poseGlobal);
    }
}

void setMsFrame(Ms3dModel* model, float frame) {
    if (frame < 0.0f) {
        for (int32_t j = 0; j < model->numJoints; ++j) {
            model->joints[j].poseLocal = model->joints[j].bindLocal;
            model->joints[j].poseGlobal = model->joints[j].bindGlobal;
        }
    } else {
        for (int32_t j = 0; j < model->numJoints; ++j) evaluateJoint(model, j, frame);
    }
    model->currentFrame = frame;
}

}  // extern "C"
