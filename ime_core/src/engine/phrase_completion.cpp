// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/phrase_completion.h"

#include <algorithm>

#include "ime_core/engine/personal_scoring.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"
#include "text_chars.h"

namespace tavn {
namespace {

using query_support::damaged;
using text_chars::first_chars;
using text_chars::longer_than;

constexpr double kPhraseWeight = 0.08;
constexpr double kCodeWordWeight = 0.5;
// A longer code typed at a sentence start most likely means its whitelisted phrase.
constexpr double kWhitelistedCodeFloor = 0.16000000000000003;
constexpr double kStartWordWeight = 0.16;
constexpr double kStartWordBoost = 20.0;
constexpr char32_t kTsheg = 0x0F0B;

// The lexicon total as a divisor; a lexicon without counts must not turn counts into infinities.
double total_divisor(const Engine& engine) {
  return static_cast<double>(std::max<std::uint64_t>(engine.lexicon.total_count, 1));
}

Result<bool> holds_blocked_pair(const Engine& engine, std::uint32_t id) {
  const auto tokens = phrase_tokens(engine, id);
  if (!tokens) return damaged(tokens.error());
  return has_blocked_pair(engine.assets.block, *tokens);
}

// The value of an expansion: its share of the lexicon, or, for a vocabulary word under a
// probability context, half its probability there.
Result<double> code_expansion_value(const CompletionContext& q, std::string_view text, std::uint32_t count) {
  if (q.probability) {
    const auto found = find_word_id(q.engine.lexicon, text);
    if (!found) return damaged(found.error());
    if (found->found) {
      const auto p = context_word_probability(q.engine.lexicon, *q.probability, found->id);
      if (!p) return damaged(p.error());
      return kCodeWordWeight * *p;
    }
  }
  return kPhraseWeight * count / total_divisor(q.engine);
}

}  // namespace

Result<std::string> phrase_text(const Engine& engine, std::uint32_t id) {
  const auto text = extra_string_text(engine.lexicon, id);
  if (!text) return damaged(text.error());
  return text_chars::join_spaced_words(*text, engine.word_joiner);
}

Result<void> complete_phrases(const CompletionContext& q, CompletionPool& pool) {
  const Engine& engine = q.engine;
  const KeyIdTable& prefixes = engine.core.extra_prefix;
  if (q.view.phrase_in_complete != 1 || prefixes.key_count() == 0) return {};
  const std::string_view key = first_chars(q.query, MAX_PREFIX_CHARS);
  // Longer queries share the list of their first characters and keep what they begin.
  const bool filtered = key.size() < q.query.size();
  const IndexRange ids = prefixes.find(key);
  const bool check_pairs = !engine.assets.block.blocked_association_pairs.empty();
  const double total = total_divisor(engine);
  for (std::size_t j = ids.first; j < ids.end; ++j) {
    const std::uint32_t id = prefixes.value_at(j);
    auto text = phrase_text(engine, id);
    if (!text) return std::unexpected(text.error());
    if (filtered && !text->starts_with(q.query)) continue;
    if (check_pairs) {
      const auto blocked = holds_blocked_pair(engine, id);
      if (!blocked) return std::unexpected(blocked.error());
      if (*blocked) continue;
    }
    const auto count = extra_string_value(engine.lexicon, id);
    if (!count) return damaged(count.error());
    pool.raise(*text, kPhraseWeight * *count / total);
  }
  return {};
}

Result<void> complete_phrase_codes(const CompletionContext& q, CompletionPool& pool) {
  const PhraseTable& codes = q.engine.phrase_table;
  if (!q.view.options[kOptionAbbreviations] || codes.key_count() == 0) return {};
  // A tsheg marks syllables being spelled out, not an abbreviation.
  if (!longer_than(q.query, 1) || text_chars::any_char(q.query, [](char32_t c) { return c == kTsheg; })) return {};
  const bool strong = q.segments.empty() && q.view.options[kOptionPhraseStarts] && longer_than(q.query, 2);
  const PhraseKeyLookup code = phrase_find_key(codes, q.query);
  if (!code.found) return {};
  const auto [first, end] = phrase_record_range(codes, code.index);
  for (std::size_t j = first; j < end; ++j) {
    const PhraseRecordView record = phrase_record_view(codes, j);
    auto v = code_expansion_value(q, record.text, record.value);
    if (!v) return std::unexpected(v.error());
    if (strong && q.engine.assets.whitelist_phrases.contains(record.text)) {
      v = std::max(*v, kWhitelistedCodeFloor);
    }
    pool.raise(record.text, *v);
    pool.prefer(record.text);
    pool.pin(record.text);
  }
  return {};
}

Result<void> complete_phrase_start_words(const CompletionContext& q, CompletionPool& pool) {
  const std::vector<std::string>& words = q.engine.assets.whitelist_first_words;
  if (!q.view.options[kOptionPhraseStarts] || !q.segments.empty() || words.empty()) return {};
  // The list is in byte order, so the words that begin with the query are one run.
  for (auto it = std::lower_bound(words.begin(), words.end(), q.query);
       it != words.end() && it->starts_with(q.query); ++it) {
    const auto p = word_probability(q.engine, *it, q.numeric);
    if (!p) return damaged(p.error());
    pool.raise(*it, *p * kStartWordWeight * kStartWordBoost);
    pool.prefer(*it);
  }
  return {};
}

}  // namespace tavn
