// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/translit_lookup.h"

#include <algorithm>

#include "ime_core/engine/latin_key_completion.h"
#include "ime_core/engine/stem_suffix.h"
#include "ime_core/engine/word_probability.h"
#include "query_support.h"

namespace tavn {
namespace {

using query_support::damaged;
using query_support::is_vocabulary_word;

// Composes words that the vocabulary lacks by reading a typed transliteration as a stem key
// followed by one or two suffix codes. Stems come from exact key matches at each split point, and
// the rest is matched against the sorted suffix codes, where the last suffix may still be
// unfinished. Both passes hand their joins to one Lookup, which drops known words and blocked text
// and gathers the scores. Ranking and the result limit come last.
constexpr std::uint32_t kMinStemCount = 20;
constexpr std::size_t kMaxCodeEntries = 64;
constexpr std::size_t kMinStemChars = 3;
constexpr std::size_t kMinChainedChars = 7;
constexpr std::string_view kAfterEveryBmpChar = "\xEF\xBF\xBF";  // U+FFFF

using SuffixCode = std::pair<std::string, std::string>;

// The binary search relies on suffix_codes being sorted by code, which also puts all entries of
// one code next to each other for the loops that start here.
std::vector<SuffixCode>::const_iterator first_code_not_below(const std::vector<SuffixCode>& codes,
                                                             std::string_view code) {
  return std::lower_bound(codes.begin(), codes.end(), code,
                          [](const SuffixCode& entry, std::string_view key) { return entry.first < key; });
}

// The same form can be listed under several codes; without this step it would be offered more than
// once for one split.
void sort_unique(std::vector<std::string_view>& forms) {
  std::sort(forms.begin(), forms.end());
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
}

// The suffix forms coded exactly as code (the first 64 entries), sorted without duplicates.
std::vector<std::string_view> forms_of_exact_code(const Engine& engine, std::string_view code) {
  const auto& codes = engine.assets.suffix_codes;
  std::vector<std::string_view> forms;
  for (auto it = first_code_not_below(codes, code);
       it != codes.end() && it->first == code && forms.size() < kMaxCodeEntries; ++it) {
    forms.push_back(it->second);
  }
  sort_unique(forms);
  return forms;
}

struct Stem {
  std::string_view text;
  HarmonyClass harmony = 'n';
  double score = 0.0;
};

// Carries the scores across both passes. The joined_ buffer is reused for each offer, and
// take_results moves the scores out, so it has to be the last call.
class Lookup {
 public:
  Lookup(const Engine& engine, bool numeric) : engine_(engine), numeric_(numeric) {}

  // The stems whose whole key is key: their words with count 20 or more.
  Result<std::vector<Stem>> stems_for(std::string_view key) const {
    const auto ids = exact_translit_ids(engine_, key);
    if (!ids) return std::unexpected(ids.error());
    auto words = stem_words_from_ids(engine_, *ids);
    if (!words) return std::unexpected(words.error());
    std::vector<Stem> stems;
    stems.reserve(words->size());
    for (const StemWord& word : *words) {
      const auto probability = unigram_probability(engine_, word.id, numeric_);
      if (!probability) return damaged(probability.error());
      // The stem score is a fixed share of the word's probability: 0.01 becomes 0.0016. The
      // harmony class is stored here so that the suffix loops need not work it out again for each
      // form.
      stems.push_back({word.text, harmony_class(engine_.lexicon.language, word.text), 0.16 * *probability});
    }
    return stems;
  }

  // Offers the join unless it is already a word or blocked.
  Result<void> offer(std::string_view stem, std::string_view first, std::string_view second, double score) {
    joined_.clear();
    joined_.append(stem).append(first).append(second);
    const auto known = is_vocabulary_word(engine_, joined_);
    if (!known) return std::unexpected(known.error());
    const BlockTables& block = engine_.assets.block;
    // A known word or blocked text is skipped as a success; only a failed lexicon read is reported
    // as an error.
    if (*known || is_blocked_text(block, joined_)) return {};
    offer_score(results_, joined_, score);
    return {};
  }

  ScoreMap take_results() { return std::move(results_); }

 private:
  const Engine& engine_;
  bool numeric_;
  ScoreMap results_;
  std::string joined_;
};

}  // namespace

// Matches by prefix, since the user may not have finished the suffix: "d" takes entries coded "d",
// "da" and "dur" and stops at "e".
std::vector<std::string_view> suffix_forms_for_code(const Engine& engine, std::string_view code) {
  const auto& codes = engine.assets.suffix_codes;
  std::string upper;
  upper.reserve(code.size() + kAfterEveryBmpChar.size());
  upper.append(code).append(kAfterEveryBmpChar);
  std::vector<std::string_view> forms;
  // The limit counts table entries before duplicates are dropped, so fewer than 64 forms can come
  // back even when more entries match.
  for (auto it = first_code_not_below(codes, code);
       it != codes.end() && it->first < upper && forms.size() < kMaxCodeEntries; ++it) {
    forms.push_back(it->second);
  }
  sort_unique(forms);
  return forms;
}

Result<std::vector<StemWord>> stem_words_from_ids(const Engine& engine, std::span<const std::uint32_t> ids) {
  std::vector<StemWord> words;
  for (std::uint32_t id : ids) {
    const auto count = word_value_at(engine.lexicon, id);
    if (!count) return damaged(count.error());
    // A count of 19 is skipped and 20 is kept. Testing it first spares the text read for rare
    // words, and the order of ids is preserved.
    if (*count < kMinStemCount) continue;
    const auto text = word_text(engine.lexicon, id);
    if (!text) return damaged(text.error());
    words.push_back({id, *text});
  }
  return words;
}

Result<std::vector<ScoredText>> transliteration_lookup(const EngineHandle& view, std::string_view typed,
                                                       bool numeric) {
  const Engine& engine = *view.engine;
  const std::vector<std::size_t> starts = query_support::char_starts(typed);
  const std::size_t n = starts.size() - 1;
  // Without suffix codes no remainder can be a suffix, and without keys there is no stem.
  if (n < 4 || engine.assets.suffix_codes.empty() || engine.translit_keys.size() == 0) return std::vector<ScoredText>{};
  const SuffixTables& suffixes = engine.assets.suffix;
  const double total = static_cast<double>(suffixes.total);
  Lookup lookup(engine, numeric);

  // The stems of each split, k characters long; both passes read them.
  std::vector<std::vector<Stem>> stems_by_length(n);
  // At least one character is left for a suffix: with n = 6 the stems are 3, 4 and 5 characters
  // long. Entries 0 to 2 stay empty.
  for (std::size_t k = kMinStemChars; k < n; ++k) {
    auto stems = lookup.stems_for(typed.substr(0, starts[k]));
    if (!stems) return std::unexpected(stems.error());
    stems_by_length[k] = std::move(*stems);
  }

  // One suffix after the stem.
  for (std::size_t k = n - 1; k >= kMinStemChars; --k) {
    const std::vector<Stem>& stems = stems_by_length[k];
    if (stems.empty()) continue;
    const std::vector<std::string_view> forms = suffix_forms_for_code(engine, typed.substr(starts[k]));
    for (const Stem& stem : stems) {
      for (std::string_view form : forms) {
        const auto suffix = suffixes.info.find(form);
        if (suffix == suffixes.info.end() || !harmony_agrees(suffix->second.class_letter, stem.harmony)) continue;
        // With a suffix count of 50, a total of 1000 and a stem score of 0.0016 this gives 0.05 *
        // 0.0016 * 0.3 = 0.000024.
        const double score = (static_cast<double>(suffix->second.count) / total) * stem.score * 0.3;
        if (auto offered = lookup.offer(stem.text, form, {}, score); !offered) return std::unexpected(offered.error());
      }
    }
  }

  // A suffix and a second suffix that may follow it.
  if (!engine.assets.suffix_chains.empty() && n >= kMinChainedChars) {
    for (std::size_t k = n - 1; k >= kMinStemChars; --k) {
      const std::vector<Stem>& stems = stems_by_length[k];
      if (stems.empty()) continue;
      const std::size_t m = n - k;
      // Both suffixes get at least one character: for n = 7 and k = 4 the three remaining ones
      // split as 1+2 and 2+1.
      for (std::size_t i = 1; i < m; ++i) {
        // The first suffix must match its code in full, because the second starts right after it.
        // Only the second may be incomplete.
        std::vector<std::string_view> first = forms_of_exact_code(engine, typed.substr(starts[k], starts[k + i] - starts[k]));
        // Forms without followers go now, which is why the later find(f1) on suffix_chains can be
        // dereferenced without a check.
        std::erase_if(first, [&](std::string_view form) { return !engine.assets.suffix_chains.contains(form); });
        if (first.empty()) continue;
        const std::vector<std::string_view> second = suffix_forms_for_code(engine, typed.substr(starts[k + i]));
        if (second.empty()) continue;
        for (const Stem& stem : stems) {
          for (std::string_view f1 : first) {
            const auto first_suffix = suffixes.info.find(f1);
            if (first_suffix == suffixes.info.end() || !harmony_agrees(first_suffix->second.class_letter, stem.harmony)) {
              continue;
            }
            const auto& followers = engine.assets.suffix_chains.find(f1)->second;
            for (std::string_view f2 : second) {
              const auto follower = std::find_if(followers.begin(), followers.end(),
                                                 [&](const SuffixEntry& entry) { return entry.text == f2; });
              // The second suffix takes its class and count from the follower entry of this chain,
              // not from the general suffix table.
              if (follower == followers.end() || !harmony_agrees(follower->class_letter, stem.harmony)) continue;
              const double c1 = static_cast<double>(first_suffix->second.count);
              const double c2 = static_cast<double>(follower->count);
              // The inner bracket is the one-suffix score, scaled again by the second suffix:
              // 0.000024 with c2 = 100 and a total of 1000 becomes 0.1 * 0.000024 * 0.3 =
              // 0.00000072.
              const double score = (c2 / total) * ((c1 / total) * stem.score * 0.3) * 0.3;
              if (auto offered = lookup.offer(stem.text, f1, f2, score); !offered) {
                return std::unexpected(offered.error());
              }
            }
          }
        }
      }
    }
  }

  std::vector<ScoredText> results = collect_scored_texts(lookup.take_results());
  sort_by_score_descending(results, kTranslitLookupResults);
  return results;
}

}  // namespace tavn
