// SPDX-License-Identifier: Apache-2.0
// Test helper: loads MS3D bytes through ms3dLoadModelData() as the JNI glue does, from
// a heap copy of exactly the given size (so that a sanitizer or valgrind
// catches any read past the end), and frees the record at scope exit.
//
//   LoadedMs3d m(ms3dw::write(ms3dw::sampleModel()));
//   ASSERT_EQ(m.result, MODEL_LOAD_OK);
//   m->numGroups ...
#ifndef MODEL_TESTS_SUPPORT_MS3D_LOAD_H
#define MODEL_TESTS_SUPPORT_MS3D_LOAD_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/files.h"
#include "ms3d/loader.h"
#include "ms3d/queries.h"

struct LoadedMs3d {
    Ms3dModel* model = nullptr;
    ModelLoadStatus result = MODEL_LOAD_NULL_ARGUMENT;

    // length: the value Java passes (number of valid bytes); by default the
    // size of the bytes.
    // The record and its arrays from `from` (null: malloc; an allocator
    // gives the record first).
    explicit LoadedMs3d(const std::vector<uint8_t>& bytes, std::optional<int32_t> length = std::nullopt,
                        int enableShadow = 0, const ModelAllocator* from = nullptr)
        : from_(from) {
        const int32_t size = static_cast<int32_t>(bytes.size());
        const int32_t gate = length ? *length : size;
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size > 0 ? size : 1]);
        if (size > 0) std::memcpy(exact.get(), bytes.data(), bytes.size());
        model = from != nullptr ? ms3dNewModel(from) : static_cast<Ms3dModel*>(calloc(1, sizeof(Ms3dModel)));
        const Ms3dLoadOptions loadOptions = {gate, enableShadow, from};
        result = ms3dLoadModelData(model, exact.get(), size, &loadOptions);
    }
    ~LoadedMs3d() { ms3dReleaseModelData(model, from_); }
    LoadedMs3d(const LoadedMs3d&) = delete;
    LoadedMs3d& operator=(const LoadedMs3d&) = delete;

    Ms3dModel* operator->() const { return model; }
    bool ok() const { return result == MODEL_LOAD_OK; }

private:
    const ModelAllocator* from_;
};

#endif
