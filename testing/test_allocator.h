// SPDX-License-Identifier: Apache-2.0
// An allocator for the C API (ModelAllocator) and the record loaders that
// tests hand in to see every allocation: it counts them, fails every one
// after the first `failAfter`, counts the blocks not given back, and can
// keep given-back blocks (overwritten) until it goes, so that a test may
// call through a released handle without touching memory the process freed.
//
//   TestAllocator memory;
//   memory.failAfter = 3;                       // the fourth allocation fails
//   ModelAsset* a = modelLoadWith(bytes, size, nullptr, memory.get(), &result);
#ifndef MODEL_TESTING_TEST_ALLOCATOR_H
#define MODEL_TESTING_TEST_ALLOCATOR_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "model_runtime.h"

class TestAllocator {
public:
    // Allocations that succeed before every later one fails; negative: none fails.
    int64_t failAfter = -1;
    // Given-back blocks stay allocated (filled with 0xdd) until the allocator goes.
    bool keepReleased = false;

    TestAllocator() : allocator_{&TestAllocator::allocate, &TestAllocator::release, this} {}
    // Blocks never given back stay allocated: a leak checker sees them.
    ~TestAllocator() {
        for (void* block : kept_) std::free(block);
    }
    TestAllocator(const TestAllocator&) = delete;
    TestAllocator& operator=(const TestAllocator&) = delete;

    const ModelAllocator* get() const { return &allocator_; }
    // Successful allocations so far, and blocks not given back.
    int64_t allocations() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return allocations_;
    }
    int64_t live() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int64_t>(blocks_.size());
    }

private:
    static void* allocate(void* user, size_t size) {
        TestAllocator* self = static_cast<TestAllocator*>(user);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (self->failAfter >= 0 && self->allocations_ >= self->failAfter) return nullptr;
        void* block = std::aligned_alloc(16, (size + 15) & ~size_t{15});
        if (block == nullptr) return nullptr;
        ++self->allocations_;
        self->blocks_[block] = size;
        return block;
    }
    static void release(void* user, void* block) {
        TestAllocator* self = static_cast<TestAllocator*>(user);
        std::lock_guard<std::mutex> lock(self->mutex_);
        auto found = self->blocks_.find(block);
        if (found == self->blocks_.end()) std::abort();  // not ours, or given back twice
        if (self->keepReleased) {
            std::memset(block, 0xdd, found->second);
            self->kept_.push_back(block);
        } else {
            std::free(block);
        }
        self->blocks_.erase(found);
    }

    ModelAllocator allocator_;
    mutable std::mutex mutex_;
    int64_t allocations_ = 0;
    std::unordered_map<void*, size_t> blocks_;
    std::vector<void*> kept_;
};

#endif
