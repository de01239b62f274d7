#pragma once
// Runs of values appended one after another that never move while the store lives: blocks of
// growing size, a run never split across two. Arcs and paths keep plain views into such a store
// where a shared node each would cost an allocation and a reference count each.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tavn {

template <class T>
class StableRuns {
 public:
  // A run of n values, value-initialised, in place until the store is cleared or dropped.
  std::span<T> append(std::size_t n) {
    if (blocks_.empty() || used_ + n > blocks_.back().size) {
      const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
      const std::size_t size = std::max(n, grown);
      blocks_.push_back(Block{std::make_unique<T[]>(size), size});
      used_ = 0;
    }
    const std::span<T> run(blocks_.back().data.get() + used_, n);
    used_ += n;
    return run;
  }

  // True when p points into a run of this store.
  bool holds(const T* p) const {
    return std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& b) {
      return !std::less<const T*>{}(p, b.data.get()) && std::less<const T*>{}(p, b.data.get() + b.size);
    });
  }

  // Drops every run (views into the store dangle from here on), keeping the largest block for
  // the next use.
  void clear() {
    if (blocks_.size() > 1) blocks_.erase(blocks_.begin(), blocks_.end() - 1);
    used_ = 0;
  }

 private:
  static constexpr std::size_t kFirstBlock = 256;
  static constexpr std::size_t kLargestBlock = std::size_t{1} << 16;
  struct Block {
    std::unique_ptr<T[]> data;
    std::size_t size = 0;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;  // in the last block
};

}  // namespace tavn
