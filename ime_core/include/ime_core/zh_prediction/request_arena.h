// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where a request's node-based memos, and the ranges and row groups it makes, take their memory:
// a bump arena that hands out small blocks from a few large ones and frees nothing until the
// request ends, when it is rewound as a whole.
// The large blocks are kept per thread for the next request, as capacity only: a lease rewinds the
// arena before it gives it back, so nothing one request kept can be reached by the next.
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

#include "ime_core/zh_prediction/table_array.h"

namespace tavn {

class RequestArena final : public std::pmr::memory_resource {
 public:
  // Larger requests come from the heap and go back to it when freed (a table's bucket array
  // that grows), so the arena keeps no large block and an allocation that fails still fails.
  // The blocks are table memory: a request's memos are read at scattered places.
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
  static constexpr std::size_t kLargestBumped = std::size_t{16} << 10;
  // Blocks kept across a rewind; a request that needed more returns the rest to the system.
  static constexpr std::size_t kKeptBlocks = 2;

  RequestArena() = default;
  RequestArena(const RequestArena&) = delete;
  RequestArena& operator=(const RequestArena&) = delete;
  ~RequestArena() override = default;

  // Drops everything handed out: whatever was built in the arena must already be gone.
  void rewind() noexcept;
  // Bytes handed out from the blocks since the last rewind.
  std::size_t bytes_in_use() const noexcept { return in_use_; }
  std::size_t blocks() const noexcept { return blocks_.size(); }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::vector<TableArray<std::byte>> blocks_;
  std::size_t current_ = 0;  // the block being filled; blocks_.size() when there is none
  std::size_t offset_ = 0;   // bytes used in the current block
  std::size_t in_use_ = 0;
};

// One source's hold on an arena: the thread's spare one when it is free, else a new one. When
// the lease ends the arena is rewound and becomes the thread's spare, unless it already has one.
// A moved source takes the arena its memos live in along; nothing is ever assigned over a lease,
// since the memos of the old one would still name its arena.
class RequestArenaLease {
 public:
  RequestArenaLease();
  ~RequestArenaLease();
  RequestArenaLease(RequestArenaLease&&) noexcept = default;
  RequestArenaLease& operator=(RequestArenaLease&&) = delete;

  std::pmr::memory_resource* resource() const noexcept { return arena_.get(); }
  const RequestArena& arena() const noexcept { return *arena_; }

 private:
  std::unique_ptr<RequestArena> arena_;
};

// The arena this thread's next lease takes, or null when a lease holds it (or none was made yet).
const RequestArena* spare_request_arena() noexcept;

}  // namespace tavn
