// SPDX-License-Identifier: Apache-2.0
// ug: the Uyghur words of tesseract's word list, each with the floor count.
#include <fmt/core.h>

#include <fstream>
#include <stdexcept>

#include "build_data/build_data.h"
#include "build_data/ug_words.h"
#include "build_data/word_lexicon.h"

namespace tavn::builddata {
namespace {

// The list is a dictionary graph: it says which words exist, not how often they are used.
constexpr std::uint64_t kFloorCount = 1;

// Figures for the build notes. They count entries, not distinct words, and each dropped entry
// falls under exactly one of foreign, initial_vowel and no_vowel.
struct UyghurTally {
  std::size_t entries = 0;
  std::size_t changed_by_normalising = 0;
  std::size_t changed_and_kept = 0;
  std::size_t foreign = 0;
  std::size_t initial_vowel = 0;
  std::size_t no_vowel = 0;
};

}  // namespace

// Normalises each line, classifies the result and stores only kept words, then writes the lexicon
// and describes the source and the losses in the returned notes.
LanguageBuild build_ug(const BuildInputs& inputs, const std::filesystem::path& folder) {
  const auto list = inputs.work / "tesseract" / "uig.words";
  std::ifstream in(list, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the Uyghur word list " + list.string());

  WordCounts words;
  UyghurTally tally;
  for (std::string line; std::getline(in, line);) {
    // A carriage return left on the line would be classed as a foreign character and cost the
    // word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++tally.entries;
    // Normalising comes before the verdict, because presentation forms and tatweels are not in the
    // alphabet and would be refused.
    const std::string word = normalise_uyghur_word(line);
    if (word != line) ++tally.changed_by_normalising;
    // A foreign character outranks the other verdicts, so a word that has one and also starts with
    // a vowel is counted only as foreign.
    switch (classify_uyghur_word(word)) {
      case UyghurWordVerdict::kept:
        if (word != line) ++tally.changed_and_kept;
        // Two entries may normalise to one spelling; they share a single word, which stays at
        // count 1.
        words.raise_to(word, kFloorCount);
        break;
      case UyghurWordVerdict::foreign_character:
        ++tally.foreign;
        break;
      case UyghurWordVerdict::initial_vowel:
        ++tally.initial_vowel;
        break;
      case UyghurWordVerdict::no_vowel:
        ++tally.no_vowel;
        break;
    }
  }
  // getline ends the loop on a read error as well as at the end of the file; without this check a
  // partly read list would pass for a complete one.
  if (in.bad()) throw std::runtime_error("cannot read the Uyghur word list " + list.string());
  // Comes before the write, so a list with nothing usable leaves no empty lexicon behind.
  if (words.size() == 0) throw std::runtime_error("the Uyghur word list holds no Uyghur word: " + list.string());
  write_word_lexicon(folder, words, "ug", kWordLexiconVersion);

  LanguageBuild build;
  build.language = "ug";
  build.sources.push_back({"tesseract-ocr-uig", inputs.version_of("tesseract-ocr-uig"), "Apache-2.0",
                           "the words of the LSTM word dictionary of uig.traineddata"});
  // words.size() counts distinct spellings, so it can be smaller than the entries minus those
  // dropped: three kept entries, two of them folding together, give two words.
  build.notes = {
      fmt::format("{} Uyghur words from {} entries of the tesseract word list, each with count 1: the list "
                  "carries no frequencies, and its order is the dictionary graph's, not one of use.",
                  words.size(), tally.entries),
      fmt::format("Dropped: {} entries with a character outside the Uyghur Arabic alphabet (Arabic and Persian "
                  "letters and vowel marks, hyphenated compounds, digits, punctuation, symbols), {} starting with a "
                  "vowel letter without the hamza carrier (mostly Arabic words and cut-off fragments), {} without "
                  "any vowel letter (Arabic and Persian words, fragments).",
                  tally.foreign, tally.initial_vowel, tally.no_vowel),
      fmt::format("Arabic presentation forms folded to their letters (NFKC) and tatweels removed; entries "
                  "changed by it: {} ({} kept).",
                  tally.changed_by_normalising, tally.changed_and_kept),
  };
  return build;
}

}  // namespace tavn::builddata
