// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small engines for the query tests: a vocabulary with counts, then suffix, key and block tables
// set straight on the unshared engine.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/format/lexicon_access.h"
#include "index_test_support.h"

namespace tavn::query_test {

struct SuffixRow {
  std::string text;
  char class_letter;
  std::uint64_t count;
};

inline SuffixTables suffix_tables(const std::vector<SuffixRow>& rows) {
  SuffixTables tables;
  std::uint64_t total = 0;
  for (const SuffixRow& row : rows) {
    tables.entries.push_back({row.text, row.class_letter, row.count});
    tables.info[row.text] = {row.class_letter, row.count};
    total += row.count;
  }
  tables.total = std::max<std::uint64_t>(total, 1);
  return tables;
}

inline std::uint32_t word_id(const Engine& engine, std::string_view text) {
  auto found = find_word_id(engine.lexicon, text);
  EXPECT_TRUE(found && found->found) << text;
  return found && found->found ? found->id : 0;
}

// Translit keys (key, word text), sorted by key and then word id as loading leaves them.
inline void set_translit_keys(Engine& engine, const std::vector<std::pair<std::string, std::string>>& keys) {
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  for (const auto& [key, word] : keys) entries.emplace_back(key, word_id(engine, word));
  std::sort(entries.begin(), entries.end());
  KeyListBuilder builder;
  for (const auto& [key, id] : entries) builder.add(key, id);
  engine.translit_keys = TranslitKeyList(builder.finish().value());
}

inline std::shared_ptr<Engine> engine_with_words(std::string language, const std::vector<index_test::WordRow>& rows) {
  return testdata::engine_from_tables(index_test::lexicon_tables(std::move(language), rows));
}

}  // namespace tavn::query_test
