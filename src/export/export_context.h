// SPDX-License-Identifier: Apache-2.0
// What the format writers of the glTF export share: the asset, the options,
// the document they add to, and what they report back.
#ifndef MODEL_EXPORT_EXPORT_CONTEXT_H
#define MODEL_EXPORT_EXPORT_CONTEXT_H

#include <cstdint>
#include <string>

#include "export/gltf_document.h"
#include "model_export.h"
#include "runtime/runtime.h"

struct ExportContext {
    const ModelAsset* asset;
    const ModelExportOptions* options;
    GltfDocument doc;
    int32_t status = MODEL_EXPORT_OK;
    std::string message;
    double worstDeviation = 0.0;
    double modelSize = 0.0;
};

// The image given for a group (the first entry naming it), or null.
const ModelExportImage* gltfImageForGroup(const ModelExportOptions* options, int32_t group);
// A texture of the document over that image (one sampler for all; equal
// images share one image); its index.
int32_t gltfAddTexture(GltfDocument* doc, const ModelExportImage* image);

void gltfWriteMs3d(ExportContext* context);
void gltfWriteMd2(ExportContext* context);

#endif
