// SPDX-License-Identifier: Apache-2.0
// Assets of the public C API: the load, the hold count and the queries.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/byte_reader.h"
#include "io/zeroed.h"
#include "md2/loader.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"
#include "ms3d/skeleton.h"
#include "ms3d/skin_palette.h"
#include "ms3d/skinning_cache.h"
#include "runtime/runtime.h"

namespace {

// Writes the result of a load (result may be null).
void report(ModelLoadResult* result, int32_t format, int32_t status, int32_t section) {
    if (result == nullptr) return;
    result->status = status;
    result->section = section;
    result->statusName = modelLoadStatusName(status);
    // Section 0 stands for no section and has the empty name. The other numbers count within one
    // format, so the format must be known before a number can be turned into a name.
    result->sectionName = section == 0                 ? ""
                          : format == MODEL_FORMAT_MD2 ? md2LoadSectionName(section)
                                                       : ms3dLoadSectionName(section);
}

// NaN fails the first comparison and infinity the second, so the result can be used as a rate
// without a further check.
bool finitePositive(float v) { return v > 0.0f && !std::isinf(v); }

// Options whose fields all hold values they may hold.
bool acceptedOptions(const ModelLoadOptions& o) {
    const bool format =
        o.format == MODEL_FORMAT_UNKNOWN || o.format == MODEL_FORMAT_MS3D || o.format == MODEL_FORMAT_MD2;
    // A rate of 0 is accepted and leaves the choice to prepareAsset; a negative, infinite or NaN
    // rate refuses the load. The two fit sizes need only be finite, so 0 and negative values pass
    // here.
    const bool rate = o.framesPerSecond == 0.0f || finitePositive(o.framesPerSecond);
    return format && rate && std::isfinite(o.md2FitWidth) && std::isfinite(o.md2FitHeight);
}

// A new asset's header in memory from the allocator: live, with the
// caller's hold.
ModelAsset* startAsset(void* memory) {
    // The object is constructed in a block that came from the allocator, so it must end with an
    // explicit destructor call and releaseBlock, as in modelAssetFree, and not with delete.
    ModelAsset* asset = new (memory) ModelAsset();
    asset->live = kLiveAsset;
    // callerHold records that the caller has not yet released the asset, while holds counts every
    // hold including that one. Relaxed stores are enough because no other thread has the pointer
    // yet.
    asset->callerHold.store(1, std::memory_order_relaxed);
    asset->holds.store(1, std::memory_order_relaxed);
    return asset;
}

// The name of an MD2 frame without its trailing ASCII digits (its base) and
// the number those digits make, -1 when there are none or more than 18.
struct FrameName {
    // Characters before the trailing digits; the whole name when it ends in no digit, 0 when it is
    // all digits.
    size_t baseLength;
    int64_t number;
};

// "run12" gives base length 3 and number 12, "run" gives 3 and -1, and "007" gives 0 and 7, so
// leading zeros do not count. At most 16 characters are read, because a name that fills its field
// need not end in a zero byte.
FrameName splitFrameName(const char* name) {
    const size_t length = strnlen(name, 16);
    size_t cut = length;
    while (cut > 0 && name[cut - 1] >= '0' && name[cut - 1] <= '9') --cut;
    FrameName f = {cut, -1};
    // The base length is already set here, so a name without a number still has a base to compare.
    if (cut == length || length - cut > 18) return f;
    f.number = 0;
    for (size_t i = cut; i < length; ++i) f.number = f.number * 10 + (name[i] - '0');
    return f;
}

// The lengths are compared first, which keeps "run" apart from "runner" and lets memcmp stay
// inside both names.
bool sameBase(const char* a, const FrameName& fa, const char* b, const FrameName& fb) {
    return fa.baseLength == fb.baseLength && std::memcmp(a, b, fa.baseLength) == 0;
}

// The clips that the frame names make up, as the Java layer's Md2Model
// finds its animations: a frame joins the run of the frame before it when
// its base is the same and its number follows by 1; a base that several runs
// share gets their numbers 1, 2, ... appended. Returns 0 without memory.
int32_t buildMd2Clips(ModelAsset* asset) {
    const Md2Model* m = asset->md2;
    const int32_t frames = m->numFrames;
    // Runs: first frame of each; at most one per frame.
    const ModelAllocator* from = asset->allocator;
    // One entry more than there are frames, for the end mark stored after the last run even when
    // every frame starts a run of its own.
    int32_t* first = allocZeroed<int32_t>(frames + 1, from);
    if (first == nullptr) return 0;
    int32_t runs = 0;
    for (int32_t f = 0; f < frames; ++f) {
        const FrameName name = splitFrameName(m->frames[f].name);
        bool follows = false;
        // Frame 0 has no frame before it and so starts the first run. Both numbers must exist: two
        // neighbouring frames named "idle" have -1 each and become two runs. "run9" and "run10"
        // join, since the digits are compared as a number, while "run1" and "run3" do not.
        if (f > 0) {
            const FrameName before = splitFrameName(m->frames[f - 1].name);
            follows = sameBase(m->frames[f].name, name, m->frames[f - 1].name, before) && name.number >= 0 &&
                      before.number >= 0 && name.number == before.number + 1;
        }
        if (!follows) first[runs++] = f;
    }
    // The end mark lets run r cover first[r] to first[r + 1] - 1 with no special case for the
    // last. Frames stand1, stand2, run1, run2, run3 give first = 0, 2, 5, hence the clips 0 to 1
    // and 2 to 4.
    first[runs] = frames;
    // Names: the base, and up to 11 characters of a number. The runs are
    // sorted by base (then by order), so that each learns how many runs share
    // its base and which of them it is without comparing every pair: a file
    // may have a great many frames.
    ModelClip* clips = allocZeroed<ModelClip>(runs, from);
    // Each name has 32 bytes: at most 16 of base, 10 digits of a positive int32_t and the final
    // zero make 27. The block has to start zeroed, because a base copied without a number gets no
    // terminator of its own.
    char* names = allocZeroed<char>(static_cast<int64_t>(runs) * 32, from);
    int32_t* order = allocZeroed<int32_t>(runs, from);
    int32_t* uses = allocZeroed<int32_t>(runs, from);
    int32_t* seen = allocZeroed<int32_t>(runs, from);
    size_t* baseLength = allocZeroed<size_t>(runs, from);
    // Frees only what is needed while the clips are worked out. The clips and names are left out
    // because they pass to the asset on success; the failure path below releases them itself.
    const auto freeWork = [&] {
        releaseBlock(first, from);
        releaseBlock(order, from);
        releaseBlock(uses, from);
        releaseBlock(seen, from);
        releaseBlock(baseLength, from);
    };
    if (clips == nullptr || names == nullptr || order == nullptr || uses == nullptr || seen == nullptr ||
        baseLength == nullptr) {
        freeWork();
        releaseBlock(clips, from);
        releaseBlock(names, from);
        return 0;
    }
    for (int32_t r = 0; r < runs; ++r) {
        order[r] = r;
        baseLength[r] = splitFrameName(m->frames[first[r]].name).baseLength;
    }
    const auto baseOf = [&](int32_t r) { return m->frames[first[r]].name; };
    // Orders by the bytes of the shared length, then the shorter base first, so "run" comes before
    // "runner". The result is 0 only for identical bases, which the grouping below relies on.
    const auto compareBases = [&](int32_t a, int32_t b) {
        const size_t n = baseLength[a] < baseLength[b] ? baseLength[a] : baseLength[b];
        const int c = std::memcmp(baseOf(a), baseOf(b), n);
        if (c != 0) return c;
        return baseLength[a] < baseLength[b] ? -1 : baseLength[a] > baseLength[b] ? 1 : 0;
    };
    // std::sort does not keep equal elements in order, so the run index breaks ties. Without it
    // the numbers given to runs of one base could disagree with their order in the file.
    std::sort(order, order + runs, [&](int32_t a, int32_t b) {
        const int c = compareBases(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    // Each pass takes one stretch of equal bases, i up to but not including j. Runs walk, run,
    // walk sort to the order 1, 0, 2: run 1 gets uses 1, and runs 0 and 2 get uses 2 with seen 1
    // and 2. The clips are then named "walk1", "run" and "walk2".
    for (int32_t i = 0; i < runs;) {
        int32_t j = i + 1;
        while (j < runs && compareBases(order[i], order[j]) == 0) ++j;
        for (int32_t k = i; k < j; ++k) {
            uses[order[k]] = j - i;
            seen[order[k]] = k - i + 1;
        }
        i = j;
    }
    for (int32_t r = 0; r < runs; ++r) {
        const char* base = baseOf(r);
        char* name = names + static_cast<int64_t>(r) * 32;
        std::memcpy(name, base, baseLength[r]);
        // The number is the run's place among those of its base, not a number from the frame
        // names. A base never ends in a digit, so "walk1" cannot collide with the name of a run
        // that is alone with its base.
        if (uses[r] > 1) std::snprintf(name + baseLength[r], 32 - baseLength[r], "%d", static_cast<int>(seen[r]));
        clips[r].name = name;
        // Both ends are inclusive frame numbers; a run of one frame has the same first and last
        // frame.
        clips[r].firstFrame = static_cast<float>(first[r]);
        clips[r].lastFrame = static_cast<float>(first[r + 1] - 1);
    }
    freeWork();
    // From here the asset owns both blocks. Each clip's name points into clipNames, so the two
    // must live equally long; modelAssetFree releases them together.
    asset->numClips = runs;
    asset->clips = clips;
    asset->clipNames = names;
    return 1;
}

// Loads the record of the asset's format through a reader of its own (the
// thread's cursor of the exported reader functions is not touched); a
// ModelLoadStatus, with the section in *section.
int32_t loadRecord(ModelAsset* asset, const uint8_t* data, int32_t size, int32_t* section) {
    const ModelLoadOptions& o = asset->options;
    const ModelAllocator* from = asset->allocator;
    if (asset->format == MODEL_FORMAT_MD2) {
        // The record is stored in the asset before it is loaded, so that a load that fails halfway
        // is still freed by modelAssetFree. When the record itself cannot be made, the section
        // stays at the caller's 0, which modelLoadWith turns into the header section.
        asset->md2 = md2NewModel(from);
        if (asset->md2 == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
        Md2LoadOptions options;
        // The loader's flag has the opposite sense of the public option: the float variant means
        // not compressed.
        options.compressed = o.md2FloatVariant ? 0 : 1;
        // Every value other than MODEL_MD2_NORMALS_AS_STORED reverses the normals.
        options.reverseNormal = o.md2ReverseNormals != MODEL_MD2_NORMALS_AS_STORED ? 1 : 0;
        options.enableShadow = o.shadows ? 1 : 0;
        options.regionFrame = o.md2RegionFrame;
        options.allocator = from;
        ByteReader reader = byteReader::over(data, size);
        const int32_t status = md2LoadModelFrom(asset->md2, &reader, &options);
        *section = asset->md2->loadReport.section;
        return status;
    }
    asset->ms3d = ms3dNewModel(from);
    if (asset->ms3d == nullptr) return MODEL_LOAD_OUT_OF_MEMORY;
    const Ms3dLoadOptions options = {size, o.shadows ? 1 : 0, from};
    ByteReader reader = byteReader::over(data, size);
    const int32_t status = ms3dLoadModelFrom(asset->ms3d, &reader, &options);
    *section = asset->ms3d->loadReport.section;
    // The skeleton is set up only from a completely loaded record.
    if (status != MODEL_LOAD_OK) return status;
    // Without the record's own fill memory and rotation memo: nothing poses
    // the record, its instances have theirs.
    ms3dPrepareSkeleton(asset->ms3d, from);
    return MODEL_LOAD_OK;
}

// What instances need beyond the loaded record, derived once: MS3D the
// skinning cache with its bind-space terms (after which no fill writes it)
// and each joint's inverse bind matrix; MD2 the clips. Then the rate and the
// last frame. A ModelLoadStatus, with the section in *section.
int32_t prepareAsset(ModelAsset* asset, int32_t* section) {
    const ModelLoadOptions& o = asset->options;
    if (asset->format == MODEL_FORMAT_MD2) {
        // The failure returns here and below free nothing: modelLoadWith gives the whole asset,
        // with whatever has been built so far, to modelAssetFree.
        if (!buildMd2Clips(asset)) {
            *section = MD2_SECTION_BUFFERS;
            return MODEL_LOAD_OUT_OF_MEMORY;
        }
        // acceptedOptions has let through only 0 or a finite positive rate, so the default of 10
        // applies exactly when the option is 0.
        asset->framesPerSecond = finitePositive(o.framesPerSecond) ? o.framesPerSecond : 10.0f;
        asset->lastFrame = static_cast<float>(asset->md2->numFrames - 1);
        asset->md2Fresh = md2RecordPose(asset->md2);
        if (!modelBuildIndexedGroups(asset)) {
            *section = MD2_SECTION_BUFFERS;
            return MODEL_LOAD_OUT_OF_MEMORY;
        }
        return MODEL_LOAD_OK;
    }
    Ms3dModel* m = asset->ms3d;
    const float fileRate = m->animationFps;
    // The option wins, then the file's own rate, then 24. The file's value has not been checked
    // before, so a rate of 0, below 0, infinite or NaN in it falls through to 24.
    asset->framesPerSecond = finitePositive(o.framesPerSecond) ? o.framesPerSecond
                             : finitePositive(fileRate)        ? fileRate
                                                               : 24.0f;
    // Here the last frame is the frame total itself, not one less as for MD2, and a negative total
    // counts as 0.
    asset->lastFrame = static_cast<float>(m->totalFrames > 0 ? m->totalFrames : 0);
    const ModelAllocator* from = asset->allocator;
    // The cache must come from the asset's allocator, because it is freed with the record and
    // modelAssetFree releases that with the same one.
    if (m->skinCache == nullptr) m->skinCache = ms3dBuildSkinCache(m, from);
    if (m->skinCache == nullptr) {
        *section = MS3D_SECTION_BUFFERS;
        return MODEL_LOAD_OUT_OF_MEMORY;
    }
    // ms3dBuildSkinCache leaves the bind-space terms unmade. They are made now, before the asset
    // is handed out, so that fills running at the same time find them finished and only read the
    // cache.
    ms3dRefreshSkinBind(m, m->skinCache);
    const int32_t joints = asset->ms3d->numJoints;
    asset->inverseBind = allocZeroed<matrix3x4>(joints, from);
    asset->freshSamples = allocZeroed<MsJointSample>(joints, from);
    asset->freshGlobal = allocZeroed<matrix3x4>(joints, from);
    if (asset->inverseBind == nullptr || asset->freshSamples == nullptr || asset->freshGlobal == nullptr) {
        *section = MS3D_SECTION_BUFFERS;
        return MODEL_LOAD_OUT_OF_MEMORY;
    }
    // bindGlobal is a rotation and a translation: inverted as the model's
    // own palette inverts it.
    for (int32_t j = 0; j < joints; ++j) asset->inverseBind[j] = ms3dInverseRigid(asset->ms3d->joints[j].bindGlobal);
    // A new instance is a still frame at 0 (playbackInit).
    for (int32_t j = 0; j < joints; ++j) ms3dSampleJoint(&m->joints[j], nullptr, 0.0f, &asset->freshSamples[j]);
    // Takes the samples of all joints, so it must follow the loop that writes them.
    ms3dChainSkeleton(m, asset->freshSamples, asset->freshGlobal);
    asset->ms3dFresh = ms3dRecordPose(m);
    // The skinning kernel takes a frame below 0 for the bind pose and then ignores the joint
    // matrices; frame 0 makes it use them.
    asset->ms3dFresh.currentFrame = 0.0f;
    if (!modelBuildIndexedGroups(asset)) {
        *section = MS3D_SECTION_BUFFERS;
        return MODEL_LOAD_OUT_OF_MEMORY;
    }
    return MODEL_LOAD_OK;
}

}  // namespace

// Frees the asset whatever its hold count, so it is for modelAssetDrop when the last hold goes and
// for a load that failed. After a failed load some of the blocks may never have been made and
// their pointers are null.
void modelAssetFree(ModelAsset* asset) {
    if (asset == nullptr) return;
    // The allocator lives in the asset: a copy gives the asset itself back.
    const ModelAllocator own = asset->ownAllocator;
    // Points at the local copy, since the last release happens after the asset, and the allocator
    // inside it, has been destroyed. Null is kept as null, the choice of the default allocator.
    const ModelAllocator* from = asset->allocator != nullptr ? &own : nullptr;
    ms3dReleaseModelData(asset->ms3d, from);
    md2ReleaseModelData(asset->md2, from);
    releaseBlock(asset->inverseBind, from);
    releaseBlock(asset->freshSamples, from);
    releaseBlock(asset->freshGlobal, from);
    releaseBlock(asset->clips, from);
    releaseBlock(asset->clipNames, from);
    releaseBlock(asset->indexed, from);
    asset->live = 0;
    // Ends the object that startAsset constructed in place; its memory goes back separately on the
    // next line.
    asset->~ModelAsset();
    releaseBlock(asset, from);
}

// fetch_sub returns the count before the subtraction, so 1 means that this was the last hold: with
// 2 holds the first drop sees 2 and leaves the asset alone, the second sees 1 and frees it. The
// acquire-release order makes what other threads did before their drops visible to the one that
// frees.
void modelAssetDrop(ModelAsset* asset) {
    if (asset != nullptr && asset->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) modelAssetFree(asset);
}

extern "C" {

ModelAsset* modelLoad(const void* data, size_t size, const ModelLoadOptions* options, ModelLoadResult* result) {
    return modelLoadWith(data, size, options, nullptr, result);
}

ModelAsset* modelLoadWith(const void* data, size_t size, const ModelLoadOptions* options,
                          const ModelAllocator* allocator, ModelLoadResult* result) {
    ModelLoadOptions o;
    // Without options every field is 0, which means a rate chosen by prepareAsset, no shadow
    // streams and no normals stream.
    std::memset(&o, 0, sizeof o);
    if (options != nullptr) o = *options;
    if (!acceptedOptions(o) ||
        (allocator != nullptr && (allocator->allocate == nullptr || allocator->release == nullptr))) {
        // The format option may itself be the bad one, so the result names neither a format's
        // section nor a section number.
        report(result, MODEL_FORMAT_UNKNOWN, MODEL_LOAD_BAD_OPTION, 0);
        return nullptr;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    int32_t format = o.format;
    // A format that was asked for is not checked against the data. Otherwise the four bytes "IDP2"
    // select MD2, and everything else, including data shorter than four bytes, goes to the MS3D
    // loader, which then reports what is wrong with it.
    if (format != MODEL_FORMAT_MS3D && format != MODEL_FORMAT_MD2)
        format =
            size >= 4 && bytes != nullptr && std::memcmp(bytes, "IDP2", 4) == 0 ? MODEL_FORMAT_MD2 : MODEL_FORMAT_MS3D;
    // The section reported for failures that happen before a loader has named one.
    const int32_t header = format == MODEL_FORMAT_MD2 ? static_cast<int32_t>(MD2_SECTION_HEADER) : MS3D_SECTION_HEADER;
    // A null pointer with size 0 passes as empty data and is left to the loader.
    if (bytes == nullptr && size > 0) {
        report(result, format, MODEL_LOAD_NULL_ARGUMENT, header);
        return nullptr;
    }
    // The loaders count bytes in 32 bits; no model file is larger.
    if (size > static_cast<size_t>(INT32_MAX)) {
        report(result, format, MODEL_LOAD_OUT_OF_MEMORY, header);
        return nullptr;
    }
    void* memory = allocZeroed<ModelAsset>(1, allocator);
    if (memory == nullptr) {
        report(result, format, MODEL_LOAD_OUT_OF_MEMORY, header);
        return nullptr;
    }
    ModelAsset* asset = startAsset(memory);
    if (allocator != nullptr) {
        // The allocator's description is copied, so the caller's struct need not outlive this
        // call. Without one asset->allocator stays null, and modelAssetFree reads that as the
        // default.
        asset->ownAllocator = *allocator;
        asset->allocator = &asset->ownAllocator;
    }
    asset->format = format;
    // Kept for the asset's lifetime: modelStreamFloats answers from these options. The format
    // stored with them is the one found, never the unknown one.
    asset->options = o;
    asset->options.format = format;
    int32_t section = 0;
    // The cast cannot lose bits, since larger sizes have returned above.
    int32_t status = loadRecord(asset, bytes, static_cast<int32_t>(size), &section);
    if (status == MODEL_LOAD_OK) status = prepareAsset(asset, &section);
    if (status != MODEL_LOAD_OK) {
        // Running out of memory with section 0 means that the record was not even allocated and no
        // loader ran, so the header section is reported in its place.
        report(result, format, status, status == MODEL_LOAD_OUT_OF_MEMORY && section == 0 ? header : section);
        // Freed directly and not through modelAssetDrop, because the pointer was never handed out
        // and nobody else can hold it.
        modelAssetFree(asset);
        return nullptr;
    }
    report(result, format, MODEL_LOAD_OK, 0);
    return asset;
}

// The asset itself may outlive this call when others still hold it. The exchange lets just one of
// two simultaneous releases see the 1, so the caller's hold is dropped once.
void modelRelease(ModelAsset* asset) {
    // The caller's hold goes once; a second release finds it gone (or the
    // asset freed) and drops nothing.
    if (liveAsset(asset) != nullptr && asset->callerHold.exchange(0, std::memory_order_acq_rel) == 1)
        modelAssetDrop(asset);
}

int32_t modelFormat(const ModelAsset* asset) {
    return liveAsset(asset) != nullptr ? asset->format : MODEL_FORMAT_UNKNOWN;
}

int32_t modelGroupCount(const ModelAsset* asset) {
    if (liveAsset(asset) == nullptr) return 0;
    return asset->md2 != nullptr ? 1 : asset->ms3d->numGroups;
}

int32_t modelTriangleCount(const ModelAsset* asset, int32_t group) {
    // modelGroupCount is 0 for a released asset, so no group passes the range check and the record
    // pointers below are not read. modelTextureName relies on the same check.
    if (asset == nullptr || group < 0 || group >= modelGroupCount(asset)) return -1;
    return asset->md2 != nullptr ? asset->md2->numTriangles : asset->ms3d->groups[group].numTriangles;
}

float modelLastFrame(const ModelAsset* asset) { return liveAsset(asset) != nullptr ? asset->lastFrame : -1.0f; }

float modelFramesPerSecond(const ModelAsset* asset) {
    // 0 cannot be mistaken for a live asset's rate, which prepareAsset makes positive.
    return liveAsset(asset) != nullptr ? asset->framesPerSecond : 0.0f;
}

const char* modelTextureName(const ModelAsset* asset, int32_t group) {
    if (asset == nullptr || group < 0 || group >= modelGroupCount(asset)) return nullptr;
    // The start of the skin names, hence the first skin. An asset without a skin gives the empty
    // string, while null is left for bad arguments. The text belongs to the asset and lasts no
    // longer than it does.
    if (asset->md2 != nullptr) return asset->md2->numSkins > 0 ? asset->md2->skins : "";
    const Ms3dMaterial* material = ms3dGroupMaterial(asset->ms3d, group);
    return material != nullptr ? material->texture : "";
}

// A triangle has three corners, so three floats per corner make 9, two make 6 and four make 12: a
// group of 100 triangles has 900 position, 600 texture coordinate and 1200 shadow colour floats.
// Errors must stay negative, because callers here test for a result below 0; 0 is the valid size
// of an empty group.
int32_t modelStreamFloats(const ModelAsset* asset, int32_t group, int32_t stream) {
    if (asset == nullptr) return MODEL_ERROR_NULL;
    if (liveAsset(asset) == nullptr) return MODEL_ERROR_RELEASED;
    const int32_t triangles = modelTriangleCount(asset, group);
    if (triangles < 0) return MODEL_ERROR_ARGUMENT;
    const ModelLoadOptions& o = asset->options;
    switch (stream) {
        case MODEL_STREAM_POSITIONS: return 9 * triangles;
        case MODEL_STREAM_NORMALS: return o.normals ? 9 * triangles : MODEL_ERROR_UNSUPPORTED;
        case MODEL_STREAM_TEXCOORDS: return 6 * triangles;
        case MODEL_STREAM_SHADOW_POSITIONS: return o.shadows ? 9 * triangles : MODEL_ERROR_UNSUPPORTED;
        case MODEL_STREAM_SHADOW_COLORS: return o.shadows ? 12 * triangles : MODEL_ERROR_UNSUPPORTED;
        case MODEL_STREAM_BACK_NORMALS:
            // Back normals need an MD2 asset and both options; with any of the three missing the
            // stream is unsupported.
            return asset->md2 != nullptr && o.normals && o.md2BackNormals ? 9 * triangles : MODEL_ERROR_UNSUPPORTED;
        default: return MODEL_ERROR_ARGUMENT;
    }
}

int32_t modelIndexedVertexCount(const ModelAsset* asset, int32_t group) {
    if (liveAsset(asset) == nullptr || group < 0 || group >= modelGroupCount(asset)) return -1;
    return asset->indexed[group].vertices;
}

const uint16_t* modelIndices16(const ModelAsset* asset, int32_t group) {
    if (liveAsset(asset) == nullptr || group < 0 || group >= modelGroupCount(asset)) return nullptr;
    // Null also for a group whose indices are held in 32 bits; modelIndices32 reads either kind.
    return asset->indexed[group].indices16;
}

int32_t modelIndices32(const ModelAsset* asset, int32_t group, uint32_t* out, size_t capacity) {
    // Called for its checks of the asset and the group, which give the error codes; the positions
    // stream is never unsupported, and the number itself is not used.
    const int32_t floats = modelStreamFloats(asset, group, MODEL_STREAM_POSITIONS);
    if (floats < 0) return floats;
    if (out == nullptr) return MODEL_ERROR_NULL;
    const IndexedGroup& g = asset->indexed[group];
    // The capacity counts indices, not bytes, and is checked before the first write, so a refused
    // call leaves out untouched.
    if (capacity < static_cast<size_t>(g.indices)) return MODEL_ERROR_CAPACITY;
    for (int32_t i = 0; i < g.indices; ++i) out[i] = g.indices16 != nullptr ? g.indices16[i] : g.indices32[i];
    return MODEL_OK;
}

int32_t modelTexCoords(const ModelAsset* asset, int32_t group, float* out, size_t capacity) {
    const int32_t floats = modelStreamFloats(asset, group, MODEL_STREAM_TEXCOORDS);
    if (floats < 0) return floats;
    if (out == nullptr) return MODEL_ERROR_NULL;
    if (capacity < static_cast<size_t>(floats)) return MODEL_ERROR_CAPACITY;
    const float* from = asset->md2 != nullptr ? asset->md2->triangleTexCoords : asset->ms3d->groups[group].texCoords;
    // An empty group may have no array, and memcpy must not be given a null pointer even for 0
    // bytes.
    if (floats > 0) std::memcpy(out, from, sizeof(float) * static_cast<size_t>(floats));
    return MODEL_OK;
}

// floor(x + 0.5) takes 2.5 to 3 and -2.5 to -2, where std::round would give -3. The sum is made in
// double because in float a value just below 0.5 could round up to 1. MD2 assets give 0.
float modelFirstKeyFrame(const ModelAsset* asset) {
    if (liveAsset(asset) == nullptr || asset->ms3d == nullptr) return 0.0f;
    // Rounded as the Java layer rounds it (Math.round: half up).
    return static_cast<float>(std::floor(static_cast<double>(ms3dFirstKeyTime(asset->ms3d)) + 0.5));
}

int32_t modelClipCount(const ModelAsset* asset) { return liveAsset(asset) != nullptr ? asset->numClips : 0; }

int32_t modelClip(const ModelAsset* asset, int32_t index, ModelClip* out) {
    if (asset == nullptr || out == nullptr) return MODEL_ERROR_NULL;
    if (liveAsset(asset) == nullptr) return MODEL_ERROR_RELEASED;
    if (index < 0 || index >= asset->numClips) return MODEL_ERROR_ARGUMENT;
    *out = asset->clips[index];
    // Copies the struct but not the text: the name still points into the asset and must not be
    // used after the asset is freed.
    return MODEL_OK;
}

int32_t modelClipIndex(const ModelAsset* asset, const char* name) {
    if (liveAsset(asset) == nullptr || name == nullptr) return -1;
    for (int32_t i = 0; i < asset->numClips; ++i)
        if (std::strcmp(asset->clips[i].name, name) == 0) return i;
    return -1;
}

int32_t modelJointCount(const ModelAsset* asset) {
    // 0 for MD2 too, so the joint queries below can rely on a joint in range meaning a live MS3D
    // asset.
    return liveAsset(asset) != nullptr && asset->ms3d != nullptr ? asset->ms3d->numJoints : 0;
}

const char* modelJointName(const ModelAsset* asset, int32_t joint) {
    if (joint < 0 || joint >= modelJointCount(asset)) return nullptr;
    return asset->ms3d->joints[joint].name;
}

int32_t modelJointParent(const ModelAsset* asset, int32_t joint) {
    if (joint < 0 || joint >= modelJointCount(asset)) return -2;
    return asset->ms3d->joints[joint].parentIndex;
}

int32_t modelJointIndex(const ModelAsset* asset, const char* name) {
    if (modelJointCount(asset) == 0) return -1;
    return findJointByName(asset->ms3d, name);
}

int32_t modelBindTransform(const ModelAsset* asset, int32_t joint, float out[16]) {
    if (asset == nullptr || out == nullptr) return MODEL_ERROR_NULL;
    if (liveAsset(asset) == nullptr) return MODEL_ERROR_RELEASED;
    // Tested before the joint, because an MD2 asset has joint count 0 and would otherwise report a
    // bad argument instead of an unsupported query.
    if (asset->md2 != nullptr) return MODEL_ERROR_UNSUPPORTED;
    if (joint < 0 || joint >= modelJointCount(asset)) return MODEL_ERROR_ARGUMENT;
    modelColumnMajor(&asset->ms3d->joints[joint].bindGlobal, 1.0f, 1.0f, out);
    return MODEL_OK;
}

}  // extern "C"
