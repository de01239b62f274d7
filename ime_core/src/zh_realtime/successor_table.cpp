// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/successor_table.h"

#include <algorithm>
#include <utility>

#include "ime_core/engine/engine.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_lookup.h"

namespace tavn {
namespace {

std::unexpected<std::string> cancelled() { return fail("cancelled"); }

void sort_unique(std::vector<std::uint32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool contains(std::span<const std::uint32_t> ids, std::uint32_t id) { return std::binary_search(ids.begin(), ids.end(), id); }

// The lexicon id and the user id of a text, when it has them.
template <class Add>
Result<void> ids_of_text(const TransitionQueryContext& query, std::string_view text, Add&& add) {
  const auto found = find_word_id(query.engine->lexicon, text);
  if (!found) return fail(describe_lexicon_damage(found.error()));
  if (found->found) add(found->id);
  const auto& index = query.user_words().word_index;
  if (const auto user = index.find(text); user != index.end()) add(static_cast<std::uint32_t>(user->second) | kUserWordBit);
  return {};
}

// The word ids of a probability row's entries, read in place: the row is not copied out.
struct RowWords {
  RowSlice items;
  std::size_t size() const { return items.count; }
  std::uint32_t operator[](std::size_t i) const { return load_u32_le(items.data + i * 8); }
};

// The first index in [low, high) whose id is not below id, or high.
template <class Ids>
std::size_t first_not_below(const Ids& ids, std::size_t low, std::size_t high, std::uint32_t id) {
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (ids[mid] < id) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// Ascending ids of `larger` found from `from` on: probes 1, 2, 4, ... past the start, then halves.
template <class Ids>
std::size_t gallop_to(const Ids& larger, std::size_t from, std::uint32_t id) {
  std::size_t step = 1;
  std::size_t low = from;
  std::size_t high = from;
  while (high < larger.size() && larger[high] < id) {
    low = high + 1;
    high = from + step;
    step *= 2;
  }
  high = std::min(high, larger.size());
  return first_not_below(larger, low, high, id);
}

template <class A, class B>
Result<std::vector<std::uint32_t>> sorted_intersection(const A& a, const B& b, const CancelFlag* cancel) {
  std::vector<std::uint32_t> out;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_cancelled(cancel)) return cancelled();
    const std::uint32_t x = a[i];
    const std::uint32_t y = b[j];
    if (x < y) {
      ++i;
    } else if (y < x) {
      ++j;
    } else {
      if (out.empty() || out.back() != x) out.push_back(x);
      ++i;
      ++j;
    }
  }
  return out;
}

template <class Smaller, class Larger>
Result<std::vector<std::uint32_t>> galloping_intersection(const Smaller& smaller, const Larger& larger,
                                                          const CancelFlag* cancel) {
  std::vector<std::uint32_t> out;
  std::size_t from = 0;
  for (std::size_t k = 0; k < smaller.size(); ++k) {
    if (is_cancelled(cancel)) return cancelled();
    const std::uint32_t id = smaller[k];
    from = gallop_to(larger, from, id);
    if (from == larger.size()) break;
    if (larger[from] == id && (out.empty() || out.back() != id)) out.push_back(id);
  }
  return out;
}

Result<std::vector<std::uint32_t>> probability_row_words(RowSlice items, std::span<const std::uint32_t> ids,
                                                         const CancelFlag* cancel) {
  const RowWords row{items};
  const std::size_t n = ids.size(), b = row.size();
  if (std::max(n, b) / 8 < std::min(n, b)) return sorted_intersection(row, ids, cancel);
  if (n <= b) return galloping_intersection(ids, row, cancel);
  return galloping_intersection(row, ids, cancel);
}

}  // namespace

Result<std::vector<std::uint32_t>> merge_word_ids(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
                                                  const CancelFlag* cancel) {
  std::vector<std::uint32_t> out;
  out.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (is_cancelled(cancel)) return cancelled();
    const bool take_a = j == b.size() || (i < a.size() && a[i] <= b[j]);
    const std::uint32_t id = take_a ? a[i++] : b[j++];
    if (out.empty() || out.back() != id) out.push_back(id);
  }
  return out;
}

Result<std::vector<std::uint32_t>> row_words_among(const TransitionRow& row, std::span<const std::uint32_t> ids,
                                                   const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  if (row.kind == TransitionRowKind::Probabilities) return probability_row_words(row.items, ids, cancel);
  std::vector<std::uint32_t> out;
  for (std::uint64_t i = 0; i < row.items.count; ++i) {
    if (is_cancelled(cancel)) return cancelled();
    const RowEntry entry = row.items.entry(i);
    if (row.kind == TransitionRowKind::PlainCounts && entry.value == 0) continue;
    if (contains(ids, entry.word)) out.push_back(entry.word);
  }
  sort_unique(out);
  return out;
}

Result<std::shared_ptr<const SuccessorTable>> build_successor_table(const TransitionQueryContext& query,
                                                                    PersonalEvidenceRef kept,
                                                                    const TransitionContext& context,
                                                                    const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  auto table = std::make_shared<SuccessorTable>();
  if (context.choice_pairs != nullptr) {
    for (const auto& [next, weight] : *context.choice_pairs) {
      if (is_cancelled(cancel)) return cancelled();
      auto added = ids_of_text(query, next, [&](std::uint32_t id) { table->choice_successors.push_back(id); });
      if (!added) return std::unexpected(std::move(added.error()));
    }
    sort_unique(table->choice_successors);
  }
  if (is_cancelled(cancel)) return cancelled();
  table->rows = context.rows;
  table->evidence = context.evidence;
  table->query = query;
  table->kept = std::move(kept);
  return table;
}

Result<std::vector<std::uint32_t>> explicit_successors(const SuccessorTable& table,
                                                       std::span<const std::uint32_t> closed,
                                                       const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return cancelled();
  std::vector<std::uint32_t> listed;
  if (!closed.empty() && table.rows != nullptr && !table.rows->no_context) {
    if (table.rows->parent != nullptr) {
      auto parent = row_words_among(*table.rows->parent, closed, cancel);
      if (!parent) return parent;
      listed = std::move(*parent);
    }
    if (table.rows->interpolation != RowInterpolation::NoTopRow) {
      auto top = row_words_among(*table.rows, closed, cancel);
      if (!top) return top;
      auto merged = merge_word_ids(listed, *top, cancel);
      if (!merged) return merged;
      listed = std::move(*merged);
    }
  }

  auto chosen = sorted_intersection(closed, table.choice_successors, cancel);
  if (!chosen) return chosen;

  std::vector<std::uint32_t> personal;
  const PersonalEvidence* evidence = table.evidence.get();
  if (evidence != nullptr && evidence->table.counts != nullptr && evidence->mass > 0.0) {
    const PersonalCounts& counts = *evidence->table.counts;
    if (16 * counts.size() < closed.size()) {
      for (const auto& [text, count] : counts) {
        if (is_cancelled(cancel)) return cancelled();
        if (evidence->table.excludes(text)) continue;
        auto added = ids_of_text(table.query, text, [&](std::uint32_t id) {
          if (contains(closed, id)) personal.push_back(id);
        });
        if (!added) return std::unexpected(std::move(added.error()));
      }
    } else {
      const std::uint64_t words = table.query.engine->lexicon.word_count;
      for (const std::uint32_t id : closed) {
        if (is_cancelled(cancel)) return cancelled();
        if (id == kSentenceStartWord || (!is_user_word(id) && id >= words)) continue;
        auto text = transition_word_text(table.query, id);
        if (!text) return std::unexpected(std::move(text.error()));
        if (static_word_weight_lookup(evidence->table, *text) > 0.0) personal.push_back(id);
      }
    }
    sort_unique(personal);
  }

  auto merged = merge_word_ids(listed, *chosen, cancel);
  if (!merged) return merged;
  return merge_word_ids(*merged, personal, cancel);
}

}  // namespace tavn
