/* SPDX-License-Identifier: Apache-2.0 */
/*
 * schedule_at: the library's side of the playback checks (mixer.mjs). Loads
 * a model through the C API and runs a schedule read from stdin, one command
 * a line:
 *   play FIRST LAST LOOP            modelInstancePlay
 *   fade FIRST LAST LOOP SECONDS    modelInstanceCrossFade
 *   layer N FIRST LAST LOOP         modelInstanceLayerPlay
 *   additive N                      modelInstanceLayerSetAdditive(N, 1)
 *   maskroot N JOINT NAME           modelInstanceLayerSetMaskRoot, by name
 *   update SECONDS                  modelInstanceUpdate, then the fill
 * After each update it writes the update's event count (int32), the kind of
 * each kept event (int32 each) and the fill's positions (9 floats per
 * triangle, groups in order), native byte order. First it writes one line:
 * the float count of a fill.
 * usage: schedule_at MODEL < schedule > results
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "model_runtime.h"

static unsigned char* readFile(const char* path, size_t* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    size_t capacity = 1 << 16, used = 0;
    unsigned char* data = malloc(capacity);
    for (size_t n; data && (n = fread(data + used, 1, capacity - used, f)) > 0;) {
        used += n;
        if (used == capacity) {
            unsigned char* more = realloc(data, capacity *= 2);
            if (!more) free(data);
            data = more;
        }
    }
    fclose(f);
    *size = used;
    return data;
}

/* Runs one command line; MODEL_OK or the failing call's result. */
static int32_t run(ModelInstance* instance, const char* line, const float* positions, size_t floats) {
    const ModelAsset* asset = modelInstanceAsset(instance);
    char word[16];
    float first, last;
    int32_t loop, layer, offset = 0;
    double seconds;
    if (sscanf(line, "%15s%n", word, &offset) != 1) return MODEL_OK;
    const char* rest = line + offset;
    if (strcmp(word, "play") == 0 && sscanf(rest, "%f %f %d", &first, &last, &loop) == 3)
        return modelInstancePlay(instance, first, last, loop);
    if (strcmp(word, "fade") == 0 && sscanf(rest, "%f %f %d %lf", &first, &last, &loop, &seconds) == 4)
        return modelInstanceCrossFade(instance, first, last, loop, seconds);
    if (strcmp(word, "layer") == 0 && sscanf(rest, "%d %f %f %d", &layer, &first, &last, &loop) == 4)
        return modelInstanceLayerPlay(instance, layer, first, last, loop);
    if (strcmp(word, "additive") == 0 && sscanf(rest, "%d", &layer) == 1)
        return modelInstanceLayerSetAdditive(instance, layer, 1);
    if (strcmp(word, "maskroot") == 0 && sscanf(rest, "%d %n", &layer, &offset) == 1) {
        char name[256];
        snprintf(name, sizeof name, "%s", rest + offset);
        name[strcspn(name, "\r\n")] = '\0';
        int32_t joint = modelJointIndex(asset, name);
        return joint < 0 ? MODEL_ERROR_ARGUMENT : modelInstanceLayerSetMaskRoot(instance, layer, joint);
    }
    if (strcmp(word, "update") == 0 && sscanf(rest, "%lf", &seconds) == 1) {
        int32_t status = modelInstanceUpdate(instance, seconds);
        if (status != MODEL_OK || modelInstanceFill(instance) < 0) return status != MODEL_OK ? status : -1;
        int32_t count = modelInstanceEventCount(instance);
        int32_t kept = count < MODEL_EVENT_CAPACITY ? count : MODEL_EVENT_CAPACITY;
        fwrite(&kept, sizeof kept, 1, stdout);
        for (int32_t e = 0; e < kept; ++e) {
            ModelEvent event;
            if (modelInstanceEvent(instance, e, &event) != MODEL_OK) return -1;
            fwrite(&event.kind, sizeof event.kind, 1, stdout);
        }
        return fwrite(positions, sizeof(float), floats, stdout) == floats ? MODEL_OK : -1;
    }
    return MODEL_ERROR_ARGUMENT;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: schedule_at MODEL < schedule > results\n");
        return 2;
    }
    size_t size = 0;
    unsigned char* data = readFile(argv[1], &size);
    if (!data) {
        fprintf(stderr, "schedule_at: cannot read %s\n", argv[1]);
        return 3;
    }
    ModelLoadResult why;
    ModelAsset* asset = modelLoad(data, size, NULL, &why);
    free(data);
    if (!asset) {
        fprintf(stderr, "schedule_at: %s: %s %s\n", argv[1], why.statusName, why.sectionName);
        return 3;
    }
    ModelInstance* instance = modelInstanceCreate(asset);
    int32_t groups = modelGroupCount(asset);
    size_t floats = 0;
    for (int32_t g = 0; g < groups; ++g) floats += (size_t)modelStreamFloats(asset, g, MODEL_STREAM_POSITIONS);
    float* positions = malloc((floats ? floats : 1) * sizeof(float));
    if (!instance || !positions) return 5;
    size_t at = 0;
    for (int32_t g = 0; g < groups; ++g) {
        int32_t n = modelStreamFloats(asset, g, MODEL_STREAM_POSITIONS);
        if (n > 0 && modelInstanceBind(instance, g, MODEL_STREAM_POSITIONS, positions + at, (size_t)n) != MODEL_OK)
            return 5;
        at += (size_t)(n > 0 ? n : 0);
    }
    printf("%zu\n", floats);
    fflush(stdout);
    char line[512];
    for (int number = 1; fgets(line, sizeof line, stdin); ++number) {
        int32_t status = run(instance, line, positions, floats);
        if (status != MODEL_OK) {
            fprintf(stderr, "schedule_at: %s: line %d (%s) failed: %d\n", argv[1], number, line, (int)status);
            return 4;
        }
    }
    free(positions);
    modelInstanceRelease(instance);
    modelRelease(asset);
    return 0;
}
