// SPDX-License-Identifier: Apache-2.0
// Tibetan: the syllables of hunspell-bo and the words of tesseract's Tibetan word list.
#include <fstream>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "build_data/build_data.h"
#include "build_data/hunspell_affixes.h"
#include "build_data/word_lexicon.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/learned_word.h"

namespace tavn::builddata {
namespace {

constexpr std::string_view kLanguage = "bo";
// bo.dic's 378 stems make about 20,500 syllables: nothing to cut.
constexpr ExpansionLimits kLimits{1'000, 200'000};

constexpr char32_t kTsheg = 0x0F0B;
constexpr char32_t kNonBreakingTsheg = 0x0F0C;
constexpr char32_t kShad = 0x0F0D;
constexpr char32_t kDoubleShad = 0x0F0E;

bool is_tibetan_letter(char32_t c) { return c >= 0x0F40 && c <= 0x0FBC; }

// The entry as a word: letters of the Tibetan block with single tshegs between syllables, after
// a trailing tsheg or shad is stripped; nullopt for anything else (punctuation, Latin, digits).
std::optional<std::string> tibetan_word_of(std::string_view entry) {
  if (!is_valid_utf8(entry)) return std::nullopt;
  std::u32string chars;
  while (!entry.empty()) chars.push_back(next_code_point(entry));
  while (!chars.empty() && (chars.back() == kTsheg || chars.back() == kNonBreakingTsheg || chars.back() == kShad ||
                            chars.back() == kDoubleShad))
    chars.pop_back();
  if (chars.empty()) return std::nullopt;
  bool after_letter = false;
  std::string word;
  for (char32_t c : chars) {
    if (c == kTsheg || c == kNonBreakingTsheg) {
      if (!after_letter) return std::nullopt;  // a leading or doubled tsheg
      after_letter = false;
      c = kTsheg;
    } else if (is_tibetan_letter(c)) {
      after_letter = true;
    } else {
      return std::nullopt;
    }
    append_utf8(word, c);
  }
  return normalize_language_text(kLanguage, word);
}

}  // namespace

LanguageBuild build_bo(const BuildInputs& inputs, const std::filesystem::path& folder) {
  const auto aff = inputs.system_file("/usr/share/hunspell/bo.aff");
  const auto dic = inputs.system_file("/usr/share/hunspell/bo.dic");
  const auto list = inputs.work / "tesseract" / "bod.words";
  for (const auto& path : {aff, dic, list}) {
    if (!std::filesystem::exists(path)) throw std::runtime_error("bo: missing input " + path.string());
  }

  // Neither source has frequencies. Each source that has a word gives it one count, so the
  // syllables that the word list also holds (the common ones) lead the rest.
  WordCounts words;
  const ExpandedDictionary expanded = expand_dictionary(aff, dic, kLimits);
  std::size_t syllables = 0;
  for (const std::string& form : expanded.words) {
    const auto word = tibetan_word_of(form);
    if (!word || words.contains(*word)) continue;
    words.add(*word, 1);
    ++syllables;
  }

  std::ifstream in(list, std::ios::binary);
  if (!in) throw std::runtime_error("bo: cannot read " + list.string());
  std::size_t entries = 0;
  std::size_t dropped = 0;
  WordCounts listed;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++entries;
    const auto word = tibetan_word_of(line);
    if (!word) {
      ++dropped;
      continue;
    }
    listed.raise_to(*word, 1);
  }
  if (in.bad()) throw std::runtime_error("bo: cannot read " + list.string());
  std::size_t in_both = 0;
  for (const auto& [word, count] : listed.sorted()) {
    if (words.contains(word)) ++in_both;
    words.add(word, count);
  }
  if (words.size() == 0) throw std::runtime_error("bo: no Tibetan word in " + dic.string() + " or " + list.string());
  write_word_lexicon(folder, words, kLanguage, kWordLexiconVersion);

  LanguageBuild build;
  build.language = std::string(kLanguage);
  build.sources = {
      {"hunspell-bo", inputs.version_of("hunspell-bo"), "CC0",
       "Tibetan syllables: the bo dictionary's stems expanded with its suffix rules"},
      {"tesseract-ocr-bod", inputs.version_of("tesseract-ocr-bod"), "Apache-2.0",
       "Tibetan words of the LSTM word dictionary of bod.traineddata"},
  };
  build.notes = {
      fmt::format("{} words: {} syllables from {} dictionary stems, {} words from {} entries of the tesseract word "
                  "list ({} of them also dictionary syllables)",
                  words.size(), syllables, expanded.stems, listed.size(), entries, in_both),
      "count 2 for a word that both sources hold, count 1 for the others: neither source has frequencies",
      fmt::format("{} word-list entries dropped: punctuation, Latin, digits, symbols", dropped),
  };
  return build;
}

}  // namespace tavn::builddata
