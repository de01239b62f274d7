// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/completion_sources.h"

#include <algorithm>

#include "ime_core/engine/model_ops.h"
#include "ime_core/engine/prefix_words.h"
#include "ime_core/engine/word_probability.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "query_support.h"

namespace tavn {
namespace {

using query_support::damaged;
using query_support::is_vocabulary_word;

// Fills a CompletionPool from five sources: vocabulary words, continuations, user words, the
// Tibetan syllable before a tsheg, and overlay entries. Each complete_ function reads the same
// CompletionContext and reports to the pool, which gathers scores along with preferred and pinned
// texts. The functions don't call one another. One that fails partway returns an error and leaves
// what it had already added in the pool.
constexpr double kPrefixWordShare = 0.16;
constexpr double kTibetanSyllableScore = 1e-9;
constexpr double kOverlayShare = 0.16;
constexpr std::string_view kTsheg = "\xE0\xBC\x8B";  // U+0F0B

// The factor scales the score given to pool.raise; the two flags decide whether the text also goes
// to pool.prefer and pool.pin.
struct OverlayWeight {
  double factor;
  bool prefer;
  bool pin;
};

// Traditional-script overlays are matched on romanised paths, where a prefix match is weak.
OverlayWeight overlay_weight(OverlayMatch match, bool mvf) {
  switch (match) {
    case OverlayMatch::Exact: return mvf ? OverlayWeight{4.0, true, true} : OverlayWeight{1.0, true, false};
    case OverlayMatch::Prefix: return mvf ? OverlayWeight{0.5, false, false} : OverlayWeight{1.0, true, false};
    case OverlayMatch::Initials: return {0.5, true, true};
  }
  // Reached only for a match value outside the three cases; the zero factor and unset flags give
  // such a hit no weight.
  return {0.0, false, false};
}

// A record with a null overlay counts as having no entries, so complete_overlays can return before
// it runs a query.
bool has_overlay_entries(const std::vector<OverlayRecord>& list) {
  return std::any_of(list.begin(), list.end(),
                     [](const OverlayRecord& r) { return r.overlay && !r.overlay->entries.empty(); });
}

}  // namespace

Result<void> complete_prefix_words(const CompletionContext& q, CompletionPool& pool) {
  auto ids = prefix_word_ids(q.engine, q.query);
  if (!ids) return std::unexpected(ids.error());
  for (const std::uint32_t id : *ids) {
    auto unigram = unigram_probability(q.engine, id, q.numeric);
    if (!unigram) return damaged(unigram.error());
    auto score = adjusted_probability(q, id, kPrefixWordShare * *unigram);
    if (!score) return std::unexpected(score.error());
    auto text = word_text(q.engine.lexicon, id);
    if (!text) return damaged(text.error());
    pool.store(*text, *score);
    pool.prefer(*text);
  }
  return {};
}

// The continuation's own score is used unscaled. An empty query is a prefix of every text, so then
// only the vocabulary test filters.
Result<void> complete_continuations(const CompletionContext& q, CompletionPool& pool) {
  for (const auto& [text, score] : q.continuations) {
    if (!text.starts_with(q.query)) continue;
    auto known = is_vocabulary_word(q.engine, text);
    if (!known) return std::unexpected(known.error());
    if (!*known) continue;
    pool.raise(text, score);
    pool.prefer(text);
  }
  return {};
}

// With a user model attached, the model alone supplies the words and the layer's volatile words
// are not looked at. The layer is used only when there is no model, and with neither the pool
// stays as it was.
Result<void> complete_user_words(const CompletionContext& q, CompletionPool& pool) {
  if (q.view.user_model) {
    auto words = attached_user_words(q.view.user_model, q.query);
    while (auto word = words.next_user_completion()) {
      pool.touch(*word);
      pool.prefer(*word);
    }
    return {};
  }
  if (!q.view.layer) return {};
  for (const auto& [word, mass] : q.view.layer->volatile_words) {
    if (!word.starts_with(q.query) || q.engine.assets.block.blocked_associations.contains(word)) continue;
    auto known = is_vocabulary_word(q.engine, word);
    if (!known) return std::unexpected(known.error());
    // The reverse of the test in complete_continuations: vocabulary words are left out here, and
    // only words the lexicon lacks are touched.
    if (*known) continue;
    pool.touch(word);
    pool.prefer(word);
  }
  return {};
}

void complete_tibetan_syllable(const CompletionContext& q, CompletionPool& pool) {
  if (q.engine.lexicon.language != "bo") return;
  const std::size_t tsheg = q.query.find(kTsheg);
  // A query that starts with the tsheg has no syllable before it, so nothing is seeded. Otherwise
  // the first tsheg decides: with a 9-byte syllable before it, bytes 0 to 8 are seeded, whatever
  // follows.
  if (tsheg == std::string::npos || tsheg == 0) return;
  pool.seed(std::string_view(q.query).substr(0, tsheg), kTibetanSyllableScore);
}

Result<void> complete_overlays(const CompletionContext& q, CompletionPool& pool) {
  if (!q.view.overlays || !has_overlay_entries(*q.view.overlays)) return {};
  const bool mvf = q.engine.lexicon.language == "mvf";
  std::vector<OverlayHit> hits;
  if (mvf) {
    auto found = native_overlay_candidates(*q.view.overlays, q.query, nullptr);
    // The call above passes no cancel flag, so a missing result here is reported as an error and
    // not as a cancelled query.
    if (!found) return fail("uncancelled query");
    hits = std::move(*found);
  } else {
    hits = overlay_query(*q.view.overlays, q.query);
  }
  // A lexicon with a total count of zero divides by 1 instead.
  const double total = static_cast<double>(std::max<std::uint64_t>(q.engine.lexicon.total_count, 1));
  for (const OverlayHit& hit : hits) {
    if (is_blocked_text(q.engine.assets.block, hit.text)) continue;
    const OverlayWeight weight = overlay_weight(hit.match, mvf);
    // With a score of 50 and a total of 1,000,000 the base is 0.000008. An exact match in "mvf"
    // raises it fourfold to 0.000032, and a prefix match there halves it to 0.000004.
    pool.raise(hit.text, kOverlayShare * static_cast<double>(hit.score) / total * weight.factor);
    if (weight.prefer) pool.prefer(hit.text);
    if (weight.pin) pool.pin(hit.text);
  }
  return {};
}

}  // namespace tavn
