// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "ime_core/zh_prediction/observed_sources.h"
#include "observed_words.h"

namespace tavn {

namespace {

// The character after a prefix for ascending word ids, read from where each character's words
// start: a row of a common word names tens of thousands of words spread over the whole
// vocabulary, and a row over a longer prefix names words whose text is read nowhere else.
class RunWalk {
 public:
  // One start per group, ascending; anything else tells nothing.
  RunWalk(std::span<const std::uint32_t> starts, const CharCounts& groups)
      : starts_(starts), groups_(groups), known_(!starts.empty() && starts.size() == groups.size()) {}

  // Whether at(id) is the character of a word id of the group at or past the last one asked.
  bool covers(std::uint32_t id) const { return known_ && id >= starts_.front(); }

  char32_t at(std::uint32_t id) {
    // The last run that starts at or before id, galloping on from the last one found.
    std::size_t step = 1;
    while (run_ + step < starts_.size() && starts_[run_ + step] <= id) {
      run_ += step;
      step *= 2;
    }
    const auto end = starts_.begin() + static_cast<std::ptrdiff_t>(std::min(run_ + step, starts_.size()));
    run_ = static_cast<std::size_t>(std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(run_), end, id) -
                                    starts_.begin()) - 1;
    return groups_[run_].first;
  }

 private:
  std::span<const std::uint32_t> starts_;
  const CharCounts& groups_;
  bool known_;
  std::size_t run_ = 0;
};

// The character after the prefix of each word of the group's ids, in ascending order: from the
// runs of the first-character table for the empty prefix, from the group's starts for another
// (words of a sorted table that lie between two starts all begin with the prefix and the first
// start's character), and from the word's text when neither is known.
class NextCharacterWalk {
 public:
  NextCharacterWalk(PredictionSource& source, const StaticIndex& index, std::string_view prefix,
                    const PrefixGroup& group)
      : source_(source),
        index_(index),
        prefix_(prefix),
        runs_(prefix.empty() ? RunWalk(index.first_character_runs, index.root_group->groups)
                             : RunWalk(group.starts, group.groups)) {}

  PredictionResult<char32_t> at(std::uint32_t id) {
    if (prefix_.empty()) {
      if (!runs_.covers(id) || id >= index_.first_characters.size()) return observed_words::first_character(index_, id);
      return runs_.at(id);
    }
    if (runs_.covers(id)) return runs_.at(id);
    return observed_words::character_after(source_, index_, prefix_, id, "sparse prefix range contained an exact word");
  }

 private:
  PredictionSource& source_;
  const StaticIndex& index_;
  std::string_view prefix_;
  RunWalk runs_;
};

// The row's entries over the group's ids summed by next character.
PredictionResult<std::shared_ptr<const CharCounts>> group_row_entries(PredictionSource& source, const StaticIndex& index,
                                                                      const ObservedRow& row, std::string_view prefix,
                                                                      const PrefixGroup& group,
                                                                      const CancelFlag* cancel) {
  const RowSlice& entries = row.entries;
  const std::uint64_t begin = observed_words::first_entry_from(entries, group.lo);
  const std::uint64_t end = observed_words::first_entry_from(entries, group.hi);
  // The list lives in the request's arena, as the row and its memo do.
  auto groups = source.make_in_arena<CharCounts>();
  // The row's characters are among the group's, and a row of a short prefix names hundreds: room
  // for them at once instead of a list regrown step by step.
  groups->reserve(static_cast<std::size_t>(std::min<std::uint64_t>(end - begin, group.groups.size())));
  NextCharacterWalk next(source, index, prefix, group);
  for (std::uint64_t i = begin; i < end; ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const RowEntry entry = entries.entry(i);
    if (entry.value == 0) continue;
    const auto ch = next.at(entry.word);
    if (!ch) return std::unexpected(ch.error());
    if (!groups->empty() && groups->back().first == *ch) {
      std::uint64_t& sum = groups->back().second;
      if (entry.value > ~std::uint64_t{0} - sum) return prediction_fail("sparse group coefficient overflow");
      sum += entry.value;
    } else if (!groups->empty() && *ch < groups->back().first) {
      return prediction_fail("unordered sparse character projection");
    } else {
      groups->emplace_back(*ch, entry.value);
    }
  }
  return groups;
}

PredictionResult<std::shared_ptr<const CharCounts>> row_groups(PredictionSource& source, const ObservedRow& row,
                                                               std::string_view prefix, const PrefixRange& range,
                                                               const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const auto index = observed_words::require_static_index(source);
  if (!index) return std::unexpected(index.error());
  const PrefixGroup& group = *range.group;

  std::shared_ptr<const CharCounts> unfiltered;
  if (const auto known = row.group_memo.find(prefix); known != row.group_memo.end()) {
    unfiltered = known->second;
  } else {
    const bool shared = prefix.empty() && &group == (*index)->root_group.get() &&
                        observed_words::lies_in_lexicon(source, row.entries);
    const auto kept = shared ? (*index)->root_row_groups.find(row.entries) : std::nullopt;
    if (kept) {
      unfiltered = std::make_shared<const CharCounts>(kept->begin(), kept->end());
    } else {
      auto built = group_row_entries(source, **index, row, prefix, group, cancel);
      if (!built) return std::unexpected(built.error());
      if (shared) (*index)->root_row_groups.keep(row.entries, **built);
      unfiltered = std::move(*built);
    }
    row.group_memo.insert_or_assign(std::string(prefix), unfiltered);
  }

  // The memo's list is shared with earlier callers: the first change works on a copy.
  std::shared_ptr<CharCounts> rejected;
  for (const std::uint32_t id : range.filtered) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const std::uint32_t n = observed_words::row_count_of(row.entries, id);
    if (n == 0) continue;
    if (id < group.lo || id >= group.hi) return prediction_fail("rejected word outside strict prefix range");
    const auto ch = observed_words::character_after(source, **index, prefix, id, "rejected prefix range contained an exact word");
    if (!ch) return std::unexpected(ch.error());
    if (!rejected) rejected = std::make_shared<CharCounts>(*unfiltered);
    const auto at = std::lower_bound(rejected->begin(), rejected->end(), *ch,
                                     [](const auto& entry, char32_t c) { return entry.first < c; });
    if (at == rejected->end() || at->first != *ch) return prediction_fail("missing projected rejection mass");
    if (at->second < n) return prediction_fail("projected rejection exceeds row mass");
    if (at->second == n) {
      rejected->erase(at);
    } else {
      at->second -= n;
    }
  }
  if (rejected) return rejected;
  return unfiltered;
}

}  // namespace

PredictionResult<std::shared_ptr<const CharCounts>> sparse_row_groups(PredictionSource& source, const ObservedRow& row,
                                                                      std::string_view prefix, const PrefixRange& range,
                                                                      const CancelFlag* cancel) {
  try {
    return row_groups(source, row, prefix, range, cancel);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

}  // namespace tavn
