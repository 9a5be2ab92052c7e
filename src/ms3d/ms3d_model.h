// SPDX-License-Identifier: Apache-2.0
// The MS3D model record and its sub-records, and how a record is made and
// released (ms3d_model.cpp). The record is made zero-filled (ms3dNewModel),
// and so is every array the loader reads a section into whose entries it does
// not write whole; the arrays written in full before they are read are not
// zero-filled: the section entries that the loader writes whole, each group's
// texture coordinates, the keyframe block (keyframes.h) and the skinning cache
// (skinning_cache.h). ms3dReleaseModelData frees everything the record owns.
#ifndef MODEL_MS3D_MODEL_H
#define MODEL_MS3D_MODEL_H

#include <cstdint>

#include "io/load_status.h"
#include "math/slerp.h"
#include "model_geometry.h"

extern "C" {

struct Ms3dVertex {
    uint8_t flags;
    float vertex[3];  // bind-pose position
    uint8_t boneId;  // joint index; numJoints or more means none
    uint8_t referenceCount;
    uint8_t boneIds[3];  // vertex extras
    uint8_t weights[3];  // percentages of boneId, boneIds[0], boneIds[1]
    uint32_t extra;  // vertex extras sub-version 2
};

struct Ms3dTriangle {
    uint16_t flags;
    uint16_t vertexIndices[3];
    float vertexNormals[3][3];
    float s[3];
    float t[3];
    uint8_t smoothingGroup;
    uint8_t groupIndex;
};

struct Ms3dGroup {
    uint8_t flags;
    char name[33];
    uint16_t numTriangles;
    uint16_t* triangleIndices;  // numTriangles indices into triangles
    uint8_t materialIndex;  // numMaterials or more names no material
    char* comment;
    float* shadowVertices;  // 9 per triangle, only with shadows
    float* texCoords;  // 6 per triangle
    float* shadowColors;  // 12 per triangle, only with shadows
};

struct Ms3dMaterial {
    char name[33];
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
    float transparency;
    uint8_t mode;
    char texture[129];
    char alphamap[129];
    char* comment;
};

struct Ms3dKeyframe {
    float time;  // in frames
    float key[3];  // Euler angles (rotation keys) or a translation
};

struct Ms3dTangent {
    float tangentIn[3];
    float tangentOut[3];
};

struct Ms3dJoint {
    uint8_t flags;
    char name[33];
    char parentName[33];
    float rotation[3];
    float position[3];
    uint16_t numKeyFramesRot;
    uint16_t numKeyFramesTrans;
    Ms3dKeyframe* keyFramesRot;
    Ms3dKeyframe* keyFramesTrans;
    Ms3dTangent* tangents;  // one per translation key
    int32_t parentIndex;  // -1 for a root
    char* comment;
    float color[3];
    matrix3x4 bindLocal;
    matrix3x4 bindGlobal;
    matrix3x4 poseLocal;
    matrix3x4 poseGlobal;
    // Set by ms3dPrepareKeyframes (keyframes.h), 0 until then or without
    // memory: the joint is posed through the fast forms, and its rotation
    // entries in a pose's MsKeyMemo start at firstRotationKey.
    uint8_t keysPrepared;
    int32_t firstRotationKey;  // the memo's entry of rotation key 0
    // Per channel whose key times ascend over a finite span: for each of
    // numKeys - 1 equal steps of that span, a key near the step's start, where
    // the bracket search of a frame in the step begins (keyframes.cpp); and
    // the steps per frame. Null when the channel has none.
    uint16_t* rotationTimeIndex;
    uint16_t* translationTimeIndex;
    float rotationStepsPerFrame;
    float translationStepsPerFrame;
    uint8_t rotationTimesAscending;  // 1: key times ascending, none NaN (bracket by bisection)
    uint8_t translationTimesAscending;
    uint8_t keyTimesShared;  // 1: both channels ascend and have the same key times (one bracket serves both)
};

// What posing derives from one rotation key, worked out the first time a
// frame needs it: the key's AngleQuaternion and the slerp span from it to the
// joint's next key. Side by side, so that the two keys around a frame and
// their span lie in one or two cache lines. A part whose bytes are all zero
// is missing; no part that posing stores is all zero, and if one were, it
// would only be worked out again, to the same bits.
struct MsKeyEntry {
    quat4f quat;
    SlerpSpan span;  // unused for a joint's last key
};

// The entries of every rotation key of the model (keyframes.h), kept by
// whoever poses: the record for its own pose, each instance of the C API for
// its own.
struct MsKeyMemo {
    MsKeyEntry* entries;  // per rotation key of the model; null: none kept
};

struct Ms3dTextureName {
    char name[129];
    Ms3dTextureName* next;
};

struct MsSkinCache;  // skinning_cache.h
struct MsSkinScratch;

struct Ms3dModel {
    char id[11];
    int32_t version;
    uint16_t numVertices;
    Ms3dVertex* vertices;
    uint16_t numTriangles;
    Ms3dTriangle* triangles;
    uint16_t numGroups;
    Ms3dGroup* groups;
    uint16_t numMaterials;
    Ms3dMaterial* materials;
    float animationFps;
    float currentTime;
    int32_t totalFrames;
    int32_t numJoints;
    Ms3dJoint* joints;
    char* comment;
    float jointSize;
    int32_t transparencyMode;
    float alphaRef;
    Ms3dTextureName* textures;
    vector3f* skinnedVertices;  // numVertices, written by the fill
    int32_t dirtFlag;
    int32_t boundsDirtFlag;
    float currentFrame;
    vector3f boundsMin;
    vector3f boundsMax;
    vector3f sphereCenter;
    float sphereRadius;
    float floorY;
    float shadowColorScale;
    float shadowAlphaScale;
    MsSkinCache* skinCache;  // data the fill derives once (skinning_cache.h); freed with the record
    MsSkinScratch* skinScratch;  // the working memory of the record's own fills; freed with the record
    void* keyframeData;  // the block that every joint's time indices point into; read only once set up
    MsKeyMemo keyMemo;  // the record's own pose's rotation entries, zero-filled when made
    ModelLoadReport loadReport;  // why and where the load stopped (ms3d/loader.h)
};

// A zero-filled record for the loader, or null without memory; from the
// allocator (null: malloc), which its arrays and release then use too.
Ms3dModel* ms3dNewModel(const ModelAllocator* from = nullptr);

// Frees the record and everything it owns to the allocator they came from
// (null: free); null does nothing. Copes with the partial record of a
// rejected load and with a record assembled by hand.
void ms3dReleaseModelData(Ms3dModel* model, const ModelAllocator* from = nullptr);

}  // extern "C"

#endif
