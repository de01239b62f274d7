// SPDX-License-Identifier: Apache-2.0
#pragma once
// Runs of values appended one after another that never move while the store lives: blocks of
// growing size, a run never split across two. Arcs and paths keep plain views into such a store
// where a shared node each would cost an allocation and a reference count each.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace tavn {

template <class T>
class StableRuns {
 public:
  // A run of n values, value-initialised, in place until the store is cleared or dropped.
  std::span<T> append(std::size_t n) {
    while (current_ < blocks_.size() && used_ + n > blocks_[current_].size) {
      ++current_;
      used_ = 0;
    }
    if (current_ == blocks_.size()) {
      const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
      const std::size_t size = std::max(n, grown);
      blocks_.push_back(Block{std::make_unique<T[]>(size), size});
    }
    const std::span<T> run(blocks_[current_].data.get() + used_, n);
    used_ += n;
    return run;
  }

  // True when p points into a run of this store.
  bool holds(const T* p) const {
    return std::any_of(blocks_.begin(), blocks_.end(), [&](const Block& b) {
      return !std::less<const T*>{}(p, b.data.get()) && std::less<const T*>{}(p, b.data.get() + b.size);
    });
  }

  // Drops every run (views into the store dangle from here on), keeping the blocks for the next
  // use: a row search places much the same as the last.
  void clear() {
    current_ = 0;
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
  std::size_t current_ = 0;  // the block runs are placed in
  std::size_t used_ = 0;     // of that block
};

// A copy of the text placed in the runs. Never null, even for an empty text: a null view is how
// the row builder tells an arc that has no reading yet.
inline std::string_view place_text(StableRuns<char>& runs, std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  const std::span<char> run = runs.append(text.size());
  std::copy(text.begin(), text.end(), run.begin());
  return std::string_view(run.data(), run.size());
}

}  // namespace tavn
