// SPDX-License-Identifier: Apache-2.0
// The records behind the public C API (include/model_runtime.h): an asset is
// one loaded record of its format, set up once and never written again; an
// instance owns its pose and output and reads the asset.
#ifndef MODEL_RUNTIME_RUNTIME_H
#define MODEL_RUNTIME_RUNTIME_H

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "io/block_layout.h"
#include "md2/md2_model.h"
#include "model_runtime.h"
#include "ms3d/keyframes.h"
#include "ms3d/ms3d_model.h"
#include "ms3d/skinning.h"
#include "runtime/playback.h"

// The first word of a live asset or instance; cleared when it is released,
// so that a second release or a later call finds it gone (the common cases of
// a stale handle; a handle whose memory was reused is not caught).
constexpr uint32_t kLiveAsset = 0x54455341u;  // "ASET"
constexpr uint32_t kLiveInstance = 0x54534e49u;  // "INST"

// The distinct vertices of a group (each distinct position, normal and
// texture coordinate of its corners once) and its triangles over them; made
// at load (runtime/indexed.cpp), shared by every indexed instance.
struct IndexedGroup {
    int32_t vertices;  // distinct vertices
    int32_t indices;  // 3 per triangle, in the corners' order
    uint16_t* indices16;  // null when vertices > 65535
    uint32_t* indices32;  // null when indices16 holds them
    // Per distinct vertex: the group's corner (3 * triangle + k) it stands
    // for, whose values it takes, and that corner's vertex (MS3D: 16 bits, as
    // the fill kernel reads it; MD2: 32); MS3D also where the fill finds the
    // corner's normal (ms3dCornerNormalSources).
    uint32_t* corner;
    uint16_t* ms3dVertex;
    int32_t* md2Vertex;
    uint32_t* ms3dNormal;
};

struct ModelAsset {
    uint32_t live;  // kLiveAsset until freed
    // The caller's hold, until modelRelease: 1, then 0, so that a second
    // modelRelease drops no instance's hold.
    std::atomic<int32_t> callerHold;
    // One hold for the caller of modelLoad and one per live instance; the
    // last release frees the asset.
    std::atomic<int32_t> holds;
    int32_t format;  // ModelFormat
    // Where the asset's memory, its record's and its instances' come from:
    // &ownAllocator (modelLoadWith), or null: malloc.
    const ModelAllocator* allocator;
    ModelAllocator ownAllocator;
    ModelLoadOptions options;
    float framesPerSecond;
    float lastFrame;
    Ms3dModel* ms3d;  // set up (joints, keyframe data, skinning data) at load; never written after it
    Md2Model* md2;
    matrix3x4* inverseBind;  // MS3D: per joint, the inverse of bindGlobal
    // The state a new instance starts in, worked out once: MS3D each joint
    // sampled at frame 0 and chained from zeroed matrices (what posing a new
    // instance there gives; an instance reads them until its first pose), and
    // the box, sphere and floor of the record as the asset found it; MD2 that
    // box and sphere (the arrays are the instance's own).
    MsJointSample* freshSamples;
    matrix3x4* freshGlobal;
    MsPoseState ms3dFresh;
    Md2PoseState md2Fresh;
    int32_t numClips;
    ModelClip* clips;  // names point into clipNames
    char* clipNames;
    IndexedGroup* indexed;  // per group; one block with the arrays it points to
};

// One layer of an MS3D instance (see modelInstanceLayerPlay).
struct InstanceLayer {
    Playback playback;
    float weight;  // the caller's, [0, 1]
    bool additive;
    bool active;  // plays a clip (or fades out)
    double stopElapsed, stopTicks;  // a stop's fade-out in ticks; stopTicks 0 when not stopping
    float* mask;  // per joint; null: every joint 1 (else maskStore)
    float* maskStore;
    MsJointSample* samples;  // what the layer poses: local motion (override) or motion past the first frame (additive)
    MsJointSample* snapshot;  // what a fade on the layer started during a fade fades from
    MsJointSample* reference;  // additive: each joint at referenceFrame, the current clip's first frame
    float referenceFrame;  // NaN until worked out
};

// The layers of an MS3D instance, one allocation made at the first call on
// any layer: the layers (index 0 unused: the base) and the pose they build
// over the base's.
struct InstanceLayers {
    InstanceLayer layer[MODEL_LAYER_COUNT];
    MsJointSample* layered;  // the base's samples with every layer applied
};

// Where the fill writes one stream of one group.
struct StreamBinding {
    float* out;
    size_t capacity;  // floats
};

// An instance is one allocation: this header, then its arrays (see
// modelInstanceCreate).
struct ModelInstance {
    uint32_t live;  // kLiveInstance until released
    ModelAsset* asset;
    int32_t layout;  // ModelLayout
    Playback playback;
    PlaybackSample sample;  // what the instance is posed at
    // MS3D: per joint the sampled (blended) motion of the pose and of the
    // snapshot a fade may start from, the chained matrices, the skinned
    // positions (for the shadow colours: null without shadows) and the fill's
    // working memory; the fill's state.
    MsJointSample* samples;
    MsJointSample* snapshot;
    matrix3x4* global;
    vector3f* skinned;
    MsSkinScratch* scratch;
    MsPoseState ms3dState;
    // MS3D: the rotation entries this instance's poses work out (keyframes.h),
    // zero-filled at its first pose; null (posed from the keys) for a model
    // with more rotation keys than kMaxInstanceMemoKeys.
    MsKeyMemo keyMemo;
    int32_t keyMemoKeys;
    // MD2: the pose the fill writes, the pose it blends from during a fade
    // and the snapshot (each with its shadow plane height). The last two
    // share their arrays: a fade blends from the one or the other, never
    // both, and the snapshot is copied from the pose the fill writes.
    // Without normals the normal arrays hold the padding row alone.
    Md2PoseState md2State, md2From, md2Snapshot;
    float md2Height, md2FromHeight, md2SnapshotHeight;
    int32_t shadowColorsStale;  // the bound shadow colours do not hold the settings
    StreamBinding* bindings;  // numGroups * MODEL_STREAM_COUNT
    float scaleX, scaleY;
    float shadowHeight;
    float shadowColorScale, shadowAlphaScale;
    int32_t dirty;  // the next fill writes
    // Events: what the last update met (the first MODEL_EVENT_CAPACITY of
    // eventCount), the caller's callback, the marks (its own allocation,
    // playback.marks points there) and whether an update is running (its
    // callback may call back into the instance).
    ModelEvent events[MODEL_EVENT_CAPACITY];
    int32_t eventCount;
    ModelEventCallback callback;
    void* callbackUser;
    PlaybackMark* marks;
    int32_t updating;
    InstanceLayers* layers;  // null until a layer is used
    // Root motion: on, the travel of the last update, and where the base
    // clip stood when it was last accounted for (its start count, position).
    int32_t rootMotion;
    int32_t rootJoint;  // the first joint without a parent; -1 when none
    float rootTravel[3];
    int32_t rootTurnOut;  // the turn about y is taken out too
    float rootTurn;  // its change over the last update, radians
    uint32_t rootStarts;
    float rootFrame;
};

// The format's part of an instance, in the instance's block: LayOut takes
// its arrays from the layout and points the instance at them (null while
// the layout only counts); Init sets them up as a new instance holds them.
// Then posing at instance->sample, storing the current pose as the snapshot
// a fade starts from, the fill of the bound streams (true when it wrote into
// one) and the box of the last fill.
// The most rotation keys an MS3D instance keeps a memo for: 448 KiB at most
// (28 bytes a key). A model with more (a long motion-captured
// take) has its instances posed from the keys, which costs each joint two
// quaternions and a span per frame instead of the memory.
constexpr int32_t kMaxInstanceMemoKeys = 16384;

void ms3dInstanceLayOut(ModelInstance* instance, BlockLayout* layout);
void ms3dInstanceInit(ModelInstance* instance);
void ms3dInstancePose(ModelInstance* instance);
void ms3dInstanceSnapshot(ModelInstance* instance);
bool ms3dInstanceFill(ModelInstance* instance);
void ms3dInstanceBounds(const ModelInstance* instance, float out[6]);
// Layers and root motion (layers.cpp): whether a layer plays, the layers
// over the base samples (into layers->layered; returns what to chain), the
// root's ground travel taken out of samples, the layers' part of an update,
// and the root's travel from where it was last accounted for to where the
// base clip stands now (at a loop's end first: to the cycle's end).
bool ms3dLayersActive(const ModelInstance* instance);
MsJointSample* ms3dApplyLayers(ModelInstance* instance, const MsKeyMemo* memo, MsJointSample* base);
void ms3dTakeOutRootTravel(const ModelInstance* instance, MsJointSample* samples);
void ms3dUpdateLayers(ModelInstance* instance, double deltaSeconds);
void ms3dAccountRootTravel(ModelInstance* instance, const PlaybackEvent* loopEnd);
void ms3dFreeLayers(ModelInstance* instance);

void md2InstanceLayOut(ModelInstance* instance, BlockLayout* layout);
void md2InstanceInit(ModelInstance* instance);
void md2InstanceSnapshot(ModelInstance* instance);
bool md2InstanceFill(ModelInstance* instance);
void md2InstanceBounds(const ModelInstance* instance, float out[6]);

// The distinct vertices and indices of every group of the asset into
// asset->indexed; 0 without memory.
int32_t modelBuildIndexedGroups(ModelAsset* asset);

// The texture coordinates of count corners of a group, entry i from the
// group's corner corners[i] (null: corner i), 2 floats each.
void modelCornerTexCoords(const ModelAsset* asset, int32_t group, const uint32_t* corners, int32_t count, float* out);

// Floats per element of a stream in an indexed instance (3, 3, 2, 3, 4, 3 in
// ModelStream order) and per triangle in a corner instance (three times that).
int32_t modelStreamWidth(int32_t stream);

// The joint matrices an MS3D instance shows: its own once posed, its asset's
// fresh ones until then.
inline const matrix3x4* shownJoints(const ModelInstance* instance) { return instance->ms3dState.poseGlobal; }

// The binding of a group's stream.
inline StreamBinding& bindingOf(const ModelInstance* instance, int32_t group, int32_t stream) {
    return instance->bindings[group * MODEL_STREAM_COUNT + stream];
}

// m (rows 0 and 1 times sx and sy) as a column-major 4x4.
void modelColumnMajor(const matrix3x4* m, float sx, float sy, float out[16]);

// What the Java layer reads of an instance beyond the C API (its models are
// an asset and an instance, and give what the specified record gives): the
// sphere of the last fill (centre x, y, z, radius), and the palette of the
// pose without the instance's scale, for at most 256 joints (returns the
// joints written, or -1 when capacity holds fewer than 12 floats for each;
// MODEL_ERROR_UNSUPPORTED for an MD2).
int32_t modelInstanceSphere(const ModelInstance* instance, float out[4]);
int32_t modelInstanceModelPalette(const ModelInstance* instance, float* out, size_t capacity);

// The asset or instance, or null when it is null or released.
inline const ModelAsset* liveAsset(const ModelAsset* asset) {
    return asset != nullptr && asset->live == kLiveAsset ? asset : nullptr;
}
inline bool released(const ModelInstance* instance) { return instance != nullptr && instance->live != kLiveInstance; }

// Frees an asset whose holds are gone (or that never left modelLoad).
void modelAssetFree(ModelAsset* asset);
// Drops one hold; frees the asset with the last.
void modelAssetDrop(ModelAsset* asset);

#endif
