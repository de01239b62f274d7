// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/request_arena.h"

#include <new>
#include <utility>

namespace tavn {
namespace {

// Plain pointers, so that a lease that ends after its thread's spare was freed (a source in an
// object destroyed late at thread exit) can still tell, and frees its arena itself.
thread_local RequestArena* t_spare_arena = nullptr;
thread_local bool t_spare_gone = false;

struct SpareArenaOwner {
  ~SpareArenaOwner() {
    delete t_spare_arena;
    t_spare_arena = nullptr;
    t_spare_gone = true;
  }
};
thread_local SpareArenaOwner t_spare_owner;

std::unique_ptr<RequestArena> take_spare_arena() {
  if (t_spare_arena == nullptr) return std::make_unique<RequestArena>();
  return std::unique_ptr<RequestArena>(std::exchange(t_spare_arena, nullptr));
}

constexpr std::size_t round_up(std::size_t n, std::size_t alignment) { return (n + alignment - 1) & ~(alignment - 1); }

// As a container without the arena would take it.
void* heap_block(std::size_t bytes, std::size_t alignment) {
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t{alignment});
  return ::operator new(bytes);
}

void free_heap_block(void* block, std::size_t bytes, std::size_t alignment) {
  if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    ::operator delete(block, bytes, std::align_val_t{alignment});
  } else {
    ::operator delete(block, bytes);
  }
}

}  // namespace

void* RequestArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (bytes > kLargestBumped || alignment > alignof(std::max_align_t)) return heap_block(bytes, alignment);
  if (current_ < blocks_.size()) {
    const std::size_t at = round_up(offset_, alignment);
    if (at + bytes <= kBlockBytes) {
      offset_ = at + bytes;
      in_use_ += bytes;
      return blocks_[current_].get() + at;
    }
    ++current_;
  }
  if (current_ == blocks_.size()) {
    blocks_.reserve(blocks_.size() + 1);
    blocks_.emplace_back(kBlockBytes);
  }
  offset_ = bytes;
  in_use_ += bytes;
  return blocks_[current_].get();
}

void RequestArena::do_deallocate(void* block, std::size_t bytes, std::size_t alignment) {
  // Bumped blocks go back only with the rewind.
  if (bytes > kLargestBumped || alignment > alignof(std::max_align_t)) free_heap_block(block, bytes, alignment);
}

void RequestArena::rewind() noexcept {
  if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
  current_ = 0;
  offset_ = 0;
  in_use_ = 0;
}

RequestArenaLease::RequestArenaLease() : arena_(take_spare_arena()) {}

RequestArenaLease::~RequestArenaLease() {
  if (!arena_) return;  // moved from
  arena_->rewind();
  if (t_spare_arena == nullptr && !t_spare_gone) {
    (void)&t_spare_owner;  // made on its first use in a thread, so that it frees the spare at exit
    t_spare_arena = arena_.release();
  }
}

const RequestArena* spare_request_arena() noexcept { return t_spare_arena; }

}  // namespace tavn
