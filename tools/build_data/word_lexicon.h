// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word lists with counts, written as a language's IMLX lexicon: the shape every builder ends in.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imlx_writer/imlx_writer.h"

namespace tavn::builddata {

// The version of every shipped word-list lexicon: the pack installer takes plain version 3 (or
// the Chinese version 5) lexicons only.
inline constexpr std::uint32_t kWordLexiconVersion = 3;

class WordCounts {
 public:
  // Adds to the word's count; a word added twice counts the sum.
  void add(std::string_view word, std::uint64_t count);
  // Raises the word's count to at least `count` (adding it when absent).
  void raise_to(std::string_view word, std::uint64_t count);
  bool contains(std::string_view word) const { return counts_.find(std::string(word)) != counts_.end(); }
  std::size_t size() const { return counts_.size(); }

  // (word, count) sorted bytewise by word, counts capped at the format's u32.
  std::vector<std::pair<std::string, std::uint32_t>> sorted() const;

 private:
  std::unordered_map<std::string, std::uint64_t> counts_;
};

// The lexicon tables of the words (sorted, counts aligned), version and language set; the caller
// may add n-gram rows before writing.
testdata::ImlxTables word_lexicon_tables(const WordCounts& words, std::string_view language, std::uint32_t version);

// word_lexicon_tables written to "<folder>/<language>.imlx"; answers the file's path.
std::filesystem::path write_word_lexicon(const std::filesystem::path& folder, const WordCounts& words,
                                         std::string_view language, std::uint32_t version);

}  // namespace tavn::builddata
