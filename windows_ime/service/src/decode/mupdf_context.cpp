// SPDX-License-Identifier: Apache-2.0
#include "decode/mupdf_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavn::decode {
namespace {

// Each block carries its size in front, so free and realloc know what to take off the count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

struct MemoryCount {
  std::size_t in_use = 0;
  std::size_t peak = 0;
  std::size_t cap = kMupdfMemoryCap;
};

// Built on first use, so the allocator functions find it ready whenever MuPDF first calls them. No
// lock guards it, which holds only while a single thread uses MuPDF.
MemoryCount& memory_count() {
  static MemoryCount count;
  return count;
}

// The block must be a pointer that stamp returned, never null: the size is read from the kHeader
// bytes in front of it.
std::size_t block_size(void* block) {
  std::size_t size = 0;
  std::memcpy(&size, static_cast<char*>(block) - kHeader, sizeof size);
  return size;
}

// Stepping forward by exactly alignof(std::max_align_t) keeps the alignment malloc gave, so the
// block still suits any ordinary type.
void* stamp(void* raw, std::size_t size) {
  std::memcpy(raw, &size, sizeof size);
  return static_cast<char*>(raw) + kHeader;
}

// Tells whether a block of this size fits once `freed` bytes are given back; `freed` must already
// be in the count, or the subtraction wraps. Testing size against the cap first keeps cap - size
// from wrapping too. With a cap of 100, 80 in use and 30 freed, 50 are kept, so 50 fits and 51
// does not.
bool fits(std::size_t size, std::size_t freed) {
  const MemoryCount& count = memory_count();
  const std::size_t kept = count.in_use - freed;
  return size <= count.cap && kept <= count.cap - size;
}

void count_change(std::size_t added, std::size_t freed) {
  MemoryCount& count = memory_count();
  count.in_use = count.in_use - freed + added;
  count.peak = std::max(count.peak, count.in_use);
}

void* counted_malloc(void*, std::size_t size) {
  // The count leaves headers out, so a cap near SIZE_MAX could let through a size whose sum with
  // kHeader wraps to a tiny allocation.
  if (!fits(size, 0) || size > SIZE_MAX - kHeader) {
    return nullptr;
  }
  void* raw = std::malloc(size + kHeader);
  if (raw == nullptr) {
    return nullptr;
  }
  count_change(size, 0);
  return stamp(raw, size);
}

void counted_free(void*, void* block) {
  if (block == nullptr) {
    return;
  }
  // The size has to be read before the free, which takes the header with it.
  count_change(0, block_size(block));
  std::free(static_cast<char*>(block) - kHeader);
}

void* counted_realloc(void* user, void* block, std::size_t size) {
  if (block == nullptr) {
    return counted_malloc(user, size);
  }
  if (size == 0) {
    counted_free(user, block);
    return nullptr;
  }
  const std::size_t old_size = block_size(block);
  // On this refusal, as on a failed realloc, the old block stays valid and counted, and still
  // belongs to the caller.
  if (!fits(size, old_size) || size > SIZE_MAX - kHeader) {
    return nullptr;
  }
  void* raw = std::realloc(static_cast<char*>(block) - kHeader, size + kHeader);
  if (raw == nullptr) {
    return nullptr;
  }
  // realloc carried the old header along, so the block must be stamped again with its new size.
  count_change(size, old_size);
  return stamp(raw, size);
}

void ignore_message(void*, const char*) {}

fz_context* make_context() {
  static const fz_alloc_context allocator{nullptr, counted_malloc, counted_realloc, counted_free};
  fz_context* context = fz_new_context(&allocator, nullptr, FZ_STORE_DEFAULT);
  if (context != nullptr) {
    // Damaged files make MuPDF talk; what it could not do reaches the reply as error texts.
    fz_set_error_callback(context, ignore_message, nullptr);
    fz_set_warning_callback(context, ignore_message, nullptr);
  }
  return context;
}

}  // namespace

fz_context* mupdf_context() {
  // The result of the first call is kept even when it is null, so a failed creation is not tried
  // again.
  static fz_context* const context = make_context();
  return context;
}

std::size_t mupdf_bytes_in_use() { return memory_count().in_use; }
std::size_t mupdf_peak_bytes() { return memory_count().peak; }
// Restarts from what is held now rather than from 0, so the peak is never below the bytes in use.
void reset_mupdf_peak() { memory_count().peak = memory_count().in_use; }
void set_mupdf_memory_cap(std::size_t cap) { memory_count().cap = cap; }

}  // namespace tavn::decode
