// SPDX-License-Identifier: Apache-2.0
// The MD2 part of an instance: its frame, the fit-to-size fill of its bound
// streams and its shadow colours, in the steps of the Java layer's Md2Model
// fill.
#include <cstdlib>
#include <cstring>

#include "io/zeroed.h"
#include "md2/loader.h"
#include "runtime/runtime.h"

int32_t md2InstanceInit(ModelInstance* instance) {
    const ModelAsset* asset = instance->asset;
    Md2Model* record = allocZeroed<Md2Model>(1);
    instance->md2 = record;
    if (record == nullptr) return 0;
    const ModelLoadOptions& o = asset->options;
    Md2LoadOptions options;
    options.compressed = o.md2FloatVariant ? 0 : 1;
    options.reverseNormal = o.md2ReverseNormals ? 1 : 0;
    options.enableShadow = o.shadows ? 1 : 0;
    options.regionFrame = o.md2RegionFrame;
    return md2LoadModelData(record, asset->bytes, asset->size, &options) == MODEL_LOAD_OK ? 1 : 0;
}

void md2InstanceFree(ModelInstance* instance) {
    md2ReleaseModelData(instance->md2);
    instance->md2 = nullptr;
}

void md2InstancePose(ModelInstance* instance, float frame) { instance->md2->currentFrame = frame; }

void md2InstanceFill(ModelInstance* instance) {
    Md2Model* model = instance->md2;
    const ModelLoadOptions& o = instance->asset->options;
    Md2FitOptions options;
    options.enableNormal = o.normals ? 1 : 0;
    options.enableShadow = o.shadows ? 1 : 0;
    options.enableBack = o.normals && o.md2BackNormals ? 1 : 0;
    options.init = 1;
    const bool fit = o.md2FitWidth > 0.0f && o.md2FitHeight > 0.0f;
    options.width = fit ? o.md2FitWidth : 0.0f;
    options.height = fit ? o.md2FitHeight : 0.0f;
    options.scale = fit ? 1.0f : 0.0f;
    model->dirtFlag = 1;
    md2FillFitFrame(model, &options, bindingOf(instance, 0, MODEL_STREAM_POSITIONS).out,
                    bindingOf(instance, 0, MODEL_STREAM_NORMALS).out,
                    bindingOf(instance, 0, MODEL_STREAM_SHADOW_POSITIONS).out,
                    bindingOf(instance, 0, MODEL_STREAM_BACK_NORMALS).out);
    float* colors = bindingOf(instance, 0, MODEL_STREAM_SHADOW_COLORS).out;
    if (colors != nullptr) md2InstanceShadowColors(instance, colors);
}

void md2InstanceShadowColors(const ModelInstance* instance, float* out) {
    Md2Model* model = instance->md2;
    if (model->shadowHeight != instance->shadowHeight || model->shadowColorScale != instance->shadowColorScale ||
        model->shadowAlphaScale != instance->shadowAlphaScale) {
        model->shadowHeight = instance->shadowHeight;
        md2ApplyShadowParameters(model, instance->shadowColorScale, instance->shadowAlphaScale);
    }
    md2CopyShadowColors(model, out, static_cast<int64_t>(model->numTriangles) * 12);
}

void md2InstanceBounds(const ModelInstance* instance, float out[6]) {
    const Md2Model* model = instance->md2;
    const float box[6] = {model->boundsMin.x, model->boundsMin.y, model->boundsMin.z,
                          model->boundsMax.x, model->boundsMax.y, model->boundsMax.z};
    for (int i = 0; i < 6; ++i) out[i] = box[i];
}
