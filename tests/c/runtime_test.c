// SPDX-License-Identifier: Apache-2.0
/* A C99 program that drives loaded models and their instances through the
 * public header model_runtime.h alone, on real files: the project's samples
 * and, when the shared model folder is there, its skeletal models (a missing
 * one is named and skipped). Returns 0 when every check holds.
 *
 * usage: runtime_test SAMPLES_DIR [SHARED_MODELS_DIR [SYSTEM_MODELS_DIR]] */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "model_runtime.h"

// Drives each model file through two kinds of test: some share one asset loaded by runFile, others
// load the same bytes again because they need their own options or release order. Instances write
// into arrays that the tests own, so outputs can be compared after the instance that filled them
// is gone. Bit patterns, sentinel values and return codes show whether a fill wrote, and where. A
// failed check is counted here and the run goes on; main turns the count into the exit code.
static int failures = 0;

static void check(int ok, const char* file, const char* what) {
    if (!ok) {
        fprintf(stderr, "runtime_test: %s: %s failed\n", file, what);
        ++failures;
    }
}

/* The whole file, or null (size 0) when it cannot be read. */
static unsigned char* readFile(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    unsigned char* bytes = NULL;
    long n;
    *size = 0;
    if (f == NULL) return NULL;
    // An empty file fails the n > 0 test and so counts as unreadable, which keeps malloc from
    // being asked for zero bytes.
    if (fseek(f, 0, SEEK_END) == 0 && (n = ftell(f)) > 0 && fseek(f, 0, SEEK_SET) == 0) {
        bytes = (unsigned char*)malloc((size_t)n);
        if (bytes != NULL && fread(bytes, 1, (size_t)n, f) != (size_t)n) {
            free(bytes);
            bytes = NULL;
        } else if (bytes != NULL) {
            *size = (size_t)n;
        }
    }
    fclose(f);
    return bytes;
}

/* Every stream of every group of an instance, in caller memory. */
typedef struct Output {
    // Absent streams stay null here and 0 in floats, from the memset in bindAll; sameOutput and
    // freeAll rely on that.
    float* streams[64][MODEL_STREAM_COUNT];
    int32_t floats[64][MODEL_STREAM_COUNT];
    int32_t groups;
} Output;

// Asks the asset for the size of each stream and binds an array of exactly that capacity. Streams
// are bound in the order of their numbers, which has to put positions before the streams that need
// them. Groups past the 64th are left unbound, since Output has no room for them.
static void bindAll(ModelInstance* instance, Output* out, const char* file) {
    const ModelAsset* asset = modelInstanceAsset(instance);
    int32_t g, s;
    memset(out, 0, sizeof *out);
    out->groups = modelGroupCount(asset) < 64 ? modelGroupCount(asset) : 64;
    for (g = 0; g < out->groups; ++g) {
        for (s = 0; s < MODEL_STREAM_COUNT; ++s) {
            const int32_t floats = modelStreamFloats(asset, g, s);
            // A negative count is an error code: the asset was loaded without this stream or its
            // format has none.
            if (floats < 0) {
                check(floats == MODEL_ERROR_UNSUPPORTED, file, "an absent stream is unsupported");
                // The pointer is not null and the capacity is large, so the absent stream is the
                // one reason left to refuse. Nothing may be written through this pointer, as it is
                // the Output itself.
                check(modelInstanceBind(instance, g, s, (float*)out, 1u << 20) == MODEL_ERROR_UNSUPPORTED, file,
                      "binding an absent stream is refused");
                continue;
            }
            out->floats[g][s] = floats;
            // The spare float keeps the request above zero for an empty stream, where calloc may
            // return null. The bind below is told the true size, without it.
            out->streams[g][s] = (float*)calloc((size_t)floats + 1, sizeof(float));
            check(modelInstanceBind(instance, g, s, out->streams[g][s], (size_t)floats) == MODEL_OK, file, "bind");
        }
    }
}

// Call it after the instances bound to these arrays are released or will fill no more. Absent
// streams are null, which free accepts.
static void freeAll(Output* out) {
    int32_t g, s;
    for (g = 0; g < out->groups; ++g)
        for (s = 0; s < MODEL_STREAM_COUNT; ++s) free(out->streams[g][s]);
}

// Compares bytes, so even 0 and -0 differ. Groups and sizes are taken from a alone: both outputs
// must come from the same file loaded with the same options.
static int sameOutput(const Output* a, const Output* b) {
    int32_t g, s;
    for (g = 0; g < a->groups; ++g)
        for (s = 0; s < MODEL_STREAM_COUNT; ++s)
            if (a->floats[g][s] > 0 &&
                memcmp(a->streams[g][s], b->streams[g][s], sizeof(float) * (size_t)a->floats[g][s]) != 0)
                return 0;
    return 1;
}

/* Two instances of one asset at different frames give what two instances of
 * separately loaded assets give at those frames, bit for bit; a fill writes
 * once per change. */
static void instancesAgree(const unsigned char* bytes, size_t size, const ModelLoadOptions* options, const char* file) {
    ModelAsset* shared = modelLoad(bytes, size, options, NULL);
    ModelAsset* alone[2];
    ModelInstance* a;
    ModelInstance* b;
    Output out[4];
    float frames[2];
    float boxA[6], boxB[6];
    int i;
    check(shared != NULL, file, "load");
    if (shared == NULL) return;
    // Two different frames wherever the model is animated. A last frame of 10 gives 2.5 and 8; a
    // last frame of 1 gives 0.25 and 1.25, and the second is cut back to 1. A still model gives 0
    // twice.
    frames[0] = modelLastFrame(shared) * 0.25f;
    frames[1] = modelLastFrame(shared) * 0.75f + 0.5f;
    if (frames[1] > modelLastFrame(shared)) frames[1] = modelLastFrame(shared);
    a = modelInstanceCreate(shared);
    b = modelInstanceCreate(shared);
    bindAll(a, &out[0], file);
    bindAll(b, &out[1], file);
    check(modelInstanceSetFrame(a, frames[0]) == MODEL_OK && modelInstanceSetFrame(b, frames[1]) == MODEL_OK, file,
          "set frame");
    // Fill returns 1 when it wrote and 0 when there was nothing new to write, so these calls
    // settle both instances before the next checks.
    check(modelInstanceFill(a) == 1 && modelInstanceFill(b) == 1, file, "a posed instance fills");
    check(modelInstanceFill(a) == 0, file, "an unchanged instance does not fill again");
    // Setting the frame already shown must not mark the instance as changed, or the fill would
    // write the same data again.
    check(modelInstanceSetFrame(a, frames[0]) == MODEL_OK && modelInstanceUpdate(a, 0.5) == MODEL_OK &&
              modelInstanceFill(a) == 0,
          file, "the frame it shows, or an update without a clip, changes nothing");
    for (i = 0; i < 2; ++i) {
        ModelInstance* lone;
        alone[i] = modelLoad(bytes, size, options, NULL);
        lone = modelInstanceCreate(alone[i]);
        // From here the instance alone holds the asset; its release at the end of the pass drops
        // the last hold.
        modelRelease(alone[i]); /* the instance keeps it */
        bindAll(lone, &out[2 + i], file);
        modelInstanceSetFrame(lone, frames[i]);
        modelInstanceFill(lone);
        // out[i] still holds what a or b wrote before this loop. If instances of the shared asset
        // disturbed each other, one of the two would differ from its lone twin.
        check(sameOutput(&out[i], &out[2 + i]), file, "an instance equals a separately loaded model at its frame");
        modelInstanceBounds(i == 0 ? a : b, boxA);
        modelInstanceBounds(lone, boxB);
        check(memcmp(boxA, boxB, sizeof boxA) == 0, file, "bounds equal a separately loaded model's");
        modelInstanceRelease(lone);
    }
    /* The asset first, its instances after. */
    modelRelease(shared);
    // Moves a to b's frame after the caller has let the asset go. Equal output shows that a fill
    // depends on the current frame and not on the frames shown before it.
    modelInstanceSetFrame(a, frames[1]);
    modelInstanceFill(a);
    check(sameOutput(&out[0], &out[1]), file, "an instance set to another's frame gives its output");
    modelInstanceRelease(a);
    modelInstanceRelease(b);
    // The arrays go last because the instances kept pointers into them until their release.
    for (i = 0; i < 4; ++i) freeAll(&out[i]);
}

/* Arrays one float too small are refused and stay untouched. */
static void capacities(ModelAsset* asset, const char* file) {
    ModelInstance* instance = modelInstanceCreate(asset);
    const int32_t floats = modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS);
    const int32_t joints = modelJointCount(asset);
    float* small;
    int32_t i, untouched = 1;
    // Without positions in group 0 there is no size to fall short of, so the test ends here.
    if (floats <= 0) {
        modelInstanceRelease(instance);
        return;
    }
    // The buffer exceeds the position array and the palette together, so a call that wrongly
    // accepts the short capacity still writes inside it for those two. The -7 marks floats nobody
    // has written.
    small = (float*)malloc(sizeof(float) * (size_t)(floats + 12 * joints + 16));
    for (i = 0; i < floats + 12 * joints + 16; ++i) small[i] = -7.0f;
    check(modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, small, (size_t)floats - 1) == MODEL_ERROR_CAPACITY,
          file, "a bind one float short is refused");
    check(modelTexCoords(asset, 0, small, (size_t)modelStreamFloats(asset, 0, MODEL_STREAM_TEXCOORDS) - 1) ==
              MODEL_ERROR_CAPACITY,
          file, "texture coordinates one float short are refused");
    // A refused bind must not keep the pointer; if it did, this fill would write into small and
    // the scan below would see it.
    modelInstanceFill(instance);
    if (joints > 0)
        check(modelInstanceSkinPalette(instance, small, 12 * (size_t)joints - 1) == MODEL_ERROR_CAPACITY, file,
              "a palette one float short is refused");
    for (i = 0; i < floats + 12 * joints + 16; ++i) untouched = untouched && small[i] == -7.0f;
    check(untouched, file, "refused arrays are not written");
    // The group count is one past the last valid index, and the capacity is large, so the index is
    // what gets refused.
    check(modelInstanceBind(instance, modelGroupCount(asset), MODEL_STREAM_POSITIONS, small, 1u << 20) ==
              MODEL_ERROR_ARGUMENT,
          file, "a group out of range is refused");
    check(modelInstanceSetFrame(instance, modelLastFrame(asset) + 1.0f) == MODEL_ERROR_RANGE, file,
          "a frame past the last is refused");
    free(small);
    modelInstanceRelease(instance);
}

// Reads the asset's tables through their index and name lookups, and steps just outside the index
// ranges to see the value each query returns there.
static void queries(ModelAsset* asset, int32_t format, const char* file) {
    float m[16];
    int32_t j, g, clips = modelClipCount(asset);
    check(modelFormat(asset) == format, file, "format told from the bytes");
    check(modelGroupCount(asset) >= 1, file, "groups");
    for (g = 0; g < modelGroupCount(asset); ++g) check(modelTextureName(asset, g) != NULL, file, "texture name");
    // Out of range, a query for a name gives null and one for a count gives -1, so a bad index
    // cannot be taken for an empty group.
    check(modelTextureName(asset, -1) == NULL && modelTriangleCount(asset, -1) == -1, file, "group -1");
    for (j = 0; j < modelJointCount(asset); ++j) {
        // Not an equality, because joints may share a name and the lookup may then return an
        // earlier one.
        check(modelJointIndex(asset, modelJointName(asset, j)) <= j, file, "joint index by name");
        // A root has parent -1. The upper limit is loose, so a file that lists a parent after its
        // child passes.
        check(modelJointParent(asset, j) >= -1 && modelJointParent(asset, j) < j + 100000, file, "joint parent");
        check(modelBindTransform(asset, j, m) == MODEL_OK && m[15] == 1.0f, file, "bind transform");
    }
    // -2 marks a bad index, kept apart from the -1 that a root joint returns.
    check(modelJointName(asset, modelJointCount(asset)) == NULL && modelJointParent(asset, -1) == -2, file,
          "joints out of range");
    for (j = 0; j < clips; ++j) {
        ModelClip clip;
        // As with joints, a repeated clip name may lead to an earlier clip.
        check(modelClip(asset, j, &clip) == MODEL_OK && modelClipIndex(asset, clip.name) <= j, file, "clip");
        check(clip.firstFrame <= clip.lastFrame && clip.lastFrame <= modelLastFrame(asset), file, "clip range");
    }
    check(modelClipIndex(asset, "no such clip") == -1, file, "an absent clip");
}

/* Refused bytes give null with a reason; nothing crashes. */
static void refusals(void) {
    static const unsigned char md2Header[8] = {'I', 'D', 'P', '2', 8, 0, 0, 0};
    unsigned char zeros[68];
    ModelLoadResult result;
    ModelLoadOptions options;
    memset(zeros, 0, sizeof zeros);
    memset(&options, 0, sizeof options);
    // The size is judged before the pointer: null with size 0 is too short, while null with size
    // 10 is a null argument.
    check(modelLoad(NULL, 0, NULL, &result) == NULL && result.status == MODEL_LOAD_TOO_SHORT, "-", "no bytes");
    check(modelLoad(NULL, 10, NULL, &result) == NULL && result.status == MODEL_LOAD_NULL_ARGUMENT, "-", "null data");
    // These eight bytes carry the MD2 magic and version 8, so the format is recognised and the
    // refusal names the header as the section that is cut.
    check(modelLoad(md2Header, sizeof md2Header, NULL, &result) == NULL && result.status == MODEL_LOAD_TOO_SHORT &&
              strcmp(result.sectionName, "header") == 0,
          "-", "a cut MD2 header");
    options.format = MODEL_FORMAT_MD2;
    // With the format forced, zeros fail on the magic. With the format left open, in the next
    // check, the same zeros are read as MS3D and fail on the version.
    check(modelLoad(zeros, sizeof zeros, &options, &result) == NULL && result.status == MODEL_LOAD_BAD_MAGIC &&
              result.statusName != NULL,
          "-", "zeros as MD2");
    check(modelLoad(zeros, sizeof zeros, NULL, &result) == NULL && result.status == MODEL_LOAD_BAD_VERSION, "-",
          "zeros as MS3D");
    check(modelInstanceCreate(NULL) == NULL && modelGroupCount(NULL) == 0 && modelInstanceFill(NULL) < 0, "-",
          "null asset and instance");
    modelRelease(NULL);
    modelInstanceRelease(NULL);
}

/* The mean cosine between each corner normal an MD2 instance fills at frame
 * 1.5 and its triangle's face normal (from the filled positions, whose
 * front faces wind clockwise); -2 when the load fails. */
static double meanCornerCosine(const unsigned char* bytes, size_t size, int32_t md2ReverseNormals) {
    ModelLoadOptions options;
    ModelAsset* asset;
    ModelInstance* instance;
    float *p, *n;
    int32_t floats, t, c, k;
    double sum = 0;
    memset(&options, 0, sizeof options);
    options.normals = 1;
    options.md2ReverseNormals = md2ReverseNormals;
    asset = modelLoad(bytes, size, &options, NULL);
    if (asset == NULL) return -2;
    instance = modelInstanceCreate(asset);
    floats = modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS);
    p = (float*)calloc((size_t)floats, sizeof(float));
    n = (float*)calloc((size_t)floats, sizeof(float));
    // Positions first: binding normals to a group without bound positions returns
    // MODEL_ERROR_NOT_BOUND.
    modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, p, (size_t)floats);
    modelInstanceBind(instance, 0, MODEL_STREAM_NORMALS, n, (size_t)floats);
    // Frame 1.5 lies halfway between two stored frames, so blended normals are measured too. A
    // model whose last frame is below 1.5 is measured at frame 0.
    modelInstanceSetFrame(instance, modelLastFrame(asset) >= 1.5f ? 1.5f : 0.0f);
    modelInstanceFill(instance);
    // A triangle is nine floats, three corners of x, y and z.
    for (t = 0; t < floats / 9; ++t) {
        const float* v = p + 9 * t;
        double e1[3], e2[3], face[3], length;
        for (k = 0; k < 3; ++k) {
            e1[k] = v[3 + k] - v[k];
            e2[k] = v[6 + k] - v[k];
        }
        // The product is e2 x e1, the reverse of the usual order, because front faces wind
        // clockwise. Corners (0,0,0), (0,1,0), (1,0,0) look clockwise from +z and give (0, 0, 1),
        // towards the viewer.
        face[0] = e2[1] * e1[2] - e2[2] * e1[1];
        face[1] = e2[2] * e1[0] - e2[0] * e1[2];
        face[2] = e2[0] * e1[1] - e2[1] * e1[0];
        length = sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
        for (c = 0; c < 3; ++c) {
            const float* m = n + 9 * t + 3 * c;
            const double ml = sqrt((double)m[0] * m[0] + (double)m[1] * m[1] + (double)m[2] * m[2]);
            // Dividing by 3 averages the corners of a triangle. A degenerate triangle or a zero
            // normal adds nothing, yet still counts in the final division, so it pulls the mean
            // towards 0.
            if (length > 0 && ml > 0) sum += (face[0] * m[0] + face[1] * m[1] + face[2] * m[2]) / (length * ml) / 3;
        }
    }
    free(p);
    free(n);
    modelInstanceRelease(instance);
    modelRelease(asset);
    return floats > 0 ? sum / (floats / 9) : -2;
}

/* Zero options draw an MD2 right: its normals point out of the model, as
 * with MODEL_MD2_NORMALS_OUTWARD (the 1 that callers set before 1.2), and
 * only MODEL_MD2_NORMALS_AS_STORED gives the mirrored ones. */
static void md2NormalsPointOut(const unsigned char* bytes, size_t size, const char* file) {
    const double zero = meanCornerCosine(bytes, size, 0);
    const double one = meanCornerCosine(bytes, size, MODEL_MD2_NORMALS_OUTWARD);
    const double stored = meanCornerCosine(bytes, size, MODEL_MD2_NORMALS_AS_STORED);
    printf("runtime_test: %s: mean cosine of corner and face normals %.3f (zero options), %.3f (as stored)\n", file,
           zero, stored);
    // The exact comparison holds because both settings must lead to the same arithmetic, not just
    // to similar normals.
    check(zero > 0.6 && zero == one, file, "zero options give outward normals, as 1 does");
    check(stored < 0.3, file, "normals as stored are mirrored");
}

/* Each fault its own code, and every code a name. */
static void faultCodes(ModelAsset* asset, const char* file) {
    ModelInstance* instance = modelInstanceCreate(asset);
    const float last = modelLastFrame(asset);
    const float nan = (float)NAN;
    float m[16];
    int32_t r;
    const char* names[11];
    check(modelInstanceSetFrame(NULL, 0) == MODEL_ERROR_NULL && modelInstanceFill(NULL) == MODEL_ERROR_NULL &&
              modelInstanceBounds(instance, NULL) == MODEL_ERROR_NULL &&
              modelTexCoords(asset, 0, NULL, 0) == MODEL_ERROR_NULL,
          file, "a null pointer is MODEL_ERROR_NULL");
    // This query returns a frame and no code, so -1, which is not a valid frame, stands for the
    // null instance.
    check(modelInstanceFrame(NULL) == -1.0f, file, "a null instance shows no frame");
    // Values that are not finite, and negative durations or time steps, are told apart from finite
    // frames that merely lie outside the animation, which the next check covers.
    check(modelInstanceCrossFade(instance, 0, last, 1, NAN) == MODEL_ERROR_VALUE &&
              modelInstanceCrossFade(instance, 0, last, 1, -1) == MODEL_ERROR_VALUE &&
              modelInstanceSetFrame(instance, nan) == MODEL_ERROR_VALUE &&
              modelInstanceSetTime(instance, INFINITY) == MODEL_ERROR_VALUE &&
              modelInstanceUpdate(instance, -0.5) == MODEL_ERROR_VALUE &&
              modelInstanceSetSpeed(instance, nan) == MODEL_ERROR_VALUE &&
              modelInstancePlay(instance, nan, last, 0) == MODEL_ERROR_VALUE,
          file, "a time, frame or speed that is not a finite number is MODEL_ERROR_VALUE");
    // The second call plays backwards, from 10 to 5 when the last frame is 10. For a still model
    // both ends are 0, which is a valid range of one frame, hence the two expected codes.
    check(modelInstancePlay(instance, 0, last + 1, 1) == MODEL_ERROR_RANGE &&
              modelInstancePlay(instance, last, 0.5f * last, 1) == (last > 0 ? MODEL_ERROR_RANGE : MODEL_OK) &&
              modelInstanceCrossFade(instance, -1, last, 1, 0.25) == MODEL_ERROR_RANGE &&
              modelInstanceSetFrame(instance, -0.5f) == MODEL_ERROR_RANGE,
          file, "a range outside the animation is MODEL_ERROR_RANGE");
    r = modelBindTransform(asset, 0, m);
    // Index 0 is a bad argument for an MS3D model without joints, while MD2 reports the whole
    // query as unsupported.
    check(modelFormat(asset) == MODEL_FORMAT_MD2
              ? r == MODEL_ERROR_UNSUPPORTED && modelInstanceJointTransform(instance, 0, m) == r
              : r == (modelJointCount(asset) > 0 ? MODEL_OK : MODEL_ERROR_ARGUMENT),
          file, "MD2 joints are unsupported, asked of the asset or of an instance");
    // The codes run from 0 down to -10. Each name is compared with those before it, which covers
    // each pair once; the pointers are kept across calls, so the names must stay valid.
    for (r = 0; r < 11; ++r) {
        int32_t other;
        names[r] = modelResultName(-r);
        check(strcmp(names[r], "unknown result") != 0, file, "every code has a name");
        for (other = 0; other < r; ++other) check(strcmp(names[r], names[other]) != 0, file, "names differ");
    }
    // -11 and 1 are the nearest values outside that range on either side.
    check(strcmp(modelResultName(MODEL_ERROR_RANGE), "frame out of range") == 0 &&
              strcmp(modelResultName(-11), "unknown result") == 0 && strcmp(modelResultName(1), "unknown result") == 0,
          file, "result names");
    modelInstanceRelease(instance);
}

/* Options a field cannot hold refuse the load, naming why. */
static void refusedOptions(const unsigned char* bytes, size_t size, const char* file) {
    ModelLoadOptions options;
    ModelLoadResult result;
    int i;
    for (i = 0; i < 6; ++i) {
        // Cleared on each pass, so exactly one field is out of range and the refusal can have no
        // other cause.
        memset(&options, 0, sizeof options);
        switch (i) {
            case 0: options.format = 7; break;
            case 1: options.format = -1; break;
            case 2: options.framesPerSecond = (float)NAN; break;
            case 3: options.framesPerSecond = -5; break;
            case 4: options.framesPerSecond = (float)INFINITY; break;
            default: options.md2FitWidth = (float)NAN; break;
        }
        // Section 0 means that no part of the file is blamed: the bytes are good and the options
        // are at fault.
        check(modelLoad(bytes, size, &options, &result) == NULL && result.status == MODEL_LOAD_BAD_OPTION &&
                  strcmp(result.statusName, "bad option") == 0 && result.section == 0,
              file, "a field out of its range refuses the load");
    }
}

/* The asset's caller releases it twice while an instance holds it: the
 * second release drops nothing, the instance goes on (and frees the asset). */
static void releasedTwice(const unsigned char* bytes, size_t size, const char* file) {
    ModelAsset* asset = modelLoad(bytes, size, NULL, NULL);
    ModelInstance* instance = modelInstanceCreate(asset);
    ModelInstance* other = modelInstanceCreate(asset);
    float box[6];
    modelRelease(asset);
    modelRelease(asset);
    // If the second release had dropped a hold, this one would drop the last, and the checks below
    // would use a freed asset. Two instances are needed to bring that out.
    modelInstanceRelease(other);
    // The fill returns 0 because nothing is bound; the bounds still come from the asset's data.
    check(modelInstanceSetFrame(instance, modelLastFrame(modelInstanceAsset(instance))) == MODEL_OK &&
              modelInstanceFill(instance) == 0 && modelInstanceBounds(instance, box) == MODEL_OK,
          file, "an asset released twice stays its instances'");
    modelInstanceRelease(instance);
}

/* Every bound stream is written by a fill that says it wrote: what needs the
 * positions of its group cannot be bound without them, and goes with them;
 * a fill with nothing bound says it wrote nothing. */
static void boundStreamsAreWritten(ModelAsset* asset, const char* file) {
    ModelInstance* instance = modelInstanceCreate(asset);
    const int32_t floats = modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS);
    float* p = (float*)calloc((size_t)floats, sizeof(float));
    float* n = (float*)malloc(sizeof(float) * (size_t)floats);
    const int md2 = modelFormat(asset) == MODEL_FORMAT_MD2;
    // Serves first as a count of changed floats and later as a true or false flag.
    int32_t i, written = 0;
    for (i = 0; i < floats; ++i) n[i] = -7.0f;
    check(modelInstanceBind(instance, 0, MODEL_STREAM_NORMALS, n, (size_t)floats) == MODEL_ERROR_NOT_BOUND &&
              modelInstanceBind(instance, 0, MODEL_STREAM_SHADOW_POSITIONS, n, (size_t)floats) == MODEL_ERROR_NOT_BOUND,
          file, "normals and shadow positions need the positions bound");
    // The frame may have changed, but with no array bound there is nowhere to write, so the result
    // is 0 and not an error.
    check(modelInstanceSetFrame(instance, 0.5f * modelLastFrame(asset)) == MODEL_OK && modelInstanceFill(instance) == 0,
          file, "a fill with nothing bound writes nothing and says so");
    check(modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, p, (size_t)floats) == MODEL_OK &&
              modelInstanceBind(instance, 0, MODEL_STREAM_NORMALS, n, (size_t)floats) == MODEL_OK,
          file, "normals bind after the positions");
    if (md2)
        check(modelInstanceBind(instance, 0, MODEL_STREAM_BACK_NORMALS, n, (size_t)floats) == MODEL_OK, file,
              "back normals bind after the normals");
    check(modelInstanceFill(instance) == 1, file, "the fill writes");
    for (i = 0; i < floats; ++i) written += n[i] != -7.0f;
    // No component of a unit normal is -7, so a float that still holds it was not written. With
    // 900 floats, at least 451 must have changed.
    check(written > floats / 2, file, "the bound normals are written");
    /* Unbinding the positions unbinds the normals (and back normals): the
     * next fill writes nothing. */
    for (i = 0; i < floats; ++i) n[i] = -7.0f;
    // A null array with capacity 0 unbinds the stream. On an animated model the move to frame 0
    // makes a fill due, so a result of 0 shows that the bindings are gone.
    check(modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, NULL, 0) == MODEL_OK &&
              modelInstanceSetFrame(instance, 0) == MODEL_OK && modelInstanceFill(instance) == 0,
          file, "without positions nothing is written");
    // Starts from the count above, so it fails as well when that fill wrote nothing; otherwise it
    // stays true while each float still holds the mark.
    for (i = 0; i < floats; ++i) written = written && n[i] == -7.0f;
    check(written, file, "normals unbound with their positions are not written");
    if (md2)
        check(modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, p, (size_t)floats) == MODEL_OK &&
                  modelInstanceBind(instance, 0, MODEL_STREAM_BACK_NORMALS, n, (size_t)floats) == MODEL_ERROR_NOT_BOUND,
              file, "back normals need the normals bound");
    free(p);
    free(n);
    modelInstanceRelease(instance);
}

// Runs the whole set of tests on one file. A file that is not required may be missing, which is
// printed and not counted as a failure.
static void runFile(const char* dir, const char* name, int32_t format, int required) {
    char path[4096];
    size_t size;
    unsigned char* bytes;
    ModelLoadOptions options;
    ModelLoadResult result;
    ModelAsset* asset;
    snprintf(path, sizeof path, "%s/%s", dir, name);
    bytes = readFile(path, &size);
    if (bytes == NULL) {
        if (required)
            check(0, path, "reading the file");
        else
            printf("runtime_test: skipped, missing %s\n", path);
        return;
    }
    // The asset is loaded with the optional streams asked for, as capacities and
    // boundStreamsAreWritten bind or measure more than positions.
    memset(&options, 0, sizeof options);
    options.normals = 1;
    options.shadows = 1;
    options.md2BackNormals = 1;
    asset = modelLoad(bytes, size, &options, &result);
    check(asset != NULL && result.status == MODEL_LOAD_OK && result.section == 0, path, "load");
    if (asset != NULL) {
        queries(asset, format, path);
        capacities(asset, path);
        faultCodes(asset, path);
        boundStreamsAreWritten(asset, path);
        // The tests below load from bytes themselves, so the shared asset can go now while the
        // bytes must stay until the end.
        modelRelease(asset);
    }
    refusedOptions(bytes, size, path);
    releasedTwice(bytes, size, path);
    if (format == MODEL_FORMAT_MD2) md2NormalsPointOut(bytes, size, path);
    instancesAgree(bytes, size, &options, path);
    // A second pass without normals and shadows compares the outputs again under another set of
    // streams; md2BackNormals stays set from above.
    options.normals = 0;
    options.shadows = 0;
    instancesAgree(bytes, size, &options, path);
    free(bytes);
}

// Returns 2 for wrong usage and 1 for failed checks, so a caller can tell the two apart.
int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: runtime_test SAMPLES_DIR [SHARED_MODELS_DIR [SYSTEM_MODELS_DIR]]\n");
        return 2;
    }
    refusals();
    // The samples are required, so a wrong directory fails the run; the files from the optional
    // directories below may be absent.
    runFile(argv[1], "robot.ms3d", MODEL_FORMAT_MS3D, 1);
    runFile(argv[1], "fish.md2", MODEL_FORMAT_MD2, 1);
    if (argc > 2) {
        runFile(argv[2], "ms3d/ninja.ms3d", MODEL_FORMAT_MS3D, 0);
        runFile(argv[2], "ms3d/Woman4.ms3d", MODEL_FORMAT_MS3D, 0);
    }
    if (argc > 3) {
        runFile(argv[3], "MD2/faerie.md2", MODEL_FORMAT_MD2, 0);
        runFile(argv[3], "MS3D/Wuson.ms3d", MODEL_FORMAT_MS3D, 0);
    }
    if (failures == 0) printf("runtime_test: every check holds\n");
    return failures == 0 ? 0 : 1;
}
