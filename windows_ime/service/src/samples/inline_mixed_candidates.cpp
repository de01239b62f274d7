// SPDX-License-Identifier: Apache-2.0
#include "samples/inline_mixed_candidates.h"

#include <string>

#include "ime_core/inline_mix/inline_mix_plan.h"

namespace tavn {
namespace {

// Mixes in two passes. The plan's inserts all become rows first, with an emoji that lacks its own
// glyph only marked, and the marked rows are dropped while the result is collected. Dropping one
// during the first pass would shift the places of the inserts after it.
struct MixedRow {
  Cand cand;
  bool undrawn_emoji = false;  // taken out once every insert has its place
};

}  // namespace

std::vector<Cand> inline_mixed_candidates(std::vector<Cand> candidates, std::string_view query, bool with_emoji,
                                          FontStore& store) {
  std::vector<std::string_view> texts;
  texts.reserve(candidates.size());
  for (const Cand& candidate : candidates) texts.push_back(candidate.text);
  InlineMixPlan plan = inline_mix(query, texts, true, with_emoji);
  std::vector<MixedRow> rows;
  rows.reserve(candidates.size());
  // The views in texts point into these strings, so the plan has to be made before the candidates
  // are moved from.
  for (Cand& candidate : candidates) rows.push_back(MixedRow{std::move(candidate)});
  apply_inline_mix_plan(rows, std::move(plan), [&](std::string_view text, bool is_emoji) {
    MixedRow row;
    row.cand.text = std::string(text);
    row.undrawn_emoji = is_emoji && !emoji_has_own_glyph(store, text);
    return row;
  });
  std::vector<Cand> mixed;
  for (MixedRow& row : rows) {
    if (!row.undrawn_emoji) mixed.push_back(std::move(row.cand));
  }
  return mixed;
}

}  // namespace tavn
