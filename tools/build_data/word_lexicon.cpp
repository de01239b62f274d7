// SPDX-License-Identifier: Apache-2.0
#include "build_data/word_lexicon.h"

#include <algorithm>
#include <limits>

namespace tavn::builddata {

// Gathers word counts in a hash map and turns them into a language's lexicon file. Counts build up
// in 64 bits and in no set order; sorted() orders them and narrows them to 32 bits,
// word_lexicon_tables splits the pairs into parallel columns, and write_word_lexicon stores those
// under the folder.
void WordCounts::add(std::string_view word, std::uint64_t count) { counts_[std::string(word)] += count; }

void WordCounts::raise_to(std::string_view word, std::uint64_t count) {
  // An absent word starts at 0 here, so raising to 0 still makes it present.
  std::uint64_t& slot = counts_[std::string(word)];
  slot = std::max(slot, count);
}

std::vector<std::pair<std::string, std::uint32_t>> WordCounts::sorted() const {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  out.reserve(counts_.size());
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Capped before the cast, which would wrap: 4294967296 becomes 4294967295, not 0.
  for (const auto& [word, count] : counts_) out.emplace_back(word, static_cast<std::uint32_t>(std::min(count, kMax)));
  // Map keys are unique, so the count never decides the order.
  std::sort(out.begin(), out.end());
  return out;
}

testdata::ImlxTables word_lexicon_tables(const WordCounts& words, std::string_view language, std::uint32_t version) {
  testdata::ImlxTables tables;
  tables.version = version;
  tables.language = std::string(language);
  auto sorted = words.sorted();
  tables.words.reserve(sorted.size());
  tables.counts.reserve(sorted.size());
  for (auto& [word, count] : sorted) {
    tables.words.push_back(std::move(word));
    tables.counts.push_back(count);
  }
  return tables;
}

std::filesystem::path write_word_lexicon(const std::filesystem::path& folder, const WordCounts& words,
                                         std::string_view language, std::uint32_t version) {
  std::filesystem::create_directories(folder);
  const auto path = folder / (std::string(language) + ".imlx");
  testdata::write_imlx(word_lexicon_tables(words, language, version), path);
  return path;
}

}  // namespace tavn::builddata
