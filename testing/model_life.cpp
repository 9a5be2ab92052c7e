// SPDX-License-Identifier: Apache-2.0
// Drives the life of an MS3D or MD2 model through the native methods: load,
// animation, fills, shadows, every query, release. See model_life.h.
#include "testing/model_life.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "binding/handle.h"
#include "binding/layer_natives.h"
#include "binding/natives.h"
#include "io/little_endian.h"
#include "io/load_status.h"
#include "md2/md2_model.h"
#include "ms3d/ms3d_model.h"
#include "testing/fake_jni.h"

namespace fuzzlife {

namespace {

LifeReport gReport;
bool gHashing = true;
// Hostile arguments for this drive (see model_life.h).
bool gHostile = false;
// MODEL_LIFE_TRACE set: every native call and every value hashed goes to
// stderr, to find where two machines part.
const bool gTrace = std::getenv("MODEL_LIFE_TRACE") != nullptr;

// Control bytes, read in order; past their end every read gives 0.
class Controls {
public:
    Controls(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool bit() { return (byte() & 1) != 0; }
    // The reads of one value are sequenced, so that every compiler takes the
    // bytes in the same order (operands of | and arguments of a call are not).
    uint32_t u16() {
        uint32_t low = byte();
        uint32_t high = byte();
        return low | (high << 8);
    }
    uint32_t u32() {
        uint32_t low = u16();
        uint32_t high = u16();
        return low | (high << 16);
    }
    // A value below n (0 for n == 0).
    uint32_t below(uint32_t n) { return n == 0 ? 0 : u16() % n; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "model life: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Every native method gives back the array elements it took, and keeps no
// more local references alive at once than a JVM guarantees.
void checkReleased(const char* method) {
    if (gTrace) std::fprintf(stderr, "call %s\n", method);
    if (fakejni::pinnedElements() != 0) {
        std::fprintf(stderr, "model life: %s left Java array elements taken\n", method);
        std::abort();
    }
    if (fakejni::localRefPeak() > fakejni::kLocalRefCapacity) {
        std::fprintf(stderr, "model life: %s held %ld local references at once\n", method, fakejni::localRefPeak());
        std::abort();
    }
}

#define CALL(method, ...)              \
    (__extension__({                   \
        fakejni::beginNativeCall();    \
        auto r_ = method(__VA_ARGS__); \
        checkReleased(#method);        \
        r_;                            \
    }))
#define CALLV(method, ...)          \
    do {                            \
        fakejni::beginNativeCall(); \
        method(__VA_ARGS__);        \
        checkReleased(#method);     \
    } while (0)

void mix(uint64_t value) {
    if (!gHashing) return;
    if (gTrace) std::fprintf(stderr, "  %016llx\n", static_cast<unsigned long long>(value));
    for (int i = 0; i < 8; ++i) {
        gReport.hash ^= (value >> (8 * i)) & 0xFF;
        gReport.hash *= 1099511628211ull;
    }
}

void mixFloat(float f) {
    uint32_t bits;
    if (std::isnan(f)) {
        bits = 0x7FC00000u;
    } else {
        std::memcpy(&bits, &f, sizeof bits);
    }
    mix(bits);
}

void mixFloats(const float* p, size_t n) {
    if (!gHashing) return;
    for (size_t i = 0; i < n; ++i) mixFloat(p[i]);
}

void mixBuffer(jobject buffer) { mixFloats(fakejni::bufferFloats(buffer), fakejni::bufferCapacity(buffer)); }

// A scale factor as a Java app would choose one: zero and negative ones
// switch scaling off.
float pickScale(Controls& c) {
    static const float kScales[] = {0.0f, 1.0f, 2.0f, 0.5f, -1.0f, 3.0f, 0.001f, 100.0f};
    return kScales[c.byte() % 8];
}

// Any finite float: a small set of ordinary values, or raw bits with a
// non-finite pattern turned into its sign.
float pickFloat(Controls& c) {
    static const float kValues[] = {0.0f, 0.5f, 1.0f, 0.25f, -0.5f, 2.0f, 1e-6f, 65535.0f};
    uint8_t mode = c.byte();
    if (mode < 200) return kValues[mode % 8];
    uint32_t bits = c.u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) f = std::signbit(f) ? -1e30f : 1e30f;
    return f;
}

// Any float bit pattern: NaN, infinities and subnormals included.
float anyFloat(Controls& c) {
    uint32_t bits = c.u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A frame position of an animation with `frames` frames: inside
// 0 ... frames when the animation has frames, else 0; with hostile arguments
// sometimes any float.
float pickFrame(Controls& c, int frames) {
    if (gHostile && c.byte() % 4 == 0) return anyFloat(c);
    if (frames <= 0) return 0.0f;
    uint32_t steps = static_cast<uint32_t>(frames) * 8u;
    return static_cast<float>(c.below(steps)) / 8.0f;
}

// The capacity of a buffer that must hold n floats: n, or with hostile
// arguments now and then less (none, or one float short).
size_t capacityFor(Controls& c, size_t n) {
    if (!gHostile || n == 0) return n;
    switch (c.byte() % 8) {
        case 0: return 0;
        case 1: return n - 1;
        default: return n;
    }
}

// An index for a query on count items: inside 0 ... count - 1, or with
// hostile arguments any int now and then.
jint pickIndex(Controls& c, int count) {
    if (gHostile && c.byte() % 4 == 0) return static_cast<jint>(c.u32());
    return static_cast<jint>(c.below(static_cast<uint32_t>(count)));
}

bool hostileControls(const uint8_t* control, size_t controlSize) {
    return controlSize >= kControlBytes && control[kControlBytes - 1] == kHostileMark;
}

// ---- The Java layer's natives ---------------------------------------------
// Hashed apart from the natives of MsModel and MdModel, and driven without
// reading control bytes, so that their life, and its golden hashes, stay
// exactly what they were.

void mixLayer(uint64_t value) {
    if (!gHashing) return;
    for (int i = 0; i < 8; ++i) {
        gReport.layerHash ^= (value >> (8 * i)) & 0xFF;
        gReport.layerHash *= 1099511628211ull;
    }
}

void mixLayerBytes(const void* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) mixLayer(static_cast<const uint8_t*>(bytes)[i]);
}

// Whether every float of a buffer or array is still 0 (nothing was written).
bool untouched(const float* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0.0f) return false;
    return true;
}

void mixLayerFloats(const float* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &p[i], sizeof bits);
        mixLayer(std::isnan(p[i]) ? 0x7FC00000u : bits);
    }
}

// A section's name: null exactly for section 0 (none).
void checkSectionName(JNIEnv* env, jclass natives, bool md2, jint section) {
    jstring name = CALL(Java_com_tarn_model_Natives_loadSectionName, env, natives, md2, section);
    if ((name == nullptr) != (section == 0)) fault("Natives.loadSectionName: null for a section, or a name for none");
    if (name != nullptr) mixLayerBytes(fakejni::stringText(name), std::strlen(fakejni::stringText(name)));
}

// What the layer's loader gives for what the core reported: 0, or the reason
// (a null argument reads as too short) with the section in bits 8-15.
jint layerStatusOf(const ModelLoadReport& r) {
    if (r.status == MODEL_LOAD_OK) return 0;
    const jint reason = r.status == MODEL_LOAD_NULL_ARGUMENT ? MODEL_LOAD_TOO_SHORT : r.status;
    return reason | r.section << 8;
}

constexpr jlong kUnwritten = 0x5eed;

// A load through the layer, load(handleOut): a status of 0 with a handle, or
// a reason with a section and no handle (a refused record is freed by the
// loader). Names the section and releases a loaded record; returns the status.
template <typename Load, typename Release>
jint layerLoad(JNIEnv* env, jclass natives, bool md2, Load load, Release release) {
    jlongArray out = fakejni::newLongArray(1);
    jlong* stored = static_cast<jlong*>(fakejni::arrayStorage(out));
    stored[0] = kUnwritten;
    const jint status = load(out);
    const jlong h = stored[0];
    if (status == 0 ? (h == 0 || h == kUnwritten) : h != 0) fault("a layer load's handle does not match its status");
    const jint reason = status & 0xff;
    if ((status >> 16) != 0 || (status != 0 && (reason < MODEL_LOAD_TOO_SHORT || reason > MODEL_LOAD_OUT_OF_MEMORY)))
        fault("a layer load's status is not a reason and a section");
    checkSectionName(env, natives, md2, (status >> 8) & 0xff);
    mixLayer(static_cast<uint32_t>(status));
    if (h != 0) release(h);
    fakejni::freeObject(out);
    return status;
}

// With hostile arguments: loads without bytes or without room for the
// handle are refused as too short and write nothing; any section number has
// a name.
template <typename Load>
void layerHostileLoads(JNIEnv* env, jclass natives, bool md2, jbyteArray bytes, Load load) {
    jlongArray one = fakejni::newLongArray(1), none = fakejni::newLongArray(0);
    static_cast<jlong*>(fakejni::arrayStorage(one))[0] = kUnwritten;
    if (load(static_cast<jbyteArray>(nullptr), one) != MODEL_LOAD_TOO_SHORT ||
        load(bytes, nullptr) != MODEL_LOAD_TOO_SHORT || load(bytes, none) != MODEL_LOAD_TOO_SHORT)
        fault("a layer load without bytes or handle array was not refused as too short");
    if (static_cast<jlong*>(fakejni::arrayStorage(one))[0] != kUnwritten) fault("a refused layer load wrote a handle");
    for (jint section : {-1, 1, 255, 256, 0x7fffffff, static_cast<jint>(0x80000000u)})
        checkSectionName(env, natives, md2, section);
    fakejni::freeObject(one);
    fakejni::freeObject(none);
}

// The names the Java layer reads from an MD2 model: every frame's and skin's,
// 16 and 64 bytes each. With hostile arguments, an array one byte short, or
// none, gets -1 and nothing.
void md2LayerNames(JNIEnv* env, jclass natives, jlong h, int frames) {
    const jint skins = CALL(Java_com_tarn_model_Natives_md2SkinCount, env, natives, h);
    if (skins < 0) fault("Natives.md2SkinCount below 0");
    mixLayer(static_cast<uint32_t>(skins));
    using Names = jint (*)(JNIEnv*, jclass, jlong, jbyteArray);
    const struct {
        Names names;
        int count;
        size_t width;
    } lists[] = {{Java_com_tarn_model_Natives_md2FrameNames, frames, 16},
                 {Java_com_tarn_model_Natives_md2SkinNames, skins, 64}};
    for (const auto& list : lists) {
        const size_t bytes = static_cast<size_t>(list.count) * list.width;
        jbyteArray all = fakejni::newByteArray(nullptr, bytes);
        if (CALL(list.names, env, natives, h, all) != list.count) fault("Natives: not every MD2 name was copied");
        mixLayerBytes(fakejni::arrayStorage(all), bytes);
        fakejni::freeObject(all);
        if (!gHostile || list.count == 0) continue;
        jbyteArray shortOne = fakejni::newByteArray(nullptr, bytes - 1);
        if (CALL(list.names, env, natives, h, shortOne) != -1 || CALL(list.names, env, natives, h, nullptr) != -1)
            fault("Natives: MD2 names into too short an array, or none, did not give -1");
        const uint8_t* left = static_cast<const uint8_t*>(fakejni::arrayStorage(shortOne));
        for (size_t i = 0; i + 1 < bytes; ++i)
            if (left[i] != 0) fault("Natives: MD2 names were written into too short an array");
        fakejni::freeObject(shortOne);
    }
}

// The skeleton as Ms3dModel reads it once set up: the joint count, every
// joint's name, parent and bind matrix, the first key. With hostile
// arguments, arrays one joint short get -1 and nothing.
void ms3dLayerJoints(JNIEnv* env, jclass natives, jlong h) {
    const jint joints = CALL(Java_com_tarn_model_Natives_ms3dJointCount, env, natives, h);
    if (joints < 0) fault("Natives.ms3dJointCount below 0");
    mixLayer(static_cast<uint32_t>(joints));
    const size_t n = static_cast<size_t>(joints);
    for (size_t shortBy = 0; shortBy <= (gHostile && n > 0 ? 1 : 0); ++shortBy) {
        jbyteArray names = fakejni::newByteArray(nullptr, 33 * (n - shortBy));
        jintArray parents = fakejni::newIntArray(n);
        jfloatArray binds = fakejni::newFloatArray(16 * n);
        const jint got = CALL(Java_com_tarn_model_Natives_ms3dJoints, env, natives, h, names, parents, binds);
        if (got != (shortBy == 0 ? joints : -1)) fault("Natives.ms3dJoints did not answer its joint count or -1");
        const jint* p = static_cast<const jint*>(fakejni::arrayStorage(parents));
        for (size_t j = 0; j < n && got > 0; ++j)
            if (p[j] < -1 || p[j] >= joints) fault("Natives.ms3dJoints gave a parent outside the skeleton");
        if (got < 0 && !untouched(static_cast<const float*>(fakejni::arrayStorage(binds)), 16 * n))
            fault("Natives.ms3dJoints wrote into a refused array");
        mixLayerBytes(fakejni::arrayStorage(names), 33 * (n - shortBy));
        mixLayerBytes(p, n * sizeof(jint));
        mixLayerFloats(static_cast<const float*>(fakejni::arrayStorage(binds)), 16 * n);
        for (jobject o : {static_cast<jobject>(names), static_cast<jobject>(parents), static_cast<jobject>(binds)})
            fakejni::freeObject(o);
    }
    const float first = CALL(Java_com_tarn_model_Natives_ms3dFirstKey, env, natives, h);
    mixLayerFloats(&first, 1);
}

// What skinning on the GPU reads: the palette's joints and each group's
// corners into buffers of their sizes. With hostile arguments, a buffer one
// float short (nothing written, false) and a group outside the model.
void ms3dLayerSkinning(JNIEnv* env, jclass cls, jlong h, int groups) {
    jclass skinning = fakejni::findClass(fakejni::kSkinningNatives);
    const jint joints = CALL(Java_com_tarn_model_SkinningNatives_ms3dPaletteJoints, env, skinning, h);
    if (joints < 0 || joints > 256) fault("SkinningNatives.ms3dPaletteJoints outside 0 ... 256");
    mixLayer(static_cast<uint32_t>(joints));
    for (int g = 0; g < groups; ++g) {
        const size_t t = static_cast<size_t>(CALL(ms3dGetNumTriangles, env, cls, h, g));
        for (size_t shortBy = 0; shortBy <= (gHostile && t > 0 ? 1 : 0); ++shortBy) {
            jobject p = fakejni::newDirectFloatBuffer(9 * t), n = fakejni::newDirectFloatBuffer(9 * t);
            jobject j = fakejni::newDirectFloatBuffer(12 * t), w = fakejni::newDirectFloatBuffer(12 * t - shortBy);
            const bool wrote =
                CALL(Java_com_tarn_model_SkinningNatives_ms3dSkinCorners, env, skinning, h, g, p, n, j, w) != JNI_FALSE;
            if (shortBy != 0 && (wrote || !untouched(fakejni::bufferFloats(p), 9 * t)))
                fault("SkinningNatives.ms3dSkinCorners wrote with a buffer too small");
            mixLayer(wrote ? 1 : 0);
            for (jobject b : {p, n, j, w}) {
                mixLayerFloats(fakejni::bufferFloats(b), fakejni::bufferCapacity(b));
                fakejni::freeObject(b);
            }
        }
    }
    if (gHostile) {
        jobject none = fakejni::newDirectFloatBuffer(0);
        for (jint g : {-1, groups})
            if (CALL(Java_com_tarn_model_SkinningNatives_ms3dSkinCorners, env, skinning, h, g, none, none, none,
                     none) != JNI_FALSE)
                fault("SkinningNatives.ms3dSkinCorners answered a group outside the model");
        fakejni::freeObject(none);
    }
}

// ---- MS3D ----------------------------------------------------------------

struct MsGroupBuffers {
    jobject renderBuffer;
    jobject vertex, texCoord, normal, shadowVertex, shadowColor;
    int triangles;
};

void ms3dQueries(JNIEnv* env, jclass cls, jlong h, const std::vector<MsGroupBuffers>& groups, Controls& c) {
    mixFloat(CALL(ms3dGetAnimationFps, env, cls, h));
    mix(static_cast<uint32_t>(CALL(ms3dGetTotalFrames, env, cls, h)));
    mix(static_cast<uint32_t>(CALL(ms3dContainsAnimation, env, cls, h)));
    mix(static_cast<uint32_t>(CALL(ms3dGetTransparencyMode, env, cls, h)));
    mixFloat(CALL(ms3dGetAlphaRef, env, cls, h));
    int numGroups = CALL(ms3dGetNumGroups, env, cls, h);
    int numMaterials = CALL(ms3dGetNumMaterials, env, cls, h);
    mix(static_cast<uint32_t>(numGroups));
    mix(static_cast<uint32_t>(numMaterials));

    jbyteArray name = fakejni::newByteArray(nullptr, 128);
    for (int g = 0; g < numGroups && g < static_cast<int>(groups.size()); ++g) {
        mix(static_cast<uint8_t>(CALL(ms3dGetMaterialIndex, env, cls, h, g)));
        mix(static_cast<uint32_t>(CALL(ms3dGetNumTriangles, env, cls, h, g)));
        mix(static_cast<uint32_t>(CALL(ms3dGetGroupTexture, env, cls, h, g, name)));
    }
    // Group indices outside the model are answered with 0.
    mix(static_cast<uint32_t>(CALL(ms3dGetGroupTexture, env, cls, h, numGroups, name)));
    mix(static_cast<uint32_t>(CALL(ms3dGetGroupTexture, env, cls, h, -1, name)));
    if (gHostile) {
        // Indices outside the model, arrays and buffers too short.
        jint bad = c.bit() ? numGroups + static_cast<jint>(c.byte()) : -1 - static_cast<jint>(c.u16());
        if (c.bit()) bad = static_cast<jint>(c.u32());
        mix(static_cast<uint32_t>(CALL(ms3dGetNumTriangles, env, cls, h, bad)));
        mix(static_cast<uint8_t>(CALL(ms3dGetMaterialIndex, env, cls, h, bad)));
        jobject probe = fakejni::newDirectFloatBuffer(c.byte());
        CALLV(ms3dGetTextureCoordsBuffer, env, cls, h, bad, probe);
        CALLV(ms3dGetShadowVertexBuffer, env, cls, h, bad, probe);
        CALLV(ms3dGetShadowColorBuffer, env, cls, h, bad, probe);
        if (numGroups > 0) {
            CALLV(ms3dGetTextureCoordsBuffer, env, cls, h, 0, probe);
            CALLV(ms3dGetShadowVertexBuffer, env, cls, h, 0, probe);
            CALLV(ms3dGetShadowColorBuffer, env, cls, h, 0, probe);
        }
        jbyteArray shortName = fakejni::newByteArray(nullptr, c.byte() % 128);
        mix(static_cast<uint32_t>(CALL(ms3dGetGroupTexture, env, cls, h, 0, shortName)));
        mix(static_cast<uint32_t>(CALL(ms3dGetTextureInfo, env, cls, h, 0, shortName)));
        mix(static_cast<uint32_t>(CALL(ms3dGetTextureInfo, env, cls, h, static_cast<jint>(c.u32()), shortName)));
        fakejni::freeObject(shortName);
        fakejni::freeObject(probe);
    }
    mixFloats(reinterpret_cast<const float*>(fakejni::arrayStorage(name)), 32);
    fakejni::freeObject(name);

    jfloatArray ambient = fakejni::newFloatArray(4), diffuse = fakejni::newFloatArray(4);
    jfloatArray specular = fakejni::newFloatArray(4), emissive = fakejni::newFloatArray(4);
    jfloatArray shininess = fakejni::newFloatArray(1), transparency = fakejni::newFloatArray(1);
    jshortArray mode = fakejni::newShortArray(1);
    jbyteArray texture = fakejni::newByteArray(nullptr, 128);
    for (int m = 0; m < numMaterials; ++m) {
        CALLV(ms3dGetMaterial, env, cls, h, m, ambient, diffuse, specular, emissive, shininess, transparency, mode,
              texture);
        for (jfloatArray a : {ambient, diffuse, specular, emissive})
            mixFloats(static_cast<const float*>(fakejni::arrayStorage(a)), 4);
        mixFloats(static_cast<const float*>(fakejni::arrayStorage(shininess)), 1);
        mixFloats(static_cast<const float*>(fakejni::arrayStorage(transparency)), 1);
        mix(static_cast<uint16_t>(*static_cast<const jshort*>(fakejni::arrayStorage(mode))));
    }
    if (gHostile) {
        // A material index outside the model, and arrays one element short.
        CALLV(ms3dGetMaterial, env, cls, h, pickIndex(c, numMaterials + 2), ambient, diffuse, specular, emissive,
              shininess, transparency, mode, texture);
        jfloatArray three = fakejni::newFloatArray(3), none = fakejni::newFloatArray(0);
        jshortArray noMode = fakejni::newShortArray(0);
        jbyteArray shortTexture = fakejni::newByteArray(nullptr, 127);
        if (numMaterials > 0) {
            CALLV(ms3dGetMaterial, env, cls, h, 0, three, diffuse, specular, emissive, shininess, transparency, mode,
                  texture);
            CALLV(ms3dGetMaterial, env, cls, h, 0, ambient, diffuse, specular, emissive, none, none, noMode,
                  shortTexture);
        }
        for (jobject o : {static_cast<jobject>(three), static_cast<jobject>(none), static_cast<jobject>(noMode),
                          static_cast<jobject>(shortTexture)})
            fakejni::freeObject(o);
    }
    for (jobject o : {static_cast<jobject>(ambient), static_cast<jobject>(diffuse), static_cast<jobject>(specular),
                      static_cast<jobject>(emissive), static_cast<jobject>(shininess),
                      static_cast<jobject>(transparency), static_cast<jobject>(mode), static_cast<jobject>(texture)})
        fakejni::freeObject(o);

    // Every distinct texture name, then one index past them and a negative one.
    jbyteArray info = fakejni::newByteArray(nullptr, 129);
    for (int i = -1; i <= 65536; ++i) {
        int found = CALL(ms3dGetTextureInfo, env, cls, h, i, info);
        mix(static_cast<uint32_t>(found));
        if (found == 0) break;
    }
    fakejni::freeObject(info);

    jfloatArray v3 = fakejni::newFloatArray(3);
    CALLV(ms3dGetSphereCenter, env, cls, h, v3);
    mixFloats(static_cast<const float*>(fakejni::arrayStorage(v3)), 3);
    CALLV(ms3dGetSphereMax, env, cls, h, v3);
    mixFloats(static_cast<const float*>(fakejni::arrayStorage(v3)), 3);
    CALLV(ms3dGetSphereMin, env, cls, h, v3);
    mixFloats(static_cast<const float*>(fakejni::arrayStorage(v3)), 3);
    mixFloat(CALL(ms3dGetSphereRadius, env, cls, h));
    jfloatArray other = fakejni::newFloatArray(3);
    mix(static_cast<uint32_t>(CALL(ms3dIntersect, env, cls, h, v3, other)));
    if (gHostile) {
        jfloatArray two = fakejni::newFloatArray(2);
        CALLV(ms3dGetSphereCenter, env, cls, h, two);
        CALLV(ms3dGetSphereMax, env, cls, h, two);
        CALLV(ms3dGetSphereMin, env, cls, h, two);
        fakejni::freeObject(two);
    }
    fakejni::freeObject(v3);
    fakejni::freeObject(other);
}

// A life starts with the fake JVM loaded, an empty report and the hostile
// choices its control bytes make.
JNIEnv* startLife(const uint8_t* control, size_t controlSize) {
    fakejni::ensureLoaded();
    gReport = LifeReport{};
    gReport.hash = 14695981039346656037ull;
    gReport.layerHash = 14695981039346656037ull;
    gHostile = hostileControls(control, controlSize);
    return fakejni::env();
}

}  // namespace

void driveMs3d(const uint8_t* file, size_t fileSize, const uint8_t* control, size_t controlSize) {
    JNIEnv* env = startLife(control, controlSize);
    jclass cls = fakejni::findClass(fakejni::kMsModel);
    Controls c(control, controlSize);

    jobject config = fakejni::newInstance(fakejni::kMsConfig);
    const bool shadows = c.bit();
    fakejni::setBoolean(config, "enableShadow", shadows);
    fakejni::setBoolean(config, "enableNormal", c.bit());  // ignored by the loader
    jbyteArray bytes = fakejni::newByteArray(file, fileSize);
    jlongArray handleOut = fakejni::newLongArray(1);

    // The Java layer's load of the same file first.
    jclass natives = fakejni::findClass(fakejni::kNatives);
    auto ms3dLoad = [&](jbyteArray data, jlongArray out) {
        return CALL(Java_com_tarn_model_InstanceNatives_load, env, natives, data, false, JNI_TRUE, shadows, 0.0f,
                    JNI_TRUE, JNI_FALSE, JNI_FALSE, 0, 0.0f, 0.0f, out);
    };
    const jint layerStatus = layerLoad(
        env, natives, false, [&](jlongArray out) { return ms3dLoad(bytes, out); },
        [&](jlong lh) { CALLV(Java_com_tarn_model_InstanceNatives_releaseAsset, env, natives, lh); });
    if (gHostile) layerHostileLoads(env, natives, false, bytes, ms3dLoad);

    // The number of valid bytes: mostly the whole array, sometimes less,
    // none, or a negative count.
    jint length = static_cast<jint>(fileSize);
    switch (c.byte() % 8) {
        case 5: length = static_cast<jint>(c.below(static_cast<uint32_t>(fileSize) + 1)); break;
        case 6: length = 0; break;
        case 7: length = -static_cast<jint>(c.u16()); break;
        case 4:
            // More valid bytes than the array holds, or any count at all.
            if (gHostile) length = c.bit() ? static_cast<jint>(fileSize + c.u16()) : static_cast<jint>(c.u32());
            break;
        default: break;
    }
    gReport.loadResult = CALL(ms3dLoadModel, env, cls, length, bytes, config, handleOut);
    jlong h = static_cast<const jlong*>(fakejni::arrayStorage(handleOut))[0];
    fakejni::freeObject(bytes);
    if (gReport.loadResult != 0 && gReport.loadResult != -1) fault("ms3dLoadModel returned neither 0 nor -1");
    if (h == 0) fault("ms3dLoadModel left no handle");
    // Given every byte, the layer's loader reports what the core reported.
    if (length == static_cast<jint>(fileSize) && layerStatus != layerStatusOf(ms3dModelOf(h)->loadReport))
        fault("InstanceNatives.load and ms3dLoadModel disagree");
    mix(static_cast<uint32_t>(gReport.loadResult));
    if (gReport.loadResult != 0) {
        CALLV(ms3dReleaseModel, env, cls, h);
        fakejni::freeAll();
        return;
    }

    CALLV(ms3dSetupJoints, env, cls, h);
    ms3dLayerJoints(env, natives, h);
    int numGroups = CALL(ms3dGetNumGroups, env, cls, h);
    if (numGroups < 0 || numGroups > 65535) fault("ms3dGetNumGroups outside 0 ... 65535");
    gReport.groups = numGroups;
    gReport.frames = CALL(ms3dGetTotalFrames, env, cls, h);

    // One RenderBuffer per group with buffers of exactly the sizes the app
    // allocates from the triangle counts.
    std::vector<MsGroupBuffers> groups(static_cast<size_t>(numGroups));
    jobjectArray renderBuffers = fakejni::newObjectArray(fakejni::kMsRenderBuffer, groups.size());
    for (int g = 0; g < numGroups; ++g) {
        MsGroupBuffers& b = groups[static_cast<size_t>(g)];
        b.triangles = CALL(ms3dGetNumTriangles, env, cls, h, g);
        if (b.triangles < 0 || b.triangles > 65535) fault("ms3dGetNumTriangles outside 0 ... 65535");
        gReport.triangles += b.triangles;
        size_t t = static_cast<size_t>(b.triangles);
        b.renderBuffer = fakejni::newInstance(fakejni::kMsRenderBuffer);
        b.vertex = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
        b.texCoord = fakejni::newDirectFloatBuffer(capacityFor(c, 6 * t));
        b.normal = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
        b.shadowVertex = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
        b.shadowColor = fakejni::newDirectFloatBuffer(capacityFor(c, 12 * t));
        fakejni::setObject(b.renderBuffer, "vertexBuffer", b.vertex);
        fakejni::setObject(b.renderBuffer, "texCoordBuffer", b.texCoord);
        fakejni::setObject(b.renderBuffer, "normalBuffer", b.normal);
        fakejni::setObject(b.renderBuffer, "vertexShadowBuffer", b.shadowVertex);
        fakejni::setObject(b.renderBuffer, "colorShadowBuffer", b.shadowColor);
        fakejni::setElement(renderBuffers, static_cast<size_t>(g), b.renderBuffer);
        CALLV(ms3dGetTextureCoordsBuffer, env, cls, h, g, b.texCoord);
        mixBuffer(b.texCoord);
    }
    jobject heapBuffer = fakejni::newHeapFloatBuffer(16);
    if (numGroups > 0) CALLV(ms3dGetTextureCoordsBuffer, env, cls, h, 0, heapBuffer);

    // Optionally one group's buffers are not usable the way Java can make
    // them so: a buffer that is not direct, or a missing normal buffer.
    if (numGroups > 0 && c.byte() % 4 == 0) {
        MsGroupBuffers& b = groups[c.below(static_cast<uint32_t>(numGroups))];
        if (c.bit()) {
            fakejni::setObject(b.renderBuffer, "vertexBuffer", heapBuffer);
        } else {
            fakejni::setObject(b.renderBuffer, "normalBuffer", nullptr);
        }
    }

    jobject fillConfig = fakejni::newInstance(fakejni::kMsConfig);
    int steps = 1 + c.byte() % 4;
    for (int step = 0; step < steps; ++step) {
        uint8_t frameMode = c.byte();
        float frame = frameMode % 8 == 0   ? -1.0f
                      : frameMode % 8 == 1 ? pickFloat(c)
                      : frameMode % 8 == 2 ? anyFloat(c)  // NaN included: the frame of any float is defined
                                           : pickFrame(c, gReport.frames);
        CALLV(ms3dSetFrame, env, cls, h, frame);
        uint8_t dirt = c.byte() % 8;
        CALLV(ms3dSetDirtFlag, env, cls, h, dirt == 0 ? 0 : dirt == 1 ? 7 : 1);
        fakejni::setBoolean(fillConfig, "enableNormal", c.bit());
        fakejni::setBoolean(fillConfig, "enableShadow", c.bit());
        fakejni::setFloat(fillConfig, "scaleX", pickScale(c));
        fakejni::setFloat(fillConfig, "scaleY", pickScale(c));
        CALLV(ms3dFillRenderBuffer, env, cls, h, fillConfig, renderBuffers);
        ++gReport.fills;
        for (MsGroupBuffers& b : groups) {
            mixBuffer(b.vertex);
            mixBuffer(b.normal);
        }

        // Shadows: parameters now and then, a height, then each group's copy.
        if (c.byte() % 4 == 0) {
            float colorScale = pickFloat(c);
            float alphaScale = pickFloat(c);
            CALLV(ms3dSetShadowParameters, env, cls, h, colorScale, alphaScale);
        }
        CALLV(ms3dSetShadowHeight, env, cls, h, pickFloat(c));
        for (int g = 0; g < numGroups; ++g) {
            MsGroupBuffers& b = groups[static_cast<size_t>(g)];
            CALLV(ms3dGetShadowVertexBuffer, env, cls, h, g, b.shadowVertex);
            CALLV(ms3dGetShadowColorBuffer, env, cls, h, g, b.shadowColor);
            mixBuffer(b.shadowVertex);
            mixBuffer(b.shadowColor);
        }
        if (numGroups > 0) {
            CALLV(ms3dGetShadowVertexBuffer, env, cls, h, 0, heapBuffer);
            CALLV(ms3dGetShadowColorBuffer, env, cls, h, 0, heapBuffer);
        }
    }

    ms3dLayerSkinning(env, cls, h, numGroups);

    // A RenderBuffer array of the wrong length is ignored.
    jobjectArray wrongLength = fakejni::newObjectArray(fakejni::kMsRenderBuffer, groups.size() + 1);
    CALLV(ms3dSetDirtFlag, env, cls, h, 1);
    CALLV(ms3dFillRenderBuffer, env, cls, h, fillConfig, wrongLength);

    ms3dQueries(env, cls, h, groups, c);
    CALLV(ms3dReleaseModel, env, cls, h);
    fakejni::freeAll();
}

void runMs3dInput(const uint8_t* data, size_t size) {
    size_t fileSize = size > kControlBytes ? size - kControlBytes : 0;
    driveMs3d(data, fileSize, data + fileSize, size - fileSize);
}

// ---- MD2 -----------------------------------------------------------------

namespace {

int32_t headerInt(const uint8_t* file, size_t size, size_t offset) {
    return size < offset + 4 ? 0 : loadLeInt32(file + offset);
}

}  // namespace

void driveMd2(const uint8_t* file, size_t fileSize, const uint8_t* control, size_t controlSize) {
    JNIEnv* env = startLife(control, controlSize);
    jclass cls = fakejni::findClass(fakejni::kMdModel);
    Controls c(control, controlSize);

    // The header's counts, as the app could know them from the file.
    int32_t headerVertices = headerInt(file, fileSize, 24);
    int32_t headerFrames = headerInt(file, fileSize, 40);

    jobject config = fakejni::newInstance(fakejni::kMdConfig);
    const bool packed = !c.bit();
    const bool reverseNormals = c.bit();
    const bool shadows = c.bit();
    fakejni::setBoolean(config, "compressed", packed);
    fakejni::setBoolean(config, "reverseNormal", reverseNormals);
    fakejni::setBoolean(config, "enableShadow", shadows);
    jint regionFrame = 0;
    if (headerFrames > 0 && c.bit()) regionFrame = static_cast<jint>(c.below(static_cast<uint32_t>(headerFrames)));
    if (gHostile && c.byte() % 4 == 0) regionFrame = static_cast<jint>(c.u32());
    fakejni::setInt(config, "regionFrame", regionFrame);
    jbyteArray bytes = fakejni::newByteArray(file, fileSize);
    jlongArray handleOut = fakejni::newLongArray(1);

    // The Java layer's load of the same file with the same options first.
    jclass natives = fakejni::findClass(fakejni::kNatives);
    auto md2Load = [&](jbyteArray data, jlongArray out) {
        return CALL(Java_com_tarn_model_InstanceNatives_load, env, natives, data, true, JNI_TRUE, shadows, 0.0f, packed,
                    reverseNormals, JNI_FALSE, regionFrame, 0.0f, 0.0f, out);
    };
    const jint layerStatus = layerLoad(
        env, natives, true, [&](jlongArray out) { return md2Load(bytes, out); },
        [&](jlong lh) { CALLV(Java_com_tarn_model_InstanceNatives_releaseAsset, env, natives, lh); });
    if (gHostile) layerHostileLoads(env, natives, true, bytes, md2Load);
    gReport.loadResult = CALL(md2LoadModel, env, cls, static_cast<jint>(c.u16()), bytes, config, handleOut);
    jlong h = static_cast<const jlong*>(fakejni::arrayStorage(handleOut))[0];
    fakejni::freeObject(bytes);
    if (gReport.loadResult != 0 && gReport.loadResult != -1) fault("md2LoadModel returned neither 0 nor -1");
    if (h == 0) fault("md2LoadModel left no handle");
    if (layerStatus != layerStatusOf(md2ModelOf(h)->loadReport))
        fault("InstanceNatives.load and md2LoadModel disagree");
    mix(static_cast<uint32_t>(gReport.loadResult));
    if (gReport.loadResult != 0) {
        CALLV(md2ReleaseModel, env, cls, h);
        fakejni::freeAll();
        return;
    }

    int triangles = CALL(md2GetNumTriangles, env, cls, h);
    int frames = CALL(md2GetTotalFrames, env, cls, h);
    if (triangles < 0) fault("md2GetNumTriangles below 0");
    if (frames < 0) fault("md2GetTotalFrames below 0");
    gReport.groups = 1;
    gReport.triangles = triangles;
    gReport.frames = frames;
    int vertices = frames > 0 && headerVertices > 0 ? headerVertices : 0;
    size_t t = static_cast<size_t>(triangles);
    md2LayerNames(env, natives, h, frames);

    jobject rb = fakejni::newInstance(fakejni::kMdRenderBuffer);
    jobject vertex = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
    jobject texCoord = fakejni::newDirectFloatBuffer(capacityFor(c, 6 * t));
    jobject normal = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
    jobject shadowVertex = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
    jobject normalBack = fakejni::newDirectFloatBuffer(capacityFor(c, 9 * t));
    jobject shadowColor = fakejni::newDirectFloatBuffer(capacityFor(c, 12 * t));
    jobject regionVertex = fakejni::newDirectFloatBuffer(capacityFor(c, 18));
    jobject regionNormal = fakejni::newDirectFloatBuffer(capacityFor(c, 18));
    jobject heapBuffer = fakejni::newHeapFloatBuffer(18);
    fakejni::setObject(rb, "vertexBuffer", vertex);
    fakejni::setObject(rb, "texCoordBuffer", texCoord);
    fakejni::setObject(rb, "normalBuffer", normal);
    fakejni::setObject(rb, "vertexShadowBuffer", shadowVertex);
    fakejni::setObject(rb, "normalBackBuffer", normalBack);
    fakejni::setObject(rb, "colorShadowBuffer", shadowColor);
    if (c.byte() % 8 == 0) {
        // Buffers Java may hand over that cannot be written: not direct, or absent.
        switch (c.byte() % 3) {
            case 0: fakejni::setObject(rb, "vertexBuffer", heapBuffer); break;
            case 1: fakejni::setObject(rb, "normalBuffer", nullptr); break;
            default: fakejni::setObject(rb, "vertexShadowBuffer", nullptr); break;
        }
    }

    CALLV(md2GetTextureCoordsBuffer, env, cls, h, texCoord);
    CALLV(md2GetTextureCoordsBuffer, env, cls, h, heapBuffer);
    CALLV(md2GetShadowColorBuffer, env, cls, h, shadowColor);
    mixBuffer(texCoord);
    mixBuffer(shadowColor);

    jobject fillConfig = fakejni::newInstance(fakejni::kMdConfig);
    jintArray vertexOut = fakejni::newIntArray(1);
    jfloatArray center = fakejni::newFloatArray(3);
    int steps = 1 + c.byte() % 6;
    for (int step = 0; step < steps; ++step) {
        if (c.bit()) {
            CALLV(md2SetFrame, env, cls, h, pickFrame(c, frames));
        } else {
            jint mode = c.bit() ? 0 : static_cast<jint>(c.byte());
            if (gHostile && c.bit()) mode = static_cast<jint>(c.u32());
            CALLV(md2SetKeyVertex, env, cls, h, mode);
            float fraction = gHostile ? anyFloat(c) : pickFloat(c);
            float ignored = anyFloat(c);
            CALLV(md2SetKeyPosition, env, cls, h, fraction, ignored);
        }
        mixFloat(CALL(md2GetCurrentFrames, env, cls, h));
        CALLV(md2SetDirtFlag, env, cls, h, c.byte() % 8 != 0);

        fakejni::setBoolean(fillConfig, "enableNormal", c.bit());
        fakejni::setBoolean(fillConfig, "enableShadow", c.bit());
        fakejni::setBoolean(fillConfig, "enableBack", c.bit());
        fakejni::setBoolean(fillConfig, "init", c.bit());
        if (c.bit()) {
            fakejni::setFloat(fillConfig, "scaleX", pickScale(c));
            fakejni::setFloat(fillConfig, "scaleY", pickScale(c));
            CALLV(md2FillRenderBuffer, env, cls, h, fillConfig, rb);
        } else {
            // Fit mode when width, height and scale are all above 0.
            fakejni::setFloat(fillConfig, "width", pickScale(c));
            fakejni::setFloat(fillConfig, "height", pickScale(c));
            fakejni::setFloat(fillConfig, "scale", pickScale(c));
            CALLV(md2FillRenderBufferII, env, cls, h, fillConfig, rb);
        }
        ++gReport.fills;
        for (jobject b : {vertex, normal, shadowVertex, normalBack}) mixBuffer(b);

        switch (c.byte() % 4) {
            case 0: CALLV(md2SetShadowHeight, env, cls, h, gHostile ? anyFloat(c) : pickFloat(c)); break;
            case 1: {
                float colorScale = pickFloat(c);
                float alphaScale = gHostile ? anyFloat(c) : pickFloat(c);
                CALLV(md2SetShadowParameters, env, cls, h, colorScale, alphaScale);
                break;
            }
            default: break;
        }
        CALLV(md2GetShadowColorBuffer, env, cls, h, shadowColor);
        CALLV(md2GetShadowColorBuffer, env, cls, h, heapBuffer);
        mixBuffer(shadowColor);

        CALLV(md2GetRegionVertexBuffer, env, cls, h, c.byte() % 8 == 0 ? heapBuffer : regionVertex);
        CALLV(md2GetRegionNormalBuffer, env, cls, h, regionNormal);
        mixBuffer(regionVertex);
        mixBuffer(regionNormal);

        jint axis = static_cast<jint>(c.byte() % 4);  // 3 is answered with 0
        if (gHostile && c.bit()) axis = static_cast<jint>(c.u32());
        float at = pickFrame(c, frames);
        if (frames > 0) {
            if (gHostile) {
                jintArray none = fakejni::newIntArray(0);
                mixFloat(CALL(md2GetMinCoordinate, env, cls, h, at, axis, none));
                mixFloat(CALL(md2GetMaxCoordinate, env, cls, h, at, axis, none));
                fakejni::freeObject(none);
            }
            mixFloat(CALL(md2GetMinCoordinate, env, cls, h, at, axis, vertexOut));
            mix(static_cast<uint32_t>(*static_cast<const jint*>(fakejni::arrayStorage(vertexOut))));
            mixFloat(CALL(md2GetMaxCoordinate, env, cls, h, at, axis, vertexOut));
            mix(static_cast<uint32_t>(*static_cast<const jint*>(fakejni::arrayStorage(vertexOut))));
        }
        if (vertices > 0 || gHostile) {
            jint v = pickIndex(c, vertices);
            mixFloat(CALL(md2GetFrame, env, cls, h, axis, v, gHostile ? anyFloat(c) : pickFloat(c)));
        }
        CALLV(md2GetSphereCenter, env, cls, h, center);
        mixFloats(static_cast<const float*>(fakejni::arrayStorage(center)), 3);
        if (gHostile) {
            jfloatArray two = fakejni::newFloatArray(2);
            CALLV(md2GetSphereCenter, env, cls, h, two);
            fakejni::freeObject(two);
        }
        mixFloat(CALL(md2GetSphereRadius, env, cls, h));
    }
    mix(static_cast<uint32_t>(CALL(md2GetNumTriangles, env, cls, h)));
    mix(static_cast<uint32_t>(CALL(md2GetTotalFrames, env, cls, h)));
    CALLV(md2ReleaseModel, env, cls, h);
    fakejni::freeAll();
}

void runMd2Input(const uint8_t* data, size_t size) {
    size_t fileSize = size > kControlBytes ? size - kControlBytes : 0;
    driveMd2(data, fileSize, data + fileSize, size - fileSize);
}

const LifeReport& lastReport() { return gReport; }

void setHashing(bool on) { gHashing = on; }

}  // namespace fuzzlife
