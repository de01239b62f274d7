// SPDX-License-Identifier: Apache-2.0
// The core key table: words written with free variation selectors, found by their stripped text.
#include <algorithm>
#include <cmath>

#include "ime_core/engine/phrase_completion.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"
#include "text_chars.h"

namespace tavn {
namespace {

using query_support::damaged;

constexpr double kCoreKeyWeight = 0.16;
constexpr double kCoreKeyDiscount = 0.30119421191220214;  // exp(-1.2)

// A typed selector asks for a spelling that the stripped keys no longer hold.
bool holds_variation_selector(std::string_view text) {
  return text_chars::any_char(text, [](char32_t c) { return c >= 0x180B && c <= 0x180D; });
}

Result<void> offer_core_word(const CompletionContext& q, std::uint32_t id, CompletionPool& pool) {
  const auto text = word_text(q.engine.lexicon, id);
  if (!text) return damaged(text.error());
  const auto p = unigram_probability(q.engine, id, q.numeric);
  if (!p) return damaged(p.error());
  const double s = kCoreKeyWeight * *p;
  const double ctx = continuation_score(q, *text);
  pool.raise(*text, kCoreKeyDiscount * (std::isnan(s) ? ctx : std::max(s, ctx)));
  return {};
}

}  // namespace

Result<CoreKeyEntry> core_key_entry(const Engine& engine, std::size_t i) {
  const KeyList& keys = engine.core.fvs_idx.stripped;
  if (i >= keys.size()) return fail(describe_lexicon_damage({"core keys", i}));
  return CoreKeyEntry{keys.key_at(i), keys.value_at(i)};
}

Result<void> complete_core_keys(const CompletionContext& q, CompletionPool& pool) {
  const FvsIndex& index = q.engine.core.fvs_idx;
  if (index.stripped.empty() || holds_variation_selector(q.query)) return {};
  if (!text_chars::longer_than(q.query, MAX_PREFIX_CHARS)) {
    const IndexRange ids = index.prefixes.find(q.query);
    for (std::size_t j = ids.first; j < ids.end; ++j) {
      if (auto offered = offer_core_word(q, index.prefixes.value_at(j), pool); !offered) return offered;
    }
    return {};
  }
  std::size_t taken = 0;
  for (std::size_t i = index.stripped.lower_bound(q.query); i < index.stripped.size() && taken < kMaxCoreKeyIds;
       ++i, ++taken) {
    const auto entry = core_key_entry(q.engine, i);
    if (!entry) return std::unexpected(entry.error());
    if (!entry->key.starts_with(q.query)) break;
    if (auto offered = offer_core_word(q, entry->word_id, pool); !offered) return offered;
  }
  return {};
}

}  // namespace tavn
