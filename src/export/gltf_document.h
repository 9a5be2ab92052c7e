// SPDX-License-Identifier: Apache-2.0
// The glTF document being built: the binary buffer with its views and
// accessors, and the JSON of every other top-level array, element by
// element, in the order they are added (which is their index). The format
// writers (ms3d_export.cpp, md2_export.cpp) add to it; gltf_container.cpp
// puts it together as GLB or as JSON + .bin.
#ifndef MODEL_EXPORT_GLTF_DOCUMENT_H
#define MODEL_EXPORT_GLTF_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
    kGltfByte = 5120,
    kGltfUnsignedByte = 5121,
    kGltfShort = 5122,
    kGltfUnsignedShort = 5123,
    kGltfUnsignedInt = 5125,
    kGltfFloat = 5126,
    kGltfArrayBuffer = 34962,
    kGltfElementArrayBuffer = 34963
};

struct GltfImage {
    std::vector<uint8_t> bytes;
    std::string mimeType;
};

struct GltfDocument {
    std::vector<uint8_t> bin;
    std::vector<std::string> bufferViews, accessors, nodes, meshes, materials, textures, skins, animations;
    std::vector<GltfImage> images;
    std::vector<int32_t> sceneNodes;
    std::vector<std::string> extensionsUsed, extensionsRequired;
    bool notFinite = false;  // a float accessor was given a NaN or an infinity

    // A view of size bytes copied to the end of the buffer (4-byte aligned);
    // stride 0 for none, target 0 for none. Its index.
    int32_t addView(const void* data, size_t size, int32_t stride, int32_t target);
    // count floats of `components` each, in a view of their own, with their
    // per-component min and max when minMax is set. Its index.
    int32_t addFloatAccessor(const float* data, int32_t count, int32_t components, int32_t target, bool minMax);
    // An accessor over a view already added; `extra` (JSON members, without
    // braces, may be empty) is appended inside the accessor object.
    int32_t addAccessor(int32_t view, int32_t componentType, int32_t count, const char* type, bool normalized,
                        const std::string& extra);
    // count floats of `components` each, all zero but those at `indices`
    // (ascending element indices) whose values are given, as a sparse
    // accessor without a view. Its index.
    int32_t addSparseFloats(int32_t count, int32_t components, const std::vector<uint32_t>& indices,
                            const std::vector<float>& values);
    int32_t addImage(const void* data, size_t size, const char* mimeType);  // its index; equal bytes share one
    void use(const char* extension, bool required);
};

// "VEC3" and the like for a component count.
const char* gltfTypeName(int32_t components);

#endif
