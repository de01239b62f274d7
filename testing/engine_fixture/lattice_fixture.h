// SPDX-License-Identifier: Apache-2.0
#pragma once
// A small Chinese engine for lattice tests: lexicon words with counts and spellings, the translit
// key list and its prefix index over them, learned readings in the handle's layer, and key
// parses of typed strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture/engine_from_tables.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/engine/reading_index.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "imlx_writer/imlx_writer.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn::testdata {

// The words of the lattice tests.
namespace zh_words {
inline const std::string kNi = "\xE4\xBD\xA0";                    // 你
inline const std::string kHao = "\xE5\xA5\xBD";                   // 好
inline const std::string kNihao = "\xE4\xBD\xA0\xE5\xA5\xBD";     // 你好
inline const std::string kZhong = "\xE4\xB8\xAD";                 // 中
inline const std::string kGuo = "\xE5\x9B\xBD";                   // 国
inline const std::string kZhongguo = "\xE4\xB8\xAD\xE5\x9B\xBD";  // 中国
inline const std::string kRen = "\xE4\xBA\xBA";                   // 人
inline const std::string kHaozhong = "\xE5\xA5\xBD\xE4\xB8\xAD";  // 好中
inline const std::string kXian = "\xE5\x85\x88";                  // 先
inline const std::string kXi = "\xE8\xA5\xBF";                    // 西
inline const std::string kAn = "\xE5\xAE\x89";                    // 安
inline const std::string kXian2 = "\xE8\xA5\xBF\xE5\xAE\x89";     // 西安
inline const std::string kZi = "\xE5\xAD\x97";                    // 字
}  // namespace zh_words

struct LatticeWord {
  std::string text;
  std::uint32_t count = 1;
  std::vector<std::string> spellings;
};

struct LearnedReading {
  std::string word;
  std::vector<std::pair<std::string, double>> spellings;  // (spelling, weight)
};

class LatticeFixture : public ::testing::Test {
 protected:
  // A zh engine over the words (ids in bytewise text order) and a handle on it.
  void build(std::vector<LatticeWord> words, std::optional<std::uint64_t> total = std::nullopt) {
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.text < b.text; });
    ImlxTables tables;
    tables.language = "zh";
    for (const auto& w : words) {
      tables.words.push_back(w.text);
      tables.counts.push_back(w.count);
    }
    tables.total_count = total;
    engine_ = engine_from_tables(tables);
    priors_ = ReadingIndexBuilder();
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::uint32_t id = 0; id < words.size(); ++id) {
      for (const auto& s : words[id].spellings) entries.emplace_back(s, id);
    }
    std::sort(entries.begin(), entries.end());
    KeyListBuilder keys;
    for (const auto& [key, id] : entries) keys.add(key, id);
    engine_->translit_keys = TranslitKeyList(*keys.finish());
    build_lexical_prefix_index(engine_->translit_keys, engine_->chinese->inventory.get());
    handle_ = make_engine_handle(engine_);
  }

  // Reading rows of the handle's layer, row i being reading word i.
  void learn_readings(const std::vector<LearnedReading>& readings) {
    UserLayer& layer = engine_layer_make_mut(handle_.layer);
    for (const auto& r : readings) layer.reading_table.rows.push_back(UserWordRow{r.word, r.spellings, 0.0});
    reindex_user_words(layer.reading_table);
  }

  // Sets (or replaces) one reading weight; the engine's index is laid out again from all of them.
  void set_prior(std::string_view word, const std::string& spelling, double weight) {
    priors_.set(id(word), spelling, weight);
    auto index = priors_.finish();
    ASSERT_TRUE(index.has_value()) << index.error();
    engine_->chinese->readings = std::move(*index);
  }

  std::uint32_t id(std::string_view word) const {
    auto found = find_word_id(engine_->lexicon, word);
    if (!found || !found->found) ADD_FAILURE() << "no word " << word;
    return found ? found->id : 0;
  }

  const SyllableInventory& inventory() const { return *engine_->chinese->inventory; }

  KeyParse parse(std::string_view raw, FuzzyMask fuzzy = 0) const {
    KeyParseRequest request;
    request.fuzzy_mask = fuzzy;
    request.several_keys = has_several_keys(raw);
    auto parsed = parse_chinese_keys(inventory(), raw, request);
    if (!parsed) ADD_FAILURE() << "no parse of " << raw;
    return parsed ? std::move(*parsed) : KeyParse{};
  }

  std::shared_ptr<Engine> engine_;
  EngineHandle handle_;
  ReadingIndexBuilder priors_;  // the weights set on the engine built last
};

}  // namespace tavn::testdata
