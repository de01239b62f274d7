// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/stem_suffix_completion.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "harmony_letters.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/stem_suffix.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"

namespace tavn {
namespace {

using query_support::char_starts;
using query_support::damaged;
using query_support::is_vocabulary_word;

// A stem rarer than this is too unreliable to carry a guessed suffix.
constexpr std::uint32_t kMinStemCount = 20;
constexpr double kStemShare = 0.16;
constexpr double kSuffixWeight = 0.3;

// The vowel letters of the Uyghur stem scan; a suffix after a repaired or respelled stem must
// begin with one of them.
constexpr char32_t kVowelLetters[] = {0x0627, 0x0648, 0x0649, 0x06C6, 0x06C7, 0x06C8, 0x06D0, 0x06D5};
constexpr char32_t kUgAlefMaksura = 0x0649;
constexpr char32_t kUgMaksuraVowels[] = {0x0627, 0x06D5};

// A word's last consonant is written differently before a suffix: a typed stem ending in
// `written` stands for the word ending in `word`.
struct LastLetterRepair {
  char32_t written;
  char32_t word;
};
constexpr LastLetterRepair kUgRepairs[] = {{0x063A, 0x0642}, {0x06AF, 0x0643}};
constexpr LastLetterRepair kKkArabRepairs[] = {{0x0628, 0x067E}, {0x0639, 0x0642}, {0x06AF, 0x0643}};

// One character of a text: where it starts, its bytes and its code point.
struct CharAt {
  std::size_t at = 0;
  std::size_t length = 0;
  char32_t c = kNoCodePoint;
};

CharAt last_char(std::string_view text) {
  CharAt last;
  CodePointWalk walk(text);
  while (!walk.done()) {
    const std::size_t at = walk.offset();
    std::string_view bytes;
    const char32_t c = walk.next(bytes);
    last = {at, bytes.size(), c};
  }
  return last;
}

std::string with_char_replaced(std::string_view text, const CharAt& old, char32_t replacement) {
  std::string out(text.substr(0, old.at));
  append_utf8(out, replacement);
  out.append(text.substr(old.at + old.length));
  return out;
}

std::optional<std::string> repaired_stem(std::string_view stem, std::span<const LastLetterRepair> repairs) {
  if (stem.empty()) return std::nullopt;
  const CharAt last = last_char(stem);
  for (const LastLetterRepair& repair : repairs) {
    if (repair.written == last.c) return with_char_replaced(stem, last, repair.word);
  }
  return std::nullopt;
}

// The last vowel letter of base decides: when it is U+0649 the word may be spelled with U+0627 or
// U+06D5 there instead.
void append_vowel_variants(std::string_view base, std::vector<std::string>& out) {
  CharAt last_vowel;
  CodePointWalk walk(base);
  while (!walk.done()) {
    const std::size_t at = walk.offset();
    std::string_view bytes;
    const char32_t c = walk.next(bytes);
    if (harmony_letters::holds(kVowelLetters, c)) last_vowel = {at, bytes.size(), c};
  }
  if (last_vowel.c != kUgAlefMaksura) return;
  for (const char32_t vowel : kUgMaksuraVowels) out.push_back(with_char_replaced(base, last_vowel, vowel));
}

bool begins_with_vowel_letter(std::string_view text) {
  return !text.empty() && harmony_letters::holds(kVowelLetters, take_code_point(text));
}

Result<bool> frequent_word(const Engine& engine, std::string_view text) {
  const auto count = word_count(engine, text);
  if (!count) return damaged(count.error());
  return *count >= kMinStemCount;
}

// The forms of one query with their best values, before the best 8 are kept.
class FormCollector {
 public:
  explicit FormCollector(const CompletionContext& q) : q_(q), block_(q.engine.assets.block) {}

  // Offers stem + first + suffix at s, or at its continuation score when that is greater.
  Result<void> offer(std::string_view stem, std::string_view first, std::string_view suffix, double s) {
    word_.assign(stem).append(first).append(suffix);
    const auto known = is_vocabulary_word(q_.engine, word_);
    if (!known) return std::unexpected(known.error());
    if (*known || is_blocked_text(block_, word_)) return {};
    const double ctx = continuation_score(q_, word_);
    offer_score(forms_, word_, std::isnan(s) ? ctx : std::max(s, ctx));
    return {};
  }

  ScoreMap take() { return std::move(forms_); }

 private:
  const CompletionContext& q_;
  const BlockTables& block_;
  ScoreMap forms_;
  std::string word_;  // reused for every join
};

double suffix_share(const SuffixTables& suffixes, std::uint64_t count) {
  return static_cast<double>(count) / static_cast<double>(suffixes.total);
}

// The typed text read as a stem (or a stem standing for a word) and the start of one suffix.
Result<void> single_suffix_forms(const CompletionContext& q, std::span<const std::size_t> starts,
                                 FormCollector& forms) {
  const Engine& engine = q.engine;
  const SuffixTables& suffixes = engine.assets.suffix;
  const std::size_t n = starts.size() - 1;
  for (std::size_t length = n - 1; length >= 2; --length) {
    const std::string_view stem = std::string_view(q.query).substr(0, starts[length]);
    const std::string_view typed = std::string_view(q.query).substr(starts[length]);
    const auto stems = completion_stems(engine, stem);
    if (!stems) return std::unexpected(stems.error());
    for (const CompletionStem& base : *stems) {
      const HarmonyClass stem_class = harmony_class(engine.lexicon.language, base.text);
      const auto probability = word_probability(engine, base.text, q.numeric);
      if (!probability) return damaged(probability.error());
      const double p = kStemShare * *probability;
      for (const SuffixEntry& entry : suffixes.entries) {
        if (!entry.text.starts_with(typed)) continue;
        if (base.variant && !begins_with_vowel_letter(entry.text)) continue;
        if (!harmony_agrees(stem_class, entry.class_letter)) continue;
        const double s = kSuffixWeight * (p * suffix_share(suffixes, entry.count));
        if (auto offered = forms.offer(base.text, {}, entry.text, s); !offered) return offered;
      }
    }
  }
  return {};
}

// The typed text read as a stem, a whole suffix and the start of a suffix that may follow it.
Result<void> chained_suffix_forms(const CompletionContext& q, std::span<const std::size_t> starts,
                                  FormCollector& forms) {
  const Engine& engine = q.engine;
  const SuffixTables& suffixes = engine.assets.suffix;
  const SuffixChains& chains = engine.assets.suffix_chains;
  const std::size_t n = starts.size() - 1;
  if (chains.empty() || n < 5) return {};
  const std::string_view query = q.query;
  for (std::size_t length = n - 1; length >= 2; --length) {
    const std::size_t rest = n - length;
    if (rest < 2) continue;
    const std::string_view stem = query.substr(0, starts[length]);
    const auto frequent = frequent_word(engine, stem);
    if (!frequent) return std::unexpected(frequent.error());
    if (!*frequent) continue;
    const HarmonyClass stem_class = harmony_class(engine.lexicon.language, stem);
    const auto probability = word_probability(engine, stem, q.numeric);
    if (!probability) return damaged(probability.error());
    const double m = *probability * kStemShare;
    // The typed start of the second suffix is never empty.
    for (std::size_t split = length + 1; split < n; ++split) {
      const std::string_view first = query.substr(starts[length], starts[split] - starts[length]);
      const std::string_view typed = query.substr(starts[split]);
      const auto chain = chains.find(first);
      const auto form = suffixes.info.find(first);
      if (chain == chains.end() || form == suffixes.info.end()) continue;
      if (!harmony_agrees(stem_class, form->second.class_letter)) continue;
      const double first_weight = kSuffixWeight * (suffix_share(suffixes, form->second.count) * m);
      for (const SuffixEntry& entry : chain->second) {
        if (!entry.text.starts_with(typed)) continue;
        if (!harmony_agrees(stem_class, entry.class_letter)) continue;
        const double s = kSuffixWeight * (suffix_share(suffixes, entry.count) * first_weight);
        if (auto offered = forms.offer(stem, first, entry.text, s); !offered) return offered;
      }
    }
  }
  return {};
}

}  // namespace

Result<std::vector<CompletionStem>> completion_stems(const Engine& engine, std::string_view stem) {
  std::vector<CompletionStem> stems;
  const auto plain = frequent_word(engine, stem);
  if (!plain) return std::unexpected(plain.error());
  if (*plain) stems.push_back({std::string(stem), false});

  const std::string_view language = engine.lexicon.language;
  const bool uyghur = language == "ug";
  if (!uyghur && language != "kk_arab") return stems;
  std::vector<std::string> spellings;
  using Repairs = std::span<const LastLetterRepair>;
  const Repairs repairs = uyghur ? Repairs(kUgRepairs) : Repairs(kKkArabRepairs);
  const std::optional<std::string> repaired = repaired_stem(stem, repairs);
  if (repaired) spellings.push_back(*repaired);
  if (uyghur) {
    append_vowel_variants(stem, spellings);
    if (repaired) append_vowel_variants(*repaired, spellings);
  }
  for (std::string& spelling : spellings) {
    const auto frequent = frequent_word(engine, spelling);
    if (!frequent) return std::unexpected(frequent.error());
    if (*frequent) stems.push_back({std::move(spelling), true});
  }
  return stems;
}

Result<void> complete_stem_suffix_forms(const CompletionContext& q, CompletionPool& pool) {
  if (!q.view.options[kOptionMorph] || q.engine.assets.suffix.entries.empty()) return {};
  const std::vector<std::size_t> starts = char_starts(q.query);
  if (starts.size() - 1 < 3) return {};

  FormCollector forms(q);
  if (auto single = single_suffix_forms(q, starts, forms); !single) return single;
  if (auto chained = chained_suffix_forms(q, starts, forms); !chained) return chained;

  std::vector<ScoredText> best = collect_scored_texts(forms.take());
  sort_by_score_descending(best, kStemSuffixCompletions);
  for (const ScoredText& form : best) {
    pool.raise(form.text, form.score);
    pool.prefer(form.text);
  }
  return {};
}

}  // namespace tavn
