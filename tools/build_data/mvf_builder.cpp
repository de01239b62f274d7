// SPDX-License-Identifier: Apache-2.0
// mvf: the hand-made traditional-script list, with the Latin keys the engine finds words by.
#include "build_data/mvf_builder.h"

#include <fmt/core.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "build_data/build_data.h"
#include "build_data/mvf_words.h"
#include "ime_core/base/utf8.h"
#include "ime_core/mvf_translit/mvf_translit.h"

namespace tavn::builddata {
namespace {

// The word with its code points, so that a refused word can be found in the list.
std::string describe_word(std::string_view word) {
  std::string described = fmt::format("\"{}\" (", word);
  // Validity is tested before the loop, so only valid UTF-8 is ever decoded; other input is shown
  // quoted, with no code points.
  if (!is_valid_utf8(word)) return described + "not UTF-8)";
  bool first = true;
  for (std::string_view rest = word; !rest.empty(); first = false) {
    described += fmt::format("{}U+{:04X}", first ? "" : " ", static_cast<std::uint32_t>(next_code_point(rest)));
  }
  return described + ")";
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  // Binary mode keeps each '\n' a single byte on every platform, and trunc drops what an earlier
  // build left in the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // A failed open leaves the stream in a failed state, so this one test after the write covers
  // both cases.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

WordCounts mvf_ranked_counts(std::span<const std::string_view> ranked) {
  WordCounts counts;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    if (counts.contains(ranked[i])) throw std::runtime_error("mvf word listed twice: " + describe_word(ranked[i]));
    // The index starts at 0, so i + 1 is the rank and the divisor is never zero. Integer division
    // rounds down: ranks 1, 2 and 3 count 100000, 50000 and 33333. Past rank 100000 the quotient
    // would be 0, and max keeps it at 1.
    counts.add(ranked[i], std::max<std::uint64_t>(1, kMvfTopCount / (i + 1)));
  }
  return counts;
}

std::string mvf_translit_text(std::span<const std::string_view> words) {
  // The set both sorts the lines and merges equal ones, so the output doesn't depend on the order
  // of the words.
  std::set<std::string> lines;
  for (std::string_view word : words) {
    // A space would make the text several words, and the lexicon holds one.
    const auto forms = word.find(' ') == std::string_view::npos ? transliterate_mvf_text(word) : std::nullopt;
    // A word with a space arrives here as nullopt, like a refused one. Exactly one entry is
    // required because only front() is read below.
    if (!forms || forms->size() != 1) {
      throw std::runtime_error("the mvf transliteration refuses the word " + describe_word(word));
    }
    for (const std::string& key : forms->front()) lines.insert(fmt::format("{}\t{}\n", word, key));
  }
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

LanguageBuild build_mvf(const BuildInputs& inputs, const std::filesystem::path& folder) {
  (void)inputs;  // the list is compiled in
  const auto words = mvf_hand_made_words();
  // Both results are computed before the first write, so a duplicate or refused word throws while
  // the folder is still untouched.
  const WordCounts counts = mvf_ranked_counts(words);
  const std::string translit = mvf_translit_text(words);
  write_word_lexicon(folder, counts, "mvf", kWordLexiconVersion);
  write_text(folder / "mvf_translit.tsv", translit);

  std::size_t suffixes = 0;
  for (std::string_view word : words) suffixes += word.starts_with("\u202F") ? 1 : 0;
  LanguageBuild build;
  build.language = "mvf";
  build.sources.push_back({"hand-made", "", "the project's own work, under the licence of Tavn Type",
                           "hand-made for Tavn Type: common words of the traditional Mongolian script and the case "
                           "suffixes written after U+202F, with counts from a rough rank of use"});
  // Every line of translit ends in one newline, so counting newlines gives the number of distinct
  // word and key pairs.
  build.notes = {
      fmt::format("Debian ships no word list in the traditional Mongolian script; {} hand-made words ({} of them "
                  "suffixes written after U+202F), the word of rank r counting {} / r.",
                  words.size(), suffixes, kMvfTopCount),
      fmt::format("{} Latin keys in mvf_translit.tsv, made by the engine's own mvf transliteration.",
                  std::count(translit.begin(), translit.end(), '\n')),
  };
  return build;
}

}  // namespace tavn::builddata
