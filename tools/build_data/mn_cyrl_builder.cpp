// SPDX-License-Identifier: Apache-2.0
// Mongolian (Cyrillic): the hunspell-mn dictionary's words, counted in the Mongolian text of Dasher.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

#include "build_data/build_data.h"
#include "build_data/hunspell_affixes.h"
#include "build_data/word_lexicon.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/learned_word.h"

namespace tavn::builddata {
namespace {

constexpr std::string_view kLanguage = "mn_cyrl";
// mn_MN.dic's 574,441 entries are already derived forms (voices, aspects, converbs); its
// inflection rules give about 100 more forms per entry, over 50 million in all. Two forms per
// stem keep the entry and one inflection, that of the suffix the text uses most among those the
// stem takes: about 1.1 million words.
constexpr ExpansionLimits kLimits{2, 1'500'000};
// A word of the text that the dictionary lacks must occur this often, so that typos stay out.
constexpr std::uint64_t kMinTextOnlyCount = 2;

bool is_cyrillic_letter(char32_t c) { return c >= 0x0400 && c <= 0x04FF && !(c >= 0x0482 && c <= 0x0489); }

bool is_cyrillic_word(std::string_view word) {
  if (word.empty()) return false;
  while (!word.empty()) {
    if (!is_cyrillic_letter(next_code_point(word))) return false;
  }
  return true;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  std::string out = text.str();
  if (!is_valid_utf8(out)) throw std::runtime_error(path.string() + " is not UTF-8");
  return out;
}

// Runs of Cyrillic letters, lower-cased as the engine folds Mongolian Cyrillic, with their counts.
std::map<std::string, std::uint64_t> count_text_words(std::string_view text) {
  std::map<std::string, std::uint64_t> counts;
  std::string word;
  const auto flush = [&] {
    if (!word.empty()) ++counts[normalize_language_text(kLanguage, word)];
    word.clear();
  };
  while (!text.empty()) {
    const char32_t c = next_code_point(text);
    if (is_cyrillic_letter(c)) append_utf8(word, c);
    else flush();
  }
  flush();
  return counts;
}

// The dictionary's proper nouns and abbreviations, lower-cased as the text's words are.
void lower_case_stem(DictionaryStem& stem) {
  const bool has_capital = std::any_of(stem.word.begin(), stem.word.end(), [](char32_t c) {
    return (c >= 0x0400 && c <= 0x042F) || c == 0x04AE || c == 0x04E8 || (c >= U'A' && c <= U'Z');
  });
  if (!has_capital) return;
  std::string utf8;
  for (char32_t c : stem.word) append_utf8(utf8, c);
  const std::string lowered_utf8 = normalize_language_text(kLanguage, utf8);
  std::u32string lowered;
  for (std::string_view rest = lowered_utf8; !rest.empty();) lowered.push_back(next_code_point(rest));
  stem.word = std::move(lowered);
}

}  // namespace

LanguageBuild build_mn_cyrl(const BuildInputs& inputs, const std::filesystem::path& folder) {
  const auto aff = inputs.system_file("/usr/share/hunspell/mn_MN.aff");
  const auto dic = inputs.system_file("/usr/share/hunspell/mn_MN.dic");
  const auto training = inputs.system_file("/usr/share/dasher/training_mongolian_MN.txt");
  for (const auto& path : {aff, dic, training}) {
    if (!std::filesystem::exists(path)) throw std::runtime_error("mn_cyrl: missing input " + path.string());
  }

  AffixRules rules = read_affix_rules(aff);
  std::vector<DictionaryStem> stems = read_dictionary_stems(dic, rules);
  for (DictionaryStem& stem : stems) lower_case_stem(stem);
  const std::map<std::string, std::uint64_t> text_counts = count_text_words(read_text(training));
  // The forms a stem keeps under the limit are those of the suffixes the text uses most.
  const std::uint64_t suffixed_in_text =
      order_suffixes_by_use(rules, stems, {text_counts.begin(), text_counts.end()});
  const ExpandedDictionary expanded = expand_stems(rules, stems, kLimits);

  WordCounts words;
  std::size_t dictionary_words = 0;
  std::size_t non_cyrillic_forms = 0;
  for (const std::string& form : expanded.words) {
    std::string word = normalize_language_text(kLanguage, form);
    if (!is_cyrillic_word(word)) {
      ++non_cyrillic_forms;
      continue;
    }
    if (words.contains(word)) continue;
    const auto counted = text_counts.find(word);
    words.raise_to(word, counted == text_counts.end() ? 1 : counted->second);
    ++dictionary_words;
  }

  // Words of the text that the limit cut from the expansion are still the dictionary's words.
  std::vector<std::string> unlisted;
  for (const auto& [word, count] : text_counts) {
    if (!words.contains(word)) unlisted.push_back(word);
  }
  std::size_t derived_words = 0;
  for (const std::string& word : dictionary_words_among(rules, stems, unlisted)) {
    words.raise_to(word, text_counts.at(word));
    ++derived_words;
  }

  std::size_t counted_words = 0;
  std::size_t text_only_words = 0;
  for (const auto& [word, count] : text_counts) {
    if (words.contains(word)) {
      ++counted_words;
    } else if (count >= kMinTextOnlyCount) {
      words.raise_to(word, count);
      ++text_only_words;
    }
  }
  write_word_lexicon(folder, words, kLanguage, kWordLexiconVersion);

  LanguageBuild build;
  build.language = std::string(kLanguage);
  build.sources = {
      {"hunspell-mn", inputs.version_of("hunspell-mn"), "LPPL-1.3 or later (mn_MN dictionary by Batmunkh Dorjgotov)",
       "words of the mn_MN dictionary, stems expanded with its affix rules"},
      {"dasher-data", inputs.version_of("dasher-data"), "GPL-2+",
       "word counts from the Mongolian training text training_mongolian_MN.txt"},
  };
  build.notes = {
      fmt::format("{} words: {} from the dictionary ({} stems, at most {} forms per stem, {} stems cut by that "
                  "limit, {} forbidden or compound-only stems skipped), {} more from the text (occurring at least "
                  "{} times)",
                  words.size(), dictionary_words + derived_words, expanded.stems, kLimits.forms_per_stem, expanded.capped_stems,
                  expanded.skipped_stems, text_only_words, kMinTextOnlyCount),
      fmt::format("{} dictionary words counted in the text ({} of them beyond the per-stem limit, found by undoing "
                  "the affix rules); the others have count 1",
                  counted_words, derived_words),
      fmt::format("the forms kept under the per-stem limit are those of the suffix rules used most by the text "
                  "({} running words of the text carry a suffix); the stem itself always stays",
                  suffixed_in_text),
      fmt::format("{} dictionary forms left out for holding something other than Cyrillic letters (hyphenated "
                  "suffixes of abbreviations, digits, signs)",
                  non_cyrillic_forms),
      "compound words of the dictionary's COMPOUNDRULE lines are not expanded",
  };
  if (expanded.unexpanded_stems > 0)
    build.notes.push_back(fmt::format("{} stems left unexpanded at the limit of {} forms in all",
                                      expanded.unexpanded_stems, kLimits.total_forms));
  return build;
}

}  // namespace tavn::builddata
