// SPDX-License-Identifier: Apache-2.0
/* A C99 program that exports the samples as glTF through model_export.h and
 * model_runtime.h alone, from the shared library: both containers, and the
 * result of a refused export. Returns 0 when every check holds. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "model_export.h"

// Loads the two samples from the directory in argv[1] and exports each three times through one
// options struct, changing fields between the calls and freeing the result after each. A failed
// check is counted here instead of ending the run, so one run reports all the broken ones; main
// returns 2 when the directory argument is missing.
static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "export_test: %s failed\n", what);
        ++failures;
    }
}

static ModelAsset* load(const char* dir, const char* name) {
    char path[4096];
    FILE* f;
    long size;
    unsigned char* bytes;
    ModelAsset* asset;
    snprintf(path, sizeof path, "%s/%s", dir, name);
    f = fopen(path, "rb");
    if (f == NULL) return NULL;
    fseek(f, 0, SEEK_END);
    size = ftell(f);
    fseek(f, 0, SEEK_SET);
    bytes = (unsigned char*)malloc((size_t)size);
    // A failed allocation or a short read turns into size 0, so modelLoad refuses an empty input
    // instead of parsing half-filled bytes.
    if (bytes == NULL || fread(bytes, 1, (size_t)size, f) != (size_t)size) size = 0;
    fclose(f);
    asset = modelLoad(bytes, (size_t)size, NULL, NULL);
    free(bytes);
    return asset;
}

int main(int argc, char** argv) {
    const char* names[2] = {"robot.ms3d", "fish.md2"};
    int i;
    if (argc < 2) return 2;
    for (i = 0; i < 2; ++i) {
        ModelAsset* asset = load(argv[1], names[i]);
        ModelExportOptions options;
        ModelExportResult result;
        check(asset != NULL, names[i]);
        if (asset == NULL) continue;
        memset(&options, 0, sizeof options);
        check(modelExport(asset, &options, &result) == MODEL_OK, "glb export");
        check(result.fileCount == 1 && result.files[0].size > 12 && memcmp(result.files[0].data, "glTF", 4) == 0,
              "one glb file");
        // The bound scales with the model: at modelSize 50 the deviation may reach 0.05.
        check(result.worstDeviation <= 1e-3 * result.modelSize, "deviation within the bound");
        modelExportFree(&result);
        check(result.files == NULL && result.fileCount == 0, "freed result zeroed");

        options.container = MODEL_EXPORT_GLTF;
        options.baseName = "sample";
        check(modelExport(asset, &options, &result) == MODEL_OK, "gltf export");
        // The count is tested first because files[1] exists only from two files on; its name is
        // baseName plus ".bin".
        check(
            result.fileCount >= 2 && result.files[0].data[0] == '{' && strcmp(result.files[1].name, "sample.bin") == 0,
            "json and bin");
        modelExportFree(&result);

        options.container = 9;
        // A refusal still fills the result: no files, but a message, and it goes through
        // modelExportFree like the others.
        check(modelExport(asset, &options, &result) == MODEL_EXPORT_ERROR_ARGUMENT && result.fileCount == 0 &&
                  result.message[0] != '\0',
              "refused container");
        modelExportFree(&result);
        modelRelease(asset);
    }
    return failures == 0 ? 0 : 1;
}
