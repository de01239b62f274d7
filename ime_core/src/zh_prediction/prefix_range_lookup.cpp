// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/source_model.h"
#include "observed_words.h"

namespace tavn {

namespace {

using observed_words::count_between;
using observed_words::next_character;

// What a lookup builds on its way besides the range; stored only when the whole lookup succeeds.
struct PendingEntries {
  std::shared_ptr<const PrefixGroup> group;
  bool barren = false;
  PrefixRangeRef unconditional;
};

struct BlockEnd {
  std::uint32_t end;
  std::optional<std::string_view> end_word;  // the text of word `end` when the search read it
};

// The end of the block of words that begin with the key, word i being one of them. Most blocks
// hold a word or two, so probes at i + 1, i + 3, i + 7, ... bound the end before the binary
// search narrows it down: a few reads per block instead of log2(end - i).
PredictionResult<BlockEnd> block_end_from(PredictionSource& source, std::uint32_t i, std::uint32_t end,
                                          std::string_view key, const CancelFlag* cancel) {
  std::uint32_t lo = i + 1;  // every word below lo begins with the key
  std::uint32_t hi = end;
  for (std::uint32_t step = 1; lo < hi; step = step < (1u << 30) ? step * 2 : step) {
    const std::uint32_t probe = lo + std::min(step, hi - lo) - 1;
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto word = observed_words::try_fetch_word_text(source, probe);
    if (!word) return observed_words::word_read_failure(source, probe);
    if (!word->starts_with(key)) {
      if (probe == lo) return BlockEnd{lo, *word};
      hi = probe;
      break;
    }
    lo = probe + 1;
  }
  const auto block_end = prefix_block_end(source, lo, hi, key, cancel);
  if (!block_end) return std::unexpected(block_end.error());
  return BlockEnd{*block_end, std::nullopt};
}

// The group of a non-empty prefix: its strict id range found with two searches inside the span
// that holds its words, then one bounded search per next character for where that character's
// words end. Null when nothing extends it.
PredictionResult<std::shared_ptr<const PrefixGroup>> build_prefix_group(PredictionSource& source,
                                                                        const StaticIndex& index,
                                                                        std::string_view prefix,
                                                                        observed_words::WordSpan span,
                                                                        const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  auto lo = search_word_range(source, prefix, span.lo, span.hi, cancel);
  if (!lo) return std::unexpected(lo.error());
  const auto end = prefix_block_end(source, *lo, span.hi, prefix, cancel);
  if (!end) return std::unexpected(end.error());
  if (*lo < *end) {
    const auto first = fetch_word_text(source, *lo);
    if (!first) return std::unexpected(first.error());
    if (*first == prefix) ++*lo;
  }
  if (*lo == *end) return nullptr;

  auto group = std::make_shared<PrefixGroup>();
  group->lo = *lo;
  group->hi = *end;
  std::optional<std::string_view> known_word;  // word i when the last search read it
  for (std::uint32_t i = *lo; i < *end;) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const auto word = known_word ? known_word : observed_words::try_fetch_word_text(source, i);
    if (!word) return observed_words::word_read_failure(source, i);
    if (*word == prefix) return prediction_fail("strict prefix range contained an exact word");
    const auto next = next_character(*word, prefix);
    if (!next) return std::unexpected(next.error());
    // The prefix and the next character, read in place from the word.
    const std::string_view block_key = word->substr(0, prefix.size() + next->bytes);
    const auto block_end = block_end_from(source, i, *end, block_key, cancel);
    if (!block_end) return std::unexpected(block_end.error());
    if (block_end->end <= i) return prediction_fail("prefix group did not advance");
    const auto count = count_between(index, i, block_end->end);
    if (!count) return std::unexpected(count.error());
    group->groups.emplace_back(next->code_point, *count);
    group->starts.push_back(i);
    group->largest = std::max(group->largest, *count);
    i = block_end->end;
    known_word = block_end->end_word;
  }
  return group;
}

// The group the engine's requests found before, null for a barren prefix; nothing when none did.
// It is read where the index keeps it, held through the index.
std::optional<std::shared_ptr<const PrefixGroup>> kept_prefix_group(const std::shared_ptr<const StaticIndex>& index,
                                                                    std::string_view prefix, std::size_t hash) {
  const auto kept = index->prefix_groups.find(prefix, hash);
  if (!kept) return std::nullopt;
  if (kept->barren) return nullptr;
  return std::shared_ptr<const PrefixGroup>(index, kept->group);
}

PredictionResult<void> filter_blocked_words(PredictionSource& source, std::string_view prefix, const PrefixGroup& group,
                                            std::set<std::uint32_t>& filtered, const CancelFlag* cancel) {
  const auto& blocked = source.blocked_word_ids;
  for (auto it = blocked.lower_bound(group.lo); it != blocked.end() && *it < group.hi; ++it) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    filtered.insert(filtered.end(), *it);
  }
  const BlockTables& block = source.view.engine->assets.block;
  const UserModel* user = source.view.user_layer.get();
  const TextSet* sets[] = {&block.blocked_words, &block.blocked_associations, user ? &user->blocked_words : nullptr,
                           user ? &user->blocked_associations : nullptr};
  for (const TextSet* set : sets) {
    if (set == nullptr) continue;
    for (const std::string& text : *set) {
      auto added = filter_extension_word(source, prefix, text, group.lo, group.hi, filtered, cancel);
      if (!added) return added;
    }
  }
  return {};
}

// The group's counts as the most a filter may take out under each character.
std::vector<FrequencyLimit> group_limits(const PrefixGroup& group) {
  std::vector<FrequencyLimit> limits;
  limits.reserve(group.groups.size());
  for (const auto& [ch, count] : group.groups) limits.push_back({ch, count});
  return limits;
}

// S[hi] - S[lo] of the group. A non-empty prefix's group was built from this index's prefix sums,
// one block per next character: its counts add up to the same difference, modulo 2^64 as each
// count is, without reading the sums again.
PredictionResult<std::uint64_t> group_total(const StaticIndex& index, std::string_view prefix,
                                            const PrefixGroup& group) {
  if (prefix.empty()) return count_between(index, group.lo, group.hi);
  std::uint64_t total = 0;
  for (const auto& [ch, count] : group.groups) total += count;
  return total;
}

// The range before context rules: the group less its blocked words.
PredictionResult<PrefixRangeRef> build_unconditional_range(PredictionSource& source, const StaticIndex& index,
                                                           std::string_view prefix,
                                                           std::shared_ptr<const PrefixGroup> group,
                                                           const CancelFlag* cancel) {
  PrefixRange range;
  range.group = std::move(group);
  const PrefixGroup& g = *range.group;
  if (auto blocked = filter_blocked_words(source, prefix, g, range.filtered, cancel); !blocked) {
    return std::unexpected(blocked.error());
  }
  const auto total = group_total(index, prefix, g);
  if (!total) return std::unexpected(total.error());
  range.remaining = *total;
  if (range.filtered.empty()) return source.make_in_arena<const PrefixRange>(std::move(range));
  const std::vector<FrequencyLimit> limits = group_limits(g);
  for (const std::uint32_t id : range.filtered) {
    auto charged = check_unigram_filter(source, id, prefix.size(), limits, range.excluded, range.remaining, cancel);
    if (!charged) return std::unexpected(charged.error());
  }
  return source.make_in_arena<const PrefixRange>(std::move(range));
}

// The unconditional range less the words that the context's rules take out; the unconditional
// range itself when they take out nothing new.
PredictionResult<PrefixRangeRef> apply_context_rules(PredictionSource& source, std::string_view prefix,
                                                     std::string_view context, const PrefixRangeRef& unconditional,
                                                     const CancelFlag* cancel) {
  const PrefixGroup& g = *unconditional->group;
  std::set<std::uint32_t> ruled;
  auto visited = observed_words::for_each_matching_rule(
      source.view, context, cancel, [&](const TextSet& texts) -> PredictionResult<bool> {
        for (const std::string& text : texts) {
          auto added = filter_extension_word(source, prefix, text, g.lo, g.hi, ruled, cancel);
          if (!added) return std::unexpected(added.error());
        }
        return true;
      });
  if (!visited) return std::unexpected(visited.error());

  std::erase_if(ruled, [&](std::uint32_t id) { return unconditional->filtered.contains(id); });
  if (ruled.empty()) return unconditional;
  PrefixRange range = *unconditional;
  const std::vector<FrequencyLimit> limits = group_limits(g);
  for (const std::uint32_t id : ruled) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    if (!range.filtered.insert(id).second) return prediction_fail("duplicate conditional filter increment");
    auto charged = check_unigram_filter(source, id, prefix.size(), limits, range.excluded, range.remaining, cancel);
    if (!charged) return std::unexpected(charged.error());
  }
  return source.make_in_arena<const PrefixRange>(std::move(range));
}

struct KeyHashes {
  std::size_t prefix;
  std::size_t key;
};

// Whether no context rule's suffix ends the context; the last context's answer is kept.
PredictionResult<bool> is_rule_free(PredictionSource& source, std::string_view context, const CancelFlag* cancel) {
  RuleFreeContext& known = source.prefix_ranges.rule_free;
  if (known.knows(context)) return known.rule_free;
  bool matched = false;
  auto visited = observed_words::for_each_matching_rule(source.view, context, cancel,
                                                        [&](const TextSet&) -> PredictionResult<bool> {
                                                          matched = true;
                                                          return false;
                                                        });
  if (!visited) return std::unexpected(visited.error());
  known.remember(context, !matched);
  return !matched;
}

// Keeps what the lookup built under the prefix; the entry it keeps the range in, or null.
const PrefixRangeRef* keep_pending(PrefixRangeCaches& caches, std::string_view prefix, std::size_t hash,
                                   PendingEntries& pending) {
  if (!pending.group && !pending.unconditional) return nullptr;
  PrefixEntries::Entry& entry = caches.prefixes.entry(prefix, hash);
  if (pending.group) entry.group = std::move(pending.group);
  if (!pending.unconditional) return nullptr;
  entry.unconditional = std::move(pending.unconditional);
  return &entry.unconditional;
}

// `span` holds the words of a non-empty prefix without a kept group; the lookup came here
// because its words may exist. `hashes` are the prefix's and the key's; `known` is what the
// request kept of the prefix.
PredictionResult<const PrefixRangeRef*> lookup_uncached(PredictionSource& source, std::string_view prefix,
                                                 std::optional<std::string_view> context, KeyHashes hashes,
                                                 const PrefixEntries::Entry* known, observed_words::WordSpan span,
                                                 bool rule_free, const CancelFlag* cancel) {
  PrefixRangeCaches& caches = source.prefix_ranges;
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  const auto index = observed_words::require_static_index(source);
  if (!index) return std::unexpected(index.error());

  PendingEntries pending;
  std::shared_ptr<const PrefixGroup> group;
  if (prefix.empty()) {
    group = (*index)->root_group;
  } else if (known != nullptr && known->group) {
    group = known->group;
  } else {
    auto found = kept_prefix_group(source.static_index, prefix, hashes.prefix);
    if (!found) {
      auto built = build_prefix_group(source, **index, prefix, span, cancel);
      if (!built) return std::unexpected(built.error());
      (*index)->prefix_groups.keep(prefix, built->get());
      found = std::move(*built);
    }
    pending.group = std::move(*found);
    pending.barren = pending.group == nullptr;
    group = pending.barren ? caches.empty->group : pending.group;
  }
  if (group->lo == group->hi) {
    if (pending.barren) caches.prefixes.mark_barren(prefix, hashes.prefix);
    caches.last.remember(prefix, context, nullptr);
    return &caches.empty;
  }

  PrefixRangeRef range;
  if (!context) {
    const auto total = group_total(**index, prefix, *group);
    if (!total) return std::unexpected(total.error());
    PrefixRange whole;
    whole.group = group;
    whole.remaining = *total;
    range = source.make_in_arena<const PrefixRange>(std::move(whole));
  } else {
    PrefixRangeRef unconditional;
    const PrefixRangeRef* kept_unconditional = nullptr;
    if (known != nullptr && known->unconditional) {
      unconditional = known->unconditional;
      kept_unconditional = &known->unconditional;
    } else {
      auto built = build_unconditional_range(source, **index, prefix, group, cancel);
      if (!built) return std::unexpected(built.error());
      unconditional = pending.unconditional = std::move(*built);
    }
    if (rule_free) {
      // No rule to apply: the answer is the unconditional range, kept under the prefix alone.
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      if (const PrefixRangeRef* kept = keep_pending(caches, prefix, hashes.prefix, pending)) kept_unconditional = kept;
      caches.last.remember(prefix, context, kept_unconditional);
      return kept_unconditional;
    }
    auto ruled = apply_context_rules(source, prefix, *context, unconditional, cancel);
    if (!ruled) return std::unexpected(ruled.error());
    range = std::move(*ruled);
  }

  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  keep_pending(caches, prefix, hashes.prefix, pending);
  const PrefixRangeRef* stored = caches.ranges.emplace(PrefixRangeKeyView{prefix, context}, hashes.key, range);
  caches.last.remember(prefix, context, stored);
  return stored;
}

// The range where the caches keep it, as a hold of the caller's own.
PredictionResult<PrefixRangeRef> held(const PredictionResult<const PrefixRangeRef*>& found) {
  if (!found) return std::unexpected(found.error());
  return **found;
}

}  // namespace

PredictionResult<const PrefixRangeRef*> find_prefix_range(PredictionSource& source, std::string_view prefix,
                                                          std::optional<std::string_view> context,
                                                          const CancelFlag* cancel) {
  PrefixRangeCaches& caches = source.prefix_ranges;
  // A barren prefix is never in the range cache: its answer comes with the lookup's cancel test.
  if (caches.last.matches(prefix, context)) {
    if (caches.last.entry != nullptr) return caches.last.entry;
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    return &caches.empty;
  }
  // Nothing extends a barren prefix under any context: it needs no key with the context.
  const bool indexed = !prefix.empty() && source.static_index;
  const std::size_t prefix_hash = PrefixRangeTable::prefix_hash(prefix);
  const PrefixEntries::Known known = caches.prefixes.find(prefix, prefix_hash);
  if (indexed && known.barren) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    caches.last.remember(prefix, context, nullptr);
    return &caches.empty;
  }
  // Under the last context, when it is free of rules, a prefix whose range the request keeps has
  // its answer there: most lookups end here, with nothing to build or keep.
  // Without any rule every context is free of them: nothing of it is hashed, sought or learnt.
  const bool known_free = context && (!observed_words::has_context_rules(source.view) ||
                                      (caches.rule_free.knows(*context) && caches.rule_free.rule_free));
  if (known_free && source.static_index && known.entry != nullptr && known.entry->unconditional &&
      (prefix.empty() || known.entry->group)) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    caches.last.remember(prefix, context, &known.entry->unconditional);
    return &known.entry->unconditional;
  }
  // What the request knows of the prefix without its last character decides most barren prefixes
  // before any key with the context is built; the index, which other requests read, is not told.
  // A prefix whose group the request keeps has words, which its shorter prefix cannot rule out.
  std::optional<observed_words::WordSpan> span;
  if (known.entry == nullptr || !known.entry->group) {
    // Unless its shorter prefix rules it out, the prefix's group is asked of the index, whose
    // slot is loaded while the span and the context are worked out.
    if (indexed) source.static_index->prefix_groups.prefetch(prefix_hash);
    span = observed_words::word_search_span(source, prefix);
    if (indexed && !span) {
      if (is_cancelled(cancel)) return prediction_fail("cancelled");
      try {
        caches.prefixes.mark_barren(prefix, prefix_hash);
      } catch (const std::bad_alloc&) {
        return std::unexpected(resource_allocation_failed());
      }
      caches.last.remember(prefix, context, nullptr);
      return &caches.empty;
    }
  }
  try {
    // A key under a rule-free context is never in the range cache; the last context's answer
    // saves the probe, and any other context is asked after it.
    bool rule_free = known_free;
    KeyHashes hashes{prefix_hash, 0};
    if (!rule_free) {
      hashes.key = PrefixRangeTable::key_hash(prefix_hash, context);
      if (const PrefixRangeRef* hit = caches.ranges.find(PrefixRangeKeyView{prefix, context}, hashes.key)) {
        caches.last.remember(prefix, context, hit);
        return hit;
      }
      if (context && source.static_index) {
        const auto free_of_rules = is_rule_free(source, *context, cancel);
        if (!free_of_rules) return std::unexpected(free_of_rules.error());
        rule_free = *free_of_rules;
      }
    }
    // Without the index the lookup fails before it reads the span.
    return lookup_uncached(source, prefix, context, hashes, known.entry,
                           span.value_or(observed_words::WordSpan{0, 0}), rule_free, cancel);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
}

PredictionResult<PrefixRangeRef> lookup_prefix_range(PredictionSource& source, std::string_view prefix,
                                                     std::optional<std::string_view> context,
                                                     const CancelFlag* cancel) {
  return held(find_prefix_range(source, prefix, context, cancel));
}

PredictionResult<const PrefixRangeRef*> find_wordless_prefix_range(PredictionSource& source, std::string_view prefix,
                                                                   std::optional<std::string_view> context,
                                                                   const CancelFlag* cancel) {
  // Without the index the lookup fails; the empty prefix begins every word.
  if (prefix.empty() || !source.static_index) return find_prefix_range(source, prefix, context, cancel);
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  try {
    source.prefix_ranges.prefixes.mark_barren(prefix);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  }
  return &source.prefix_ranges.empty;
}

PredictionResult<PrefixRangeRef> lookup_wordless_prefix_range(PredictionSource& source, std::string_view prefix,
                                                              std::optional<std::string_view> context,
                                                              const CancelFlag* cancel) {
  return held(find_wordless_prefix_range(source, prefix, context, cancel));
}

PredictionResult<void> filter_extension_word(PredictionSource& source, std::string_view prefix,
                                             std::string_view suffix, std::uint32_t lo, std::uint32_t hi,
                                             std::set<std::uint32_t>& ids, const CancelFlag* cancel) try {
  if (is_cancelled(cancel)) return prediction_fail("cancelled");
  if (lo >= hi) return {};
  std::string word;
  word.reserve(prefix.size() + suffix.size());
  word.append(prefix).append(suffix);
  const auto at = search_word_range(source, word, lo, hi, cancel);
  if (!at) return std::unexpected(at.error());
  if (*at >= hi) return {};
  const auto found = fetch_word_text(source, *at);
  if (!found) return std::unexpected(found.error());
  if (*found == word) ids.insert(*at);
  return {};
} catch (const std::bad_alloc&) {
  return std::unexpected(resource_allocation_failed());
}

}  // namespace tavn
