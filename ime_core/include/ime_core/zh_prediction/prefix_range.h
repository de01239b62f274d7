// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which vocabulary words extend a typed prefix, and how their counts divide among the characters
// that follow it: the prefix's contiguous id range of the sorted word table with its base counts
// by next character, and, for a context, the words filtered out (blocked texts and context
// rules) with the count that remains. Results are shared, immutable and memoised per query.
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/base/text_map.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/prefix_entries.h"
#include "ime_core/zh_prediction/prefix_range_table.h"

namespace tavn {

// Base counts by next character that filtered words take out of a prefix range.
using FilteredFrequencies = std::map<char32_t, std::uint64_t>;

struct PrefixGroup {
  CharCounts groups;           // base count per next character in [lo, hi)
  std::uint64_t largest = 0;   // the largest group count; 0 without groups
  std::uint32_t lo = 0;        // first id that strictly extends the prefix
  std::uint32_t hi = 0;        // one past the last; lo == hi: nothing extends it
  // The first id of each group's words, in the groups' order; empty when not known. A row's
  // entries over the group find the character after the prefix here, not in their words' text.
  std::pmr::vector<std::uint32_t> starts = {};
  friend bool operator==(const PrefixGroup&, const PrefixGroup&) = default;
};

struct PrefixRange {
  std::shared_ptr<const PrefixGroup> group;
  FilteredFrequencies excluded;        // per next character, base counts of filtered words (non-zero only)
  std::uint64_t remaining = 0;         // S[hi] - S[lo] less the filtered words' counts
  std::set<std::uint32_t> filtered;    // ids in [lo, hi) filtered for this query; sparse when not empty
};

using PrefixRangeRef = std::shared_ptr<const PrefixRange>;

inline PrefixRangeRef make_empty_prefix_range() {
  PrefixRange range;
  range.group = std::make_shared<const PrefixGroup>();
  return std::make_shared<const PrefixRange>(std::move(range));
}

// The last key looked up and where its answer is: the states at one position of a lattice ask
// for the same prefix and context one after another. The answer is the range cache's entry (or,
// under a context free of rules, the prefix's unconditional one), read through it so that the
// entry alone decides, or the empty range of a barren prefix.
struct LastPrefixRangeLookup {
  bool valid = false;
  std::string prefix;
  bool has_context = false;
  std::string context;
  const PrefixRangeRef* entry = nullptr;  // null: the prefix is barren

  bool matches(std::string_view p, std::optional<std::string_view> c) const {
    return valid && p == prefix && c.has_value() == has_context && (!c || *c == context);
  }
  // Without the memory for the key, nothing is remembered; the lookups go on without it.
  void remember(std::string_view p, std::optional<std::string_view> c, const PrefixRangeRef* answer) noexcept {
    valid = false;
    try {
      prefix.assign(p);
      if (c) context.assign(*c);
    } catch (const std::bad_alloc&) {
      return;
    }
    has_context = c.has_value();
    entry = answer;
    valid = true;
  }
};

// Whether the last context asked about is free of context rules: no rule's suffix ends it, so no
// rule takes a word out under it. Nearly every node of a search asks under a context of its own
// and most contexts are free of rules; their ranges are the unconditional ones, kept by prefix.
struct RuleFreeContext {
  bool valid = false;
  std::string context;
  bool rule_free = false;

  bool knows(std::string_view c) const { return valid && c == context; }
  // Without the memory for the context, nothing is remembered.
  void remember(std::string_view c, bool free_of_rules) noexcept {
    valid = false;
    try {
      context.assign(c);
    } catch (const std::bad_alloc&) {
      return;
    }
    rule_free = free_of_rules;
    valid = true;
  }
};

// The caches of one query's source; they only grow while it lives. The entries come from the
// memory the query gives.
struct PrefixRangeCaches {
  explicit PrefixRangeCaches(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
      : prefixes(memory) {}

  PrefixRangeTable ranges;
  // By prefix: barren (no word strictly extends it), its group, its range before context rules.
  PrefixEntries prefixes;
  // The range of every prefix that nothing extends (lo == hi); shared, never stored in the caches.
  PrefixRangeRef empty = make_empty_prefix_range();
  LastPrefixRangeLookup last;
  RuleFreeContext rule_free;  // a key under a rule-free context is never put in `ranges`
};

}  // namespace tavn
