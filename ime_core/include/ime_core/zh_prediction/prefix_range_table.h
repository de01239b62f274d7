// SPDX-License-Identifier: Apache-2.0
#pragma once
// The range cache of one request, keyed by (prefix, optional context). Nearly every node asks
// under a context of its own, so a request stores a range for most keys it looks up and finds
// few of them again: a node and two strings per key would cost three allocations to keep each
// and a walk over scattered nodes to free them. The keys are copied end to end into one buffer,
// an open-addressed table holds where each lies, and the ranges sit in a deque, whose entries
// stay in place as it grows (the last lookup reads its answer through one).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct PrefixRange;
using PrefixRangeRef = std::shared_ptr<const PrefixRange>;

struct PrefixRangeKey {
  std::string prefix;
  std::optional<std::string> context;
  friend bool operator==(const PrefixRangeKey&, const PrefixRangeKey&) = default;
};

// A key's texts as views: the cache is probed on every lookup without copying them.
struct PrefixRangeKeyView {
  std::string_view prefix;
  std::optional<std::string_view> context;
};

class PrefixRangeTable {
 public:
  // The hash of the prefix alone, which a lookup also probes its sets of prefixes with.
  static std::size_t prefix_hash(std::string_view prefix);
  // The key's hash from its prefix's: without a context and with an empty one differ.
  static std::size_t key_hash(std::size_t prefix_hash, std::optional<std::string_view> context);

  // The key's entry; null when it has none.
  const PrefixRangeRef* find(const PrefixRangeKeyView& key, std::size_t hash) const;
  const PrefixRangeRef* find(const PrefixRangeKeyView& key) const;
  // Stores the range unless the key has an entry; either way the key's entry. On a failed
  // allocation the table is as it was.
  const PrefixRangeRef* emplace(const PrefixRangeKeyView& key, std::size_t hash, PrefixRangeRef range);
  // Replaces the key's entry in place, or stores one.
  void insert_or_assign(const PrefixRangeKey& key, PrefixRangeRef range);

  bool empty() const { return ranges_.empty(); }
  std::size_t size() const { return ranges_.size(); }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = 0;  // into keys_: the prefix, then the context
    std::uint32_t prefix_length = 0;
    std::uint32_t context_length = 0;
    std::uint32_t range = 0;  // into ranges_
    bool has_context = false;
    bool used = false;
  };

  // The slot that holds the key, or the free slot where it would go; the table is never full.
  std::size_t slot_for(const PrefixRangeKeyView& key, std::size_t hash) const;
  bool holds(const Slot& slot, const PrefixRangeKeyView& key, std::size_t hash) const;
  // Twice the slots (a power of two), the keys where they were.
  void grow();

  std::vector<Slot> slots_;  // empty or a power of two, at most three quarters used
  std::string keys_;
  std::deque<PrefixRangeRef> ranges_;
};

}  // namespace tavn
