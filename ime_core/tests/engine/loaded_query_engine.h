// SPDX-License-Identifier: Apache-2.0
#pragma once
// Loaded engines for the query tests: a lexicon written from word rows and successor rows named
// by their texts, with the asset files given, loaded from a folder of the test's own as the
// engine manager loads one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/engine/engine_load.h"
#include "imlx_writer/imlx_writer.h"
#include "temp_dir/temp_dir.h"

namespace tavn::loaded_engine {

inline constexpr const char* kStart = "<s>";  // names the sentence start in a row

struct WordRow {
  std::string text;
  std::uint32_t count;
};

// Successors of a context (one word, or two words for a pair row), texts only.
struct SuccessorRow {
  std::vector<std::string> context;
  std::vector<std::pair<std::string, std::uint32_t>> successors;
};

struct EngineTables {
  std::string language = "mn_cyrl";
  std::uint32_t version = 4;
  std::vector<WordRow> words;
  std::vector<SuccessorRow> rows;
  std::map<std::string, std::string> assets;  // file suffix -> text
  std::vector<testdata::ImlxExtraString> extras;  // phrases, versions 3-5
  // Kneser-Ney tables: continuation counts per word text, (n, t) per row in row order.
  bool kneser_ney = false;
  std::map<std::string, std::uint32_t> continuation;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bigram_stats;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> trigram_stats;
  std::uint64_t continuation_total = 0;
  double bigram_discount = 0.0;
  double trigram_discount = 0.0;
};

inline std::uint32_t id_in(const testdata::ImlxTables& tables, const std::string& text) {
  if (text == kStart) return kSentenceStartWordId;
  for (std::size_t i = 0; i < tables.words.size(); ++i) {
    if (tables.words[i] == text) return static_cast<std::uint32_t>(i);
  }
  ADD_FAILURE() << "no word " << text;
  return 0;
}

// Indexes 0..n-1 ordered by key(i).
template <class Key>
std::vector<std::size_t> order_by(std::size_t n, Key key) {
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
  return order;
}

inline testdata::ImlxTables imlx_tables(const EngineTables& from) {
  testdata::ImlxTables tables;
  tables.version = from.version;
  tables.language = from.language;
  for (const WordRow& row : from.words) {
    tables.words.push_back(row.text);
    tables.counts.push_back(row.count);
  }
  testdata::sort_words(tables);
  tables.extras = from.extras;
  std::vector<testdata::ImlxBigramRow> bigrams;
  std::vector<testdata::ImlxTrigramRow> trigrams;
  std::vector<std::size_t> bigram_source;
  std::vector<std::size_t> trigram_source;
  for (const SuccessorRow& row : from.rows) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    for (const auto& [text, count] : row.successors) entries.emplace_back(id_in(tables, text), count);
    if (row.context.size() == 1) {
      bigrams.push_back({id_in(tables, row.context[0]), entries});
    } else {
      trigrams.push_back({id_in(tables, row.context[0]), id_in(tables, row.context[1]), entries});
    }
  }
  // The row tables are sorted by context; the Kneser-Ney statistics follow their rows.
  for (std::size_t i : order_by(bigrams.size(), [&](std::size_t r) { return bigrams[r].context; })) {
    tables.bigrams.push_back(bigrams[i]);
    if (from.kneser_ney) tables.bigram_stats.push_back(from.bigram_stats.at(i));
  }
  for (std::size_t i :
       order_by(trigrams.size(), [&](std::size_t r) { return std::pair(trigrams[r].first, trigrams[r].second); })) {
    tables.trigrams.push_back(trigrams[i]);
    if (from.kneser_ney) tables.trigram_stats.push_back(from.trigram_stats.at(i));
  }
  if (from.kneser_ney) {
    tables.kneser_ney = true;
    tables.continuation_counts.assign(tables.words.size(), 0);
    for (const auto& [text, count] : from.continuation) tables.continuation_counts[id_in(tables, text)] = count;
    tables.bigram_type_total = from.continuation_total;
    tables.bigram_discount = from.bigram_discount;
    tables.trigram_discount = from.trigram_discount;
  }
  return tables;
}

// Writes the lexicon and the asset files into the folder and loads the engine; a load error fails
// the test and answers an empty handle.
inline EngineHandle load_engine(const testdata::TempDir& dir, const EngineTables& from) {
  const auto lexicon = dir.file(from.language + ".imlx");
  testdata::write_imlx(imlx_tables(from), lexicon);
  for (const auto& [suffix, text] : from.assets) {
    std::ofstream(dir.file(from.language + suffix), std::ios::binary) << text;
  }
  auto handle = load_engine_assets(lexicon, {});
  if (!handle) {
    ADD_FAILURE() << handle.error();
    return {};
  }
  return *handle;
}

}  // namespace tavn::loaded_engine
