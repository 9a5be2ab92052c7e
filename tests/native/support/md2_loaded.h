// SPDX-License-Identifier: Apache-2.0
// Test-side helper: loads MD2 bytes with the core loader from an exactly sized
// heap copy (so a read past the end leaves the allocation) and releases the
// record when it goes out of scope.
//
//   md2t::Loaded l(md2w::write(model), md2t::options(/*compressed=*/false));
//   ASSERT_EQ(l.status, MODEL_LOAD_OK);
//   l.model->currentFrame = 1.5f;
#ifndef MODEL_TESTS_SUPPORT_MD2_LOADED_H
#define MODEL_TESTS_SUPPORT_MD2_LOADED_H

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "md2/loader.h"
#include "md2/md2_model.h"

namespace md2t {

inline Md2LoadOptions options(bool compressed = true, bool reverseNormal = false, bool enableShadow = false,
                              int regionFrame = 0) {
    Md2LoadOptions o;
    o.compressed = compressed;
    o.reverseNormal = reverseNormal;
    o.enableShadow = enableShadow;
    o.regionFrame = regionFrame;
    return o;
}

// The record and its arrays from o.allocator (null: malloc; an allocator
// gives the record first).
struct Loaded {
    Md2Model* model = nullptr;
    ModelLoadStatus status = MODEL_LOAD_OK;
    const ModelAllocator* from = nullptr;
    Loaded(const std::vector<uint8_t>& bytes, const Md2LoadOptions& o) : from(o.allocator) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
        if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
        model = from != nullptr ? md2NewModel(from) : static_cast<Md2Model*>(std::calloc(1, sizeof(Md2Model)));
        status = md2LoadModelData(model, bytes.empty() ? nullptr : copy.get(), static_cast<int32_t>(bytes.size()), &o);
    }
    ~Loaded() { md2ReleaseModelData(model, from); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

}  // namespace md2t

#endif
