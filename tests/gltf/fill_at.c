/* SPDX-License-Identifier: Apache-2.0 */
/*
 * fill_at: the library's side of the glTF checks. Loads a model through the C
 * API and, for each line "ANIMATION SECONDS" read from stdin, poses an
 * instance as that glTF animation means it and writes the fill's positions
 * to stdout (9 floats per triangle, groups in order, native byte order):
 * "all" is modelInstanceSetTime(SECONDS); "@FIRST:LAST" the frames FIRST to
 * LAST, and any other name the asset's clip of that name, played looping from
 * the start and advanced by SECONDS in one update. First it writes one line: the format ("ms3d" or "md2") and the
 * float count of each request.
 * usage: fill_at MODEL < requests > positions
 */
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

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: fill_at MODEL < requests > positions\n");
        return 2;
    }
    size_t size = 0;
    unsigned char* data = readFile(argv[1], &size);
    if (!data) {
        fprintf(stderr, "fill_at: cannot read %s\n", argv[1]);
        return 3;
    }
    ModelLoadResult why;
    ModelAsset* asset = modelLoad(data, size, NULL, &why);
    free(data);
    if (!asset) {
        fprintf(stderr, "fill_at: %s: %s %s\n", argv[1], why.statusName, why.sectionName);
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
    printf("%s %zu\n", modelFormat(asset) == MODEL_FORMAT_MD2 ? "md2" : "ms3d", floats);
    fflush(stdout);
    char name[256];
    double seconds;
    while (scanf("%255s %lf", name, &seconds) == 2) {
        int32_t status;
        float first, last;
        if (strcmp(name, "all") == 0) {
            status = modelInstanceSetTime(instance, seconds);
        } else if (sscanf(name, "@%f:%f", &first, &last) == 2) {
            status = modelInstancePlay(instance, first, last, 1);
            if (status == MODEL_OK) status = modelInstanceUpdate(instance, seconds);
        } else {
            ModelClip clip;
            int32_t index = modelClipIndex(asset, name);
            if (index < 0 || modelClip(asset, index, &clip) != MODEL_OK) {
                fprintf(stderr, "fill_at: %s has no clip \"%s\"\n", argv[1], name);
                return 4;
            }
            status = modelInstancePlay(instance, clip.firstFrame, clip.lastFrame, 1);
            if (status == MODEL_OK) status = modelInstanceUpdate(instance, seconds);
        }
        if (status != MODEL_OK || modelInstanceFill(instance) < 0) {
            fprintf(stderr, "fill_at: %s: posing at %s %g failed\n", argv[1], name, seconds);
            return 4;
        }
        if (fwrite(positions, sizeof(float), floats, stdout) != floats) return 4;
    }
    free(positions);
    modelInstanceRelease(instance);
    modelRelease(asset);
    return 0;
}
