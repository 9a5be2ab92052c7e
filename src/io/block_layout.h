// SPDX-License-Identifier: Apache-2.0
// Arrays laid out one after another in one block, each at a 16-byte boundary
// (the four-lane values need it; the block itself comes from the allocator,
// aligned for any type), so that a record and all its arrays are one
// allocation, freed once.
//
// Either by offsets (add, then at(block, offset) once the block is made), or
// by addresses: the same take calls run twice, first on a layout without a
// block, which only counts the bytes (and hands out null), then on one over
// the block made with that size, which hands out the arrays.
#ifndef MODEL_IO_BLOCK_LAYOUT_H
#define MODEL_IO_BLOCK_LAYOUT_H

#include <cstdint>

class BlockLayout {
public:
    BlockLayout() = default;
    explicit BlockLayout(uint8_t* block) : block_(block) {}

    // The offset of the next array, of count elements.
    template <typename T>
    int64_t add(int64_t count) {
        const int64_t at = (size_ + 15) & ~int64_t{15};
        size_ = at + count * static_cast<int64_t>(sizeof(T));
        return at;
    }
    // The address of the next array in the block; null without a block.
    template <typename T>
    T* take(int64_t count) {
        const int64_t at = add<T>(count);
        return block_ != nullptr ? reinterpret_cast<T*>(block_ + at) : nullptr;
    }
    int64_t size() const { return size_; }

private:
    uint8_t* block_ = nullptr;
    int64_t size_ = 0;
};

template <typename T>
T at(uint8_t* block, int64_t offset) {
    return reinterpret_cast<T>(block + offset);
}

#endif
