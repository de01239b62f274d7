// SPDX-License-Identifier: Apache-2.0
#pragma once
// Lexicons for the index builder tests: written from tables at run time and opened.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/format/lexicon_access.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn::index_test {

// UTF-8 of a list of code points, so that tests name letters by their numbers.
inline std::string cps(std::initializer_list<char32_t> code_points) {
  std::string text;
  for (char32_t c : code_points) append_utf8(text, c);
  return text;
}

struct WordRow {
  std::string text;
  std::uint32_t count;
};

// Version 3 tables (language and extra strings) over the rows, sorted bytewise.
inline testdata::ImlxTables lexicon_tables(std::string language, const std::vector<WordRow>& rows,
                                           std::vector<testdata::ImlxExtraString> extras = {}) {
  testdata::ImlxTables tables;
  tables.version = 3;
  tables.language = std::move(language);
  for (const WordRow& row : rows) {
    tables.words.push_back(row.text);
    tables.counts.push_back(row.count);
  }
  testdata::sort_words(tables);
  tables.extras = std::move(extras);
  return tables;
}

// Tables as plain values, so that a test compares whole tables and a failure shows them.
using IdLists = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;
inline IdLists contents(const KeyIdTable& table) {
  IdLists lists;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    std::vector<std::uint32_t> ids;
    IndexRange range = table.value_range(i);
    for (std::size_t j = range.first; j < range.end; ++j) ids.push_back(table.value_at(j));
    lists.emplace_back(std::string(table.key_at(i)), std::move(ids));
  }
  return lists;
}

using KeyEntries = std::vector<std::pair<std::string, std::uint32_t>>;
inline KeyEntries contents(const KeyList& list) {
  KeyEntries entries;
  for (std::size_t i = 0; i < list.size(); ++i) entries.emplace_back(std::string(list.key_at(i)), list.value_at(i));
  return entries;
}

using PhraseLists = std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::uint32_t>>>>;
inline PhraseLists contents(const PhraseTable& table) {
  PhraseLists lists;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    std::vector<std::pair<std::string, std::uint32_t>> records;
    auto [first, end] = phrase_record_range(table, i);
    for (std::size_t j = first; j < end; ++j) {
      PhraseRecordView record = phrase_record_view(table, j);
      records.emplace_back(std::string(record.text), record.value);
    }
    lists.emplace_back(std::string(phrase_key_at(table, i)), std::move(records));
  }
  return lists;
}

class IndexTest : public testdata::LexiconTest {
 protected:
  // Id of a word in an opened lexicon; fails the test when it is missing.
  static std::uint32_t id_of(const LexiconFile& lexicon, std::string_view text) {
    auto found = find_word_id(lexicon, text);
    EXPECT_TRUE(found && found->found) << text;
    return found ? found->id : 0;
  }
};

}  // namespace tavn::index_test
