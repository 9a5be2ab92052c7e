// SPDX-License-Identifier: Apache-2.0
#include "export/gltf_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "export/json_writer.h"

// Appends binary data to one buffer, with the JSON that describes it, and returns the array index
// by which other elements refer to each piece. Float data is checked and handed to addView, which
// copies it into bin; the view's index then goes to addAccessor, which writes the object naming
// it. Views and accessors are kept as finished JSON text, so their indices hold only while the
// arrays grow at the end. A NaN or an infinity stops nothing here: it sets notFinite, which the
// caller has to look at.
const char* gltfTypeName(int32_t components) {
    switch (components) {
        case 1: return "SCALAR";
        case 2: return "VEC2";
        case 3: return "VEC3";
        case 4: return "VEC4";
        default: return "MAT4";
    }
}

// The padding goes in before the data, so every view starts at a multiple of 4: with 10 bytes in
// the buffer, 2 zeros are added and the offset is 12. byteLength leaves the padding out.
int32_t GltfDocument::addView(const void* data, size_t size, int32_t stride, int32_t target) {
    while (bin.size() % 4 != 0) bin.push_back(0);
    size_t offset = bin.size();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    bin.insert(bin.end(), bytes, bytes + size);
    JsonWriter w;
    w.beginObject().key("buffer").value(0).key("byteOffset").value(static_cast<int64_t>(offset));
    w.key("byteLength").value(static_cast<int64_t>(size));
    if (stride != 0) w.key("byteStride").value(stride);
    if (target != 0) w.key("target").value(target);
    w.endObject();
    bufferViews.push_back(w.text());
    return static_cast<int32_t>(bufferViews.size() - 1);
}

int32_t GltfDocument::addAccessor(int32_t view, int32_t componentType, int32_t count, const char* type, bool normalized,
                                  const std::string& extra) {
    JsonWriter w;
    w.beginObject();
    // Without a bufferView, glTF reads the accessor as zeros, with any sparse values laid over
    // them.
    if (view >= 0) w.key("bufferView").value(view);
    w.key("componentType").value(componentType);
    if (normalized) w.key("normalized").value(true);
    w.key("count").value(count).key("type").value(type);
    // The object is still open here, so extra can be spliced in before the brace is closed by
    // hand.
    std::string json = w.text();
    if (!extra.empty()) json += "," + extra;
    json += "}";
    accessors.push_back(json);
    return static_cast<int32_t>(accessors.size() - 1);
}

int32_t GltfDocument::addFloatAccessor(const float* data, int32_t count, int32_t components, int32_t target,
                                       bool minMax) {
    size_t n = static_cast<size_t>(count) * static_cast<size_t>(components);
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(data[i])) notFinite = true;
    int32_t view = addView(data, n * sizeof(float), 0, target);
    std::string extra;
    if (minMax && count > 0) {
        // Room for a MAT4, so components must not exceed 16.
        float lo[16], hi[16];
        for (int32_t c = 0; c < components; ++c) lo[c] = hi[c] = data[c];
        for (size_t i = 0; i < n; ++i) {
            int32_t c = static_cast<int32_t>(i % static_cast<size_t>(components));
            lo[c] = std::min(lo[c], data[i]);
            hi[c] = std::max(hi[c], data[i]);
        }
        JsonWriter w;
        w.beginObject().key("min").floats(lo, components).key("max").floats(hi, components).endObject();
        // Cuts off the outer braces, since addAccessor takes bare members.
        extra = w.text().substr(1, w.text().size() - 2);
    }
    return addAccessor(view, kGltfFloat, count, gltfTypeName(components), false, extra);
}

int32_t GltfDocument::addSparseFloats(int32_t count, int32_t components, const std::vector<uint32_t>& indices,
                                      const std::vector<float>& values) {
    for (float v : values)
        if (!std::isfinite(v)) notFinite = true;
    // glTF asks for a sparse count of at least 1, so with no indices the sparse object is left out
    // and the accessor is plain zeros.
    if (indices.empty()) return addAccessor(-1, kGltfFloat, count, gltfTypeName(components), false, "");
    int32_t indexView = addView(indices.data(), indices.size() * sizeof(uint32_t), 0, 0);
    int32_t valueView = addView(values.data(), values.size() * sizeof(float), 0, 0);
    JsonWriter w;
    w.beginObject().key("sparse").beginObject().key("count").value(static_cast<int64_t>(indices.size()));
    w.key("indices").beginObject().key("bufferView").value(indexView).key("componentType").value(kGltfUnsignedInt);
    w.endObject().key("values").beginObject().key("bufferView").value(valueView).endObject();
    w.endObject().endObject();
    return addAccessor(-1, kGltfFloat, count, gltfTypeName(components), false, w.text().substr(1, w.text().size() - 2));
}

int32_t GltfDocument::addImage(const void* data, size_t size, const char* mimeType) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The size is compared first, so memcmp reads no further than either image, and it is not
    // called for empty ones.
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].mimeType == mimeType && images[i].bytes.size() == size &&
            (size == 0 || std::memcmp(images[i].bytes.data(), bytes, size) == 0))
            return static_cast<int32_t>(i);
    images.push_back(GltfImage{std::vector<uint8_t>(bytes, bytes + size), mimeType});
    return static_cast<int32_t>(images.size() - 1);
}

// A required extension goes into both lists, as glTF wants everything required to be listed as
// used too.
void GltfDocument::use(const char* extension, bool required) {
    if (std::find(extensionsUsed.begin(), extensionsUsed.end(), extension) == extensionsUsed.end())
        extensionsUsed.push_back(extension);
    if (required &&
        std::find(extensionsRequired.begin(), extensionsRequired.end(), extension) == extensionsRequired.end())
        extensionsRequired.push_back(extension);
}
