// SPDX-License-Identifier: Apache-2.0
/* A C99 program that drives loaded models and their instances through the
 * public header model_runtime.h alone, on real files: the project's samples
 * and, when the shared model folder is there, its skeletal models (a missing
 * one is named and skipped). Returns 0 when every check holds.
 *
 * usage: runtime_test SAMPLES_DIR [SHARED_MODELS_DIR [SYSTEM_MODELS_DIR]] */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "model_runtime.h"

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
    float* streams[64][MODEL_STREAM_COUNT];
    int32_t floats[64][MODEL_STREAM_COUNT];
    int32_t groups;
} Output;

static void bindAll(ModelInstance* instance, Output* out, const char* file) {
    const ModelAsset* asset = modelInstanceAsset(instance);
    int32_t g, s;
    memset(out, 0, sizeof *out);
    out->groups = modelGroupCount(asset) < 64 ? modelGroupCount(asset) : 64;
    for (g = 0; g < out->groups; ++g) {
        for (s = 0; s < MODEL_STREAM_COUNT; ++s) {
            const int32_t floats = modelStreamFloats(asset, g, s);
            if (floats < 0) {
                check(floats == MODEL_ERROR_UNSUPPORTED, file, "an absent stream is unsupported");
                check(modelInstanceBind(instance, g, s, (float*)out, 1u << 20) == MODEL_ERROR_UNSUPPORTED, file,
                      "binding an absent stream is refused");
                continue;
            }
            out->floats[g][s] = floats;
            out->streams[g][s] = (float*)calloc((size_t)floats + 1, sizeof(float));
            check(modelInstanceBind(instance, g, s, out->streams[g][s], (size_t)floats) == MODEL_OK, file, "bind");
        }
    }
}

static void freeAll(Output* out) {
    int32_t g, s;
    for (g = 0; g < out->groups; ++g)
        for (s = 0; s < MODEL_STREAM_COUNT; ++s) free(out->streams[g][s]);
}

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
    frames[0] = modelLastFrame(shared) * 0.25f;
    frames[1] = modelLastFrame(shared) * 0.75f + 0.5f;
    if (frames[1] > modelLastFrame(shared)) frames[1] = modelLastFrame(shared);
    a = modelInstanceCreate(shared);
    b = modelInstanceCreate(shared);
    bindAll(a, &out[0], file);
    bindAll(b, &out[1], file);
    check(modelInstanceSetFrame(a, frames[0]) == MODEL_OK && modelInstanceSetFrame(b, frames[1]) == MODEL_OK, file,
          "set frame");
    check(modelInstanceFill(a) == 1 && modelInstanceFill(b) == 1, file, "a posed instance fills");
    check(modelInstanceFill(a) == 0, file, "an unchanged instance does not fill again");
    check(modelInstanceSetFrame(a, frames[0]) == MODEL_OK && modelInstanceUpdate(a, 0.5) == MODEL_OK &&
              modelInstanceFill(a) == 0,
          file, "the frame it shows, or an update without a clip, changes nothing");
    for (i = 0; i < 2; ++i) {
        ModelInstance* lone;
        alone[i] = modelLoad(bytes, size, options, NULL);
        lone = modelInstanceCreate(alone[i]);
        modelRelease(alone[i]); /* the instance keeps it */
        bindAll(lone, &out[2 + i], file);
        modelInstanceSetFrame(lone, frames[i]);
        modelInstanceFill(lone);
        check(sameOutput(&out[i], &out[2 + i]), file, "an instance equals a separately loaded model at its frame");
        modelInstanceBounds(i == 0 ? a : b, boxA);
        modelInstanceBounds(lone, boxB);
        check(memcmp(boxA, boxB, sizeof boxA) == 0, file, "bounds equal a separately loaded model's");
        modelInstanceRelease(lone);
    }
    /* The asset first, its instances after. */
    modelRelease(shared);
    modelInstanceSetFrame(a, frames[1]);
    modelInstanceFill(a);
    check(sameOutput(&out[0], &out[1]), file, "an instance set to another's frame gives its output");
    modelInstanceRelease(a);
    modelInstanceRelease(b);
    for (i = 0; i < 4; ++i) freeAll(&out[i]);
}

/* Arrays one float too small are refused and stay untouched. */
static void capacities(ModelAsset* asset, const char* file) {
    ModelInstance* instance = modelInstanceCreate(asset);
    const int32_t floats = modelStreamFloats(asset, 0, MODEL_STREAM_POSITIONS);
    const int32_t joints = modelJointCount(asset);
    float* small;
    int32_t i, untouched = 1;
    if (floats <= 0) {
        modelInstanceRelease(instance);
        return;
    }
    small = (float*)malloc(sizeof(float) * (size_t)(floats + 12 * joints + 16));
    for (i = 0; i < floats + 12 * joints + 16; ++i) small[i] = -7.0f;
    check(modelInstanceBind(instance, 0, MODEL_STREAM_POSITIONS, small, (size_t)floats - 1) == MODEL_ERROR_CAPACITY,
          file, "a bind one float short is refused");
    check(modelTexCoords(asset, 0, small, (size_t)modelStreamFloats(asset, 0, MODEL_STREAM_TEXCOORDS) - 1) ==
              MODEL_ERROR_CAPACITY,
          file, "texture coordinates one float short are refused");
    modelInstanceFill(instance);
    if (joints > 0)
        check(modelInstanceSkinPalette(instance, small, 12 * (size_t)joints - 1) == MODEL_ERROR_CAPACITY, file,
              "a palette one float short is refused");
    for (i = 0; i < floats + 12 * joints + 16; ++i) untouched = untouched && small[i] == -7.0f;
    check(untouched, file, "refused arrays are not written");
    check(modelInstanceBind(instance, modelGroupCount(asset), MODEL_STREAM_POSITIONS, small, 1u << 20) ==
              MODEL_ERROR_ARGUMENT,
          file, "a group out of range is refused");
    check(modelInstanceSetFrame(instance, modelLastFrame(asset) + 1.0f) == MODEL_ERROR_ARGUMENT, file,
          "a frame past the last is refused");
    free(small);
    modelInstanceRelease(instance);
}

static void queries(ModelAsset* asset, int32_t format, const char* file) {
    float m[16];
    int32_t j, g, clips = modelClipCount(asset);
    check(modelFormat(asset) == format, file, "format told from the bytes");
    check(modelGroupCount(asset) >= 1, file, "groups");
    for (g = 0; g < modelGroupCount(asset); ++g) check(modelTextureName(asset, g) != NULL, file, "texture name");
    check(modelTextureName(asset, -1) == NULL && modelTriangleCount(asset, -1) == -1, file, "group -1");
    for (j = 0; j < modelJointCount(asset); ++j) {
        check(modelJointIndex(asset, modelJointName(asset, j)) <= j, file, "joint index by name");
        check(modelJointParent(asset, j) >= -1 && modelJointParent(asset, j) < j + 100000, file, "joint parent");
        check(modelBindTransform(asset, j, m) == MODEL_OK && m[15] == 1.0f, file, "bind transform");
    }
    check(modelJointName(asset, modelJointCount(asset)) == NULL && modelJointParent(asset, -1) == -2, file,
          "joints out of range");
    for (j = 0; j < clips; ++j) {
        ModelClip clip;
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
    check(modelLoad(NULL, 0, NULL, &result) == NULL && result.status == MODEL_LOAD_TOO_SHORT, "-", "no bytes");
    check(modelLoad(NULL, 10, NULL, &result) == NULL && result.status == MODEL_LOAD_NULL_ARGUMENT, "-", "null data");
    check(modelLoad(md2Header, sizeof md2Header, NULL, &result) == NULL && result.status == MODEL_LOAD_TOO_SHORT &&
              strcmp(result.sectionName, "header") == 0,
          "-", "a cut MD2 header");
    options.format = MODEL_FORMAT_MD2;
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
    memset(&options, 0, sizeof options);
    options.normals = 1;
    options.shadows = 1;
    options.md2BackNormals = 1;
    asset = modelLoad(bytes, size, &options, &result);
    check(asset != NULL && result.status == MODEL_LOAD_OK && result.section == 0, path, "load");
    if (asset != NULL) {
        queries(asset, format, path);
        capacities(asset, path);
        modelRelease(asset);
    }
    instancesAgree(bytes, size, &options, path);
    options.normals = 0;
    options.shadows = 0;
    instancesAgree(bytes, size, &options, path);
    free(bytes);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: runtime_test SAMPLES_DIR [SHARED_MODELS_DIR [SYSTEM_MODELS_DIR]]\n");
        return 2;
    }
    refusals();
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
