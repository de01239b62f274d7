// SPDX-License-Identifier: Apache-2.0
#include "ranked_prefixes.h"

#include <algorithm>
#include <vector>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

// The first k characters of text, or nothing when it has fewer.
std::string_view char_prefix(std::string_view text, std::size_t k) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < k; ++i) {
    // Tested before each step, so a text of exactly k characters still gives its whole self.
    if (end >= text.size()) return {};
    end += char_length_at(text.substr(end));
  }
  return text.substr(0, end);
}

// Orders as count descending, then id ascending.
std::uint64_t rank_key(const PrefixSource& s) {
  // The complement makes a higher count the smaller key: count 5 with id 9 sorts before count 3
  // with id 1. The low 32 bits give the id back in take_best.
  return (static_cast<std::uint64_t>(~s.count) << 32) | s.id;
}

// One prefix and its slice of ids. The key is a view into a source text, which has to outlive the
// group; the slice is an index because values may reallocate while it grows.
struct Group {
  std::string_view key;
  std::uint32_t first;  // into the level's values
  std::uint32_t size;
};

// The prefixes of one length in characters, with groups in the bytewise order of the sources.
struct Level {
  std::vector<Group> groups;
  std::vector<std::uint32_t> values;
};

// Appends the best ids of one run to out. Sorting the front 2 * max_ids ranks is enough unless
// repeats use up more than half of them.
void take_best(std::vector<std::uint64_t>& ranks, std::size_t max_ids, bool distinct_ids,
               std::vector<std::uint32_t>& out) {
  // Equal ids of one word have equal ranks, so they sit together once sorted.
  const std::size_t enough = std::min(ranks.size(), 2 * max_ids);
  std::partial_sort(ranks.begin(), ranks.begin() + enough, ranks.end());
  std::size_t taken = 0;
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < ranks.size() && taken < max_ids; ++i) {
    // Reached only when repeats have used up the sorted front. No rank in the tail is smaller than
    // those before it, so sorting the tail alone continues the order.
    if (i == enough) std::sort(ranks.begin() + enough, ranks.end());
    if (distinct_ids && i > 0 && ranks[i] == previous) continue;
    previous = ranks[i];
    out.push_back(static_cast<std::uint32_t>(ranks[i]));
    ++taken;
  }
}

// Walks the sorted texts run by run and skips those with fewer than k characters. For k = 2 the
// texts a, ab, abc, b give a single group, ab, with the ids of ab and abc.
Level collect_level(std::span<const PrefixSource> sources, std::size_t k, std::size_t max_ids, bool distinct_ids) {
  Level level;
  std::vector<std::uint64_t> ranks;
  for (std::size_t i = 0; i < sources.size();) {
    std::string_view key = char_prefix(sources[i].text, k);
    if (key.empty()) {
      ++i;
      continue;
    }
    ranks.clear();
    std::size_t j = i;
    for (; j < sources.size() && sources[j].text.starts_with(key); ++j) ranks.push_back(rank_key(sources[j]));
    const auto first = static_cast<std::uint32_t>(level.values.size());
    take_best(ranks, max_ids, distinct_ids, level.values);
    level.groups.push_back({key, first, static_cast<std::uint32_t>(level.values.size() - first)});
    i = j;
  }
  return level;
}

}  // namespace

Result<KeyIdTable> ranked_prefix_table(std::span<const PrefixSource> sorted_sources, std::size_t max_chars,
                                       std::size_t max_ids, bool distinct_ids) {
  std::vector<Level> levels;
  levels.reserve(max_chars);
  for (std::size_t k = 1; k <= max_chars; ++k) levels.push_back(collect_level(sorted_sources, k, max_ids, distinct_ids));

  // Keys of different lengths in characters never coincide, so the merge meets no ties.
  KeyIdTableBuilder builder;
  // The first unused group of each level. Each round gives the smallest of these keys to the
  // builder, so keys arrive in ascending order across all lengths.
  std::vector<std::size_t> next(levels.size(), 0);
  while (true) {
    const Level* best = nullptr;
    std::size_t best_level = 0;
    for (std::size_t l = 0; l < levels.size(); ++l) {
      if (next[l] == levels[l].groups.size()) continue;
      if (!best || levels[l].groups[next[l]].key < best->groups[next[best_level]].key) {
        best = &levels[l];
        best_level = l;
      }
    }
    if (!best) break;
    const Group& group = best->groups[next[best_level]++];
    builder.add(group.key, std::span<const std::uint32_t>(best->values.data() + group.first, group.size));
  }
  return builder.finish();
}

}  // namespace tavn
