// SPDX-License-Identifier: Apache-2.0
#pragma once
// Engines for the targets whose inputs end up in an engine's tables (mapped from a cache or built
// from asset text), and reads of every table the way their users read them: a fault shows as a
// sanitizer report, a broken promise of a table as an abort.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ime_core/aux_cache/aux_lookup.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn::fuzz {

// Bounds the walks over tables that a damaged file may make large.
inline constexpr std::size_t kWalk = 512;

inline void check(bool condition) {
  if (!condition) std::abort();
}

// make_engine's engine, with one syllable inventory for every input: building it takes longer
// than all the rest of a run, and the readers only read it.
inline std::shared_ptr<Engine> engine_sharing_inventory(LexiconFile lexicon) {
  static const auto inventory = std::make_shared<const SyllableInventory>(build_syllable_inventory());
  auto engine = std::make_shared<Engine>();
  engine->word_joiner = std::string(word_joiner_for(lexicon.language));
  if (lexicon.language == "zh") {
    engine->chinese = std::make_unique<ChineseEngineData>();
    engine->chinese->inventory = inventory;
  }
  engine->lexicon = std::move(lexicon);
  return engine;
}

// Only a list checked as sorted promises that a search finds each of its keys.
inline void read_key_list(const KeyList& list, bool sorted) {
  for (std::size_t i = 0; i < std::min(list.size(), kWalk); ++i) {
    const std::string key(list.key_at(i));
    (void)list.value_at(i);
    const IndexRange range = list.equal_range(key);
    const auto values = aux_lookup_all(list, key, list.size(), nullptr);
    if (sorted) check(range.first <= i && i < range.end && values && !values->empty());
    (void)aux_lookup_all(list, key, list.size() + 5, nullptr);
  }
  (void)list.lower_bound("");
  (void)list.equal_range("\xF4\x8F\xBF\xBF");
}

inline void read_key_id_table(const KeyIdTable& table) {
  for (std::size_t i = 0; i < std::min(table.key_count(), kWalk); ++i) {
    const std::string key(table.key_at(i));
    const IndexRange range = table.value_range(i);
    for (std::size_t j = range.first; j < range.end && j < range.first + kWalk; ++j) (void)table.value_at(j);
    (void)table.find(key);
    (void)table.values_for(key);
    (void)aux_lookup_one(table, key);
  }
  (void)aux_lookup_one(table, "");
  (void)table.values_for("\xF4\x8F\xBF\xBF");
}

inline void read_phrase_table(const PhraseTable& table) {
  for (std::size_t i = 0; i < std::min(table.key_count(), kWalk); ++i) {
    const std::string key(phrase_key_at(table, i));
    const auto [first, end] = phrase_record_range(table, i);
    for (std::size_t j = first; j < end && j < first + kWalk; ++j) {
      (void)phrase_record_view(table, j);
      (void)phrase_record_at(table, j);
    }
    (void)phrase_find_key(table, key);
    (void)phrase_records_for_key(table, key);
  }
  (void)phrase_find_key(table, "");
  if (table.record_count() <= kWalk) {
    (void)phrase_table_groups(table);
    (void)phrase_table_sections(table);
  }
}

inline void read_stem_table(const StemBigramTable& table) {
  for (std::size_t i = 0; i < std::min(table.key_count(), kWalk); ++i) {
    const std::string key(table.key_at(i));
    const auto [first, end] = table.record_range(i);
    for (std::size_t j = first; j < end && j < first + kWalk; ++j) (void)table.record_at(j);
    (void)table.find_key(key);
  }
  (void)table.find_key("");
}

inline void read_readings(const ReadingIndex& index) {
  for (std::size_t word = 0; word < std::min(index.word_limit() + 1, kWalk); ++word) {
    const auto id = static_cast<std::uint32_t>(word);
    const auto [first, end] = index.records_of(id);
    for (std::size_t r = first; r < end && r < first + kWalk; ++r) {
      const std::string spelling(index.spelling_at(r));
      (void)index.log_probability_at(r);
      check(index.contains(id, spelling));
      (void)index.log_probability(id, spelling);
    }
    (void)index.log_probability(id, "ni'hao");
  }
}

inline void read_s2t(const S2tTables& tables) {
  S2tMap copy = tables.s2t_map;
  const auto rows = tables.s2t_map.rows();
  for (std::size_t i = 0; i < std::min(rows.size(), kWalk); ++i) {
    const std::string key(rows[i].first);
    const auto found = tables.s2t_map.find(key);
    check(found && *found == rows[i].second);
  }
  (void)tables.s2t_map.find("");
  // Adding to a view moves it into memory first.
  copy.insert_or_assign("\xE5\x9B\xBD", "\xE5\x9C\x8B");
  copy.emplace("a", "b");
  (void)copy.rows();
}

// Cuts the lexicon's first words run together, and a mixed text, into words: the words give the
// text back, and a longest word past the text cuts as one bounded by the text.
inline void read_segmentation(const SegmentationModel& model, const LexiconFile& lexicon) {
  std::string text;
  for (std::uint32_t id = 0; id < std::min<std::uint64_t>(lexicon.word_count, 16); ++id) {
    // Words of a lexicon opened without its checks need not be UTF-8; queries always are.
    const auto word = word_text(lexicon, id);
    if (!word || !is_valid_utf8(*word)) continue;
    text.append(*word);
    (void)segmentation_word_count(model, lexicon, *word);
  }
  text.append("\xE4\xBD\xA0\xE5\xA5\xBD abc \xE5\x9B\xBD");
  const auto words = segment_text_into_words(model, lexicon, text, nullptr);
  check(words.has_value());
  std::string joined;
  for (const SegmentedWord& word : *words) joined += word.text;
  check(joined == text);
  const std::size_t chars = count_char_starts(text);
  if (model.max_word_chars() > chars) {
    const SegmentationModel bounded(model.counts(), model.total(), chars);
    const auto bounded_words = segment_text_into_words(bounded, lexicon, text, nullptr);
    check(bounded_words.has_value() && *bounded_words == *words);
  }
  (void)model.first_char_range(lexicon, "\xE4\xBD\xA0");
}

inline void read_prefix_index(const TranslitKeyList& keys) {
  const LexicalPrefixIndex& index = keys.prefix_index();
  if (!index.present()) return;
  for (std::size_t n = 0; n + 1 < std::min(index.node_count(), kWalk); ++n) {
    const PrefixNode node = index.node_at(n);
    for (std::size_t k = node.exact_start; k < node.exact_end && k < node.exact_start + kWalk; ++k) {
      (void)keys.key_at(k);
    }
    for (std::size_t k = node.prefix_start; k < node.prefix_end && k < node.prefix_start + kWalk; ++k) {
      (void)keys.word_id_at(k);
    }
    const std::uint32_t end = index.node_at(n + 1).first_child;
    for (std::size_t j = node.first_child; j < end && j < node.first_child + kWalk; ++j) {
      (void)index.child_label_at(j);
      (void)index.node_at(j + 1);
    }
  }
  for (std::size_t s = 0; s < std::min(index.syllable_count(), kWalk); ++s) {
    const SyllableCodeRange range = index.syllable_range(static_cast<SyllableId>(s));
    // Codes [lo, hi) continue the spelling; code lo is the spelling itself when exact.
    const std::size_t codes_end = std::max<std::size_t>(range.hi, range.lo + range.exact);
    for (std::size_t r = range.lo; r < codes_end && r < range.lo + kWalk; ++r) {
      const std::size_t start = index.code_row_start(r);
      const std::size_t end = index.code_row_start(r + 1);
      for (std::size_t i = start; i < end && i < start + kWalk; ++i) (void)index.syllable_id_at(i);
    }
  }
}

inline void read_translit(const Engine& engine) {
  const TranslitKeyList& keys = engine.translit_keys;
  for (std::size_t i = 0; i < std::min(keys.size(), kWalk); ++i) {
    const std::string key(keys.key_at(i));
    (void)keys.word_id_at(i);
    check(!keys.find(key).empty());
  }
  read_key_list(keys.keys(), true);
  read_prefix_index(keys);
  read_key_id_table(engine.translit_buckets);
  read_phrase_table(engine.phrase_table);
}

}  // namespace tavn::fuzz
