// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/stem_suffix.h"

#include <cmath>
#include <span>
#include <vector>

#include "harmony_letters.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/typo_variants.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"

namespace tavn {
namespace {

namespace hl = harmony_letters;

// A stem rarer than this is too unreliable to carry a guessed suffix.
constexpr std::uint32_t kMinStemCount = 20;
// Edit cost charged when the typed suffix was corrected. The score shrinks by exp(-4 * cost), so
// 0.5 multiplies it by about 0.135.
constexpr double kCorrectedSuffixCost = 0.5;

using query_support::char_starts;
using query_support::damaged;
using query_support::is_vocabulary_word;

}  // namespace

// Returns 'a' for back harmony, 'b' for front and 'n' when nothing decides. For kk_arab any listed
// letter anywhere in the word counts; for other languages the vowel nearest the end does.
HarmonyClass harmony_class(std::string_view language, std::string_view word) {
  if (language == "kk_arab") {
    static constexpr char32_t kFront[] = {0x06AF, 0x06D5, 0x0643, 0x0674};
    static constexpr char32_t kBackConsonants[] = {0x063A, 0x0642};
    static constexpr char32_t kBackVowels[] = {0x0627, 0x0648, 0x0649, 0x06C7};
    // Front letters are tested first and win: a word holding both U+06AF and U+0627 is 'b'.
    if (hl::holds_any(word, kFront)) return 'b';
    if (hl::holds_any(word, kBackConsonants) || hl::holds_any(word, kBackVowels)) return 'a';
    return 'n';
  }
  const hl::HarmonySets sets = hl::vowel_sets(language);
  if (sets.back.empty()) return 'n';
  // The last harmonic vowel decides: walk backwards over the characters.
  const std::vector<std::size_t> starts = char_starts(word);
  // starts has one entry more than there are characters, the end offset, so starts[i + 1] is valid
  // for the last one. Three characters give i = 2, 1, 0; an empty word skips the loop.
  for (std::size_t i = starts.size() - 1; i-- > 0;) {
    std::string_view piece = word.substr(starts[i], starts[i + 1] - starts[i]);
    const char32_t c = take_code_point(piece);
    if (hl::holds(sets.back, c)) return 'a';
    if (hl::holds(sets.front, c)) return 'b';
  }
  return 'n';
}

// True for exactly one inserted, deleted or replaced character. "lar" and "lr" share "l", then
// dropping "a" leaves "r" on both sides. Two swapped neighbours count as two edits, so "ab" and
// "ba" fail.
bool one_edit_apart(std::string_view a, std::string_view b) {
  std::size_t na = count_chars(a);
  std::size_t nb = count_chars(b);
  if (na < nb) {
    // With the longer text always in a, insertion and deletion become one case: drop a character
    // from a.
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (na - nb > 1) return false;
  // Skip the common leading characters.
  while (!b.empty()) {
    const std::size_t la = char_length_at(a);
    const std::size_t lb = char_length_at(b);
    if (a.substr(0, la) != b.substr(0, lb)) break;
    a.remove_prefix(la);
    b.remove_prefix(lb);
  }
  if (a.empty()) return false;  // equal texts
  a.remove_prefix(char_length_at(a));
  // Equal counts mean a replacement, so the differing character goes from both sides.
  if (na == nb) b.remove_prefix(char_length_at(b));
  return a == b;
}

// Scores stem + suffix and offers it to call.forms. A rejected pair is a success that adds
// nothing; only failed lexicon reads return an error.
Result<void> stem_suffix_candidate(const StemSuffixCall& call, std::string_view stem, std::string_view suffix,
                                   HarmonyClass suffix_class, std::uint64_t suffix_count, double cost) {
  const Engine& engine = *call.view.engine;
  const auto count = word_count(engine, stem);
  if (!count) return damaged(count.error());
  if (*count < kMinStemCount) return {};
  if (!harmony_agrees(suffix_class, harmony_class(engine.lexicon.language, stem))) return {};

  std::string joined;
  joined.reserve(stem.size() + suffix.size());
  joined.append(stem).append(suffix);
  if (joined == call.typed) return {};
  const auto known = is_vocabulary_word(engine, joined);
  if (!known) return std::unexpected(known.error());
  // Only joins absent from the vocabulary are offered here.
  if (*known) return {};
  const BlockTables& block = engine.assets.block;
  if (is_blocked_text(block, joined)) return {};

  const auto stem_probability = word_probability(engine, stem, call.numeric);
  if (!stem_probability) return damaged(stem_probability.error());
  const double suffix_share = static_cast<double>(suffix_count) / static_cast<double>(engine.assets.suffix.total);
  // With cost 0.5, a suffix share of 0.1 and a stem probability of 0.01 this is 0.135 * 0.1 *
  // 0.0016 * 0.3, about 6.5e-6.
  const double score = std::exp(-4.0 * cost) * suffix_share * (0.16 * *stem_probability) * 0.3;
  offer_score(call.forms, joined, score);
  return {};
}

Result<ScoreMap> stem_suffix_suggestions(const EngineHandle& view, std::string_view typed, bool numeric) {
  ScoreMap forms;
  const Engine& engine = *view.engine;
  const SuffixTables& suffixes = engine.assets.suffix;
  const std::vector<std::size_t> starts = char_starts(typed);
  const std::size_t n = starts.size() - 1;
  // The length test also protects the loops below: n - 1 is unsigned and would wrap for an empty
  // text.
  if (!view.options[kOptionMorph] || suffixes.entries.empty() || n < 4) return forms;
  // Both passes write through this call into the same forms.
  const StemSuffixCall call{view, typed, numeric, forms};

  // The stem is a word and the suffix one edit away from a known suffix.
  if (view.options[kOptionTypoCorrection] && view.options[kOptionTypoEdits]) {
    // Tries the longest stem first and leaves at least two characters to the stem and one to the
    // suffix: six typed characters split at 5, 4, 3 and 2.
    for (std::size_t i = n - 1; i >= 2; --i) {
      const std::string_view prefix = typed.substr(0, starts[i]);
      const std::string_view rest = typed.substr(starts[i]);
      const auto stem_known = is_vocabulary_word(engine, prefix);
      if (!stem_known) return std::unexpected(stem_known.error());
      if (!*stem_known) continue;
      for (const SuffixEntry& entry : suffixes.entries) {
        if (entry.text == rest || !one_edit_apart(rest, entry.text)) continue;
        auto offered = stem_suffix_candidate(call, prefix, entry.text, entry.class_letter, entry.count,
                                             kCorrectedSuffixCost);
        if (!offered) return std::unexpected(offered.error());
      }
    }
  }

  // The suffix is known and a correction of the stem is a word.
  for (std::size_t i = n - 1; i >= 2; --i) {
    const std::string_view rest = typed.substr(starts[i]);
    const auto suffix = suffixes.info.find(rest);
    if (suffix == suffixes.info.end()) continue;
    // Only the stem part is varied; the suffix stays as typed, and the variant's own cost replaces
    // the fixed suffix cost.
    for (const TypoVariant& variant : typo_variants(view, typed.substr(0, starts[i]), true)) {
      const auto stem_known = is_vocabulary_word(engine, variant.text);
      if (!stem_known) return std::unexpected(stem_known.error());
      if (!*stem_known) continue;
      auto offered = stem_suffix_candidate(call, variant.text, rest, suffix->second.class_letter,
                                           suffix->second.count, variant.cost);
      if (!offered) return std::unexpected(offered.error());
    }
  }
  return forms;
}

}  // namespace tavn
