// SPDX-License-Identifier: Apache-2.0
// Kazakh (Arabic script): the hunspell-kk dictionary expanded and written in the Arabic orthography.
#include <stdexcept>

#include <fmt/format.h>

#include "build_data/build_data.h"
#include "build_data/hunspell_affixes.h"
#include "build_data/kazakh_arabic.h"
#include "build_data/word_lexicon.h"

namespace tavn::builddata {
namespace {

// Must match this language's name in the table in main.cpp, which picks the builder and names the
// stage folder; this one goes into the lexicon and the build record.
constexpr std::string_view kLanguage = "kk_arab";
// kk_KZ's 54,063 stems make 1.2 million forms, at most 45 for one stem: no stem needs cutting,
// and the limits only guard against a future dictionary many times larger.
constexpr ExpansionLimits kLimits{64, 2'000'000};
// hunspell-kk carries no frequencies.
constexpr std::uint64_t kFloorCount = 1;

}  // namespace

// Expands the dictionary in Cyrillic first and converts whole forms afterwards. The order matters,
// because the affix rules are written for Cyrillic and the hamza depends on the vowels of the
// complete word, suffixes included.
LanguageBuild build_kk_arab(const BuildInputs& inputs, const std::filesystem::path& folder) {
  const auto aff = inputs.system_file("/usr/share/hunspell/kk_KZ.aff");
  const auto dic = inputs.system_file("/usr/share/hunspell/kk_KZ.dic");
  // Checked before any parsing, so that the error names the file that is absent.
  for (const auto& path : {aff, dic}) {
    if (!std::filesystem::exists(path)) throw std::runtime_error("kk_arab: missing input " + path.string());
  }

  const ExpandedDictionary expanded = expand_dictionary(aff, dic, kLimits);
  WordCounts words;
  std::size_t unconverted = 0;
  for (const std::string& form : expanded.words) {
    const auto arabic = kazakh_cyrillic_to_arabic(form);
    if (!arabic) {
      // Counts distinct Cyrillic forms, since the expanded words hold no duplicates. One letter
      // without a mapping drops the whole form.
      ++unconverted;
      continue;
    }
    // Different Cyrillic forms can share an Arabic spelling: "көл" has к and so gets no hamza,
    // which makes it the same as "кол". The same word can therefore arrive here more than once.
    words.raise_to(*arabic, kFloorCount);
  }
  // Stops before the lexicon is written, so a dictionary that yields nothing fails the build
  // instead of giving an empty word list.
  if (words.size() == 0) throw std::runtime_error("kk_arab: no word of " + dic.string() + " could be converted");
  write_word_lexicon(folder, words, kLanguage, kWordLexiconVersion);

  LanguageBuild build;
  build.language = std::string(kLanguage);
  build.sources = {{"hunspell-kk", inputs.version_of("hunspell-kk"), "GPL-2+ or LGPL-2.1+ or MPL-1.1+",
                    "words of the kk_KZ dictionary, stems expanded with its affix rules and converted from "
                    "Cyrillic to the Kazakh Arabic orthography"}};
  build.notes = {
      fmt::format("{} words, each with count 1 (the dictionary carries no frequencies), from {} Cyrillic forms of "
                  "{} stems (at most {} forms per stem; {} stems reached it)",
                  words.size(), expanded.words.size(), expanded.stems, kLimits.forms_per_stem,
                  expanded.capped_stems),
      fmt::format("{} forms skipped for a letter outside the Kazakh Cyrillic alphabet (mostly Latin look-alikes)",
                  unconverted),
      "the Cyrillic-to-Arabic letter map is the project's own; the hamza sign U+0674 starts a word whose vowels "
      "are all front (ә ө ү і) and that has none of к г е э, whose letters mark it front already",
  };
  // Added only when the total limit stopped the expansion, so the notes say that the word list is
  // incomplete.
  if (expanded.unexpanded_stems > 0)
    build.notes.push_back(fmt::format("{} stems left unexpanded at the limit of {} forms in all",
                                      expanded.unexpanded_stems, kLimits.total_forms));
  return build;
}

}  // namespace tavn::builddata
