#pragma once
// The groups of observed rows after the empty prefix, kept for every request on one engine: they
// depend on the lexicon alone, and the rows of common words are read by nearly every request,
// each naming thousands of words. The groups are copied into large blocks that live as long as
// the memo: small lists kept for good among a request's short-lived ones would leave the heap in
// fragments that every later allocation pays for. The memo stops taking rows once it holds a
// bounded number of groups.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "ime_core/format/observed_row.h"

namespace tavn {

class SharedRowGroups {
 public:
  using Group = CharCounts::value_type;
  // Groups of at most this many characters are kept, over all rows together.
  static constexpr std::size_t kHeldGroupLimit = std::size_t{1} << 22;

  explicit SharedRowGroups(std::size_t group_limit = kHeldGroupLimit) : group_limit_(group_limit) {}
  // A copy of an index may carry other tables: it starts with nothing of the original's.
  SharedRowGroups(const SharedRowGroups& other) : group_limit_(other.group_limit_) {}
  SharedRowGroups& operator=(const SharedRowGroups&) = delete;

  // The groups kept for the row; they stay in place as long as the memo.
  std::optional<std::span<const Group>> find(const RowSlice& row) const;
  // Keeps a copy of the groups unless the row has some already or the memo is full.
  void keep(const RowSlice& row, const CharCounts& groups) const;

 private:
  static constexpr std::size_t kBlockGroups = std::size_t{1} << 16;
  // An open-addressed table made once, so that keeping a row allocates nothing small.
  static constexpr std::size_t kSlots = std::size_t{1} << 18;
  static constexpr std::size_t kHeldRowLimit = kSlots / 4 * 3;
  struct Slot {
    const std::uint8_t* row = nullptr;  // null: free
    std::uint64_t entries = 0;
    const Group* groups = nullptr;
    std::size_t length = 0;
  };
  Slot* slot_of(const std::uint8_t* row) const;
  std::span<Group> room_for(std::size_t groups) const;

  std::size_t group_limit_;
  mutable std::mutex mutex_;
  mutable std::unique_ptr<Slot[]> slots_;
  mutable std::size_t held_rows_ = 0;
  mutable std::vector<std::unique_ptr<Group[]>> blocks_;
  mutable std::size_t block_used_ = kBlockGroups;  // of the last block
  mutable std::size_t held_groups_ = 0;
};

}  // namespace tavn
