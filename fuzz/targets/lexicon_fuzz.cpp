// SPDX-License-Identifier: Apache-2.0
// The IMLX lexicon reader: any bytes opened as a lexicon file, with and without the checksum, the
// public validators run on the same bytes, then every accessor of a file that opens: words, counts,
// extra strings, the bigram and trigram rows with their stats, and the lookups by text and by id.
// A version 5 file's source model is then read as a prediction query reads it: observed rows
// checked against the retained masses an engine derives, word targets and vocabulary searches.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/index_build.h"
#include "ime_core/zh_prediction/source_model.h"
#include "support/fuzz_input.h"

namespace {

// Bounds the walk over tables whose counts the header may set to billions.
constexpr std::uint64_t kWalk = 256;

void read_row(const tavn::LexiconFile& lexicon, const tavn::RowSlice& row) {
  for (std::uint64_t i = 0; i < std::min(row.count, kWalk); ++i) {
    const tavn::RowEntry entry = row.entry(i);
    (void)tavn::word_text(lexicon, entry.word);
    (void)tavn::continuation_count(lexicon, entry.word);
  }
}

void read_words(const tavn::LexiconFile& lexicon) {
  for (std::uint64_t id = 0; id < std::min<std::uint64_t>(lexicon.word_count + 1, kWalk); ++id) {
    const auto id32 = static_cast<std::uint32_t>(id);
    (void)tavn::word_value_at(lexicon, id32);
    (void)tavn::continuation_count(lexicon, id32);
    const auto text = tavn::word_text(lexicon, id32);
    if (!text) {
      (void)tavn::describe_lexicon_damage(text.error());
      continue;
    }
    // A copy: the lookups must not depend on the text being a view into the map.
    const std::string word(*text);
    const auto found = tavn::find_word_id(lexicon, word);
    if (found && found->id > lexicon.word_count) std::abort();
    const auto range = tavn::word_prefix_range(lexicon, word);
    if (range && range->first > range->end) std::abort();
    if (!word.empty()) (void)tavn::word_prefix_range(lexicon, std::string_view(word).substr(0, 1));
    const auto successors = tavn::bigram_successors(lexicon, id32);
    if (successors && *successors) read_row(lexicon, **successors);
  }
  // The last key is longer than the prefix range builds on the stack.
  const std::string long_key(70, 'z');
  for (std::string_view key : {std::string_view(), std::string_view("a"), std::string_view("\xE4\xBD\xA0"),
                               std::string_view("\xEF\xBF\xBF"), std::string_view(long_key)}) {
    (void)tavn::find_word_id(lexicon, key);
    (void)tavn::word_prefix_range(lexicon, key);
  }
}

void read_tables(const tavn::LexiconFile& lexicon) {
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(lexicon.extra_string_count + 1, kWalk); ++i) {
    (void)tavn::extra_string_text(lexicon, i);
    (void)tavn::extra_string_value(lexicon, i);
  }
  for (std::uint64_t r = 0; r < std::min<std::uint64_t>(lexicon.bigram_context_count + 1, kWalk); ++r) {
    (void)tavn::lexicon_extra_pair(lexicon, r);
    if (const auto row = tavn::bigram_row(lexicon, r)) read_row(lexicon, *row);
  }
  for (std::uint64_t r = 0; r < std::min<std::uint64_t>(lexicon.trigram_context_count + 1, kWalk); ++r) {
    (void)tavn::lexicon_extra_pair2(lexicon, r);
    if (const auto row = tavn::trigram_row(lexicon, r)) read_row(lexicon, *row);
  }
  for (std::uint32_t first : {tavn::kSentenceStartWordId, 0u, 1u, 2u}) {
    for (std::uint32_t second : {0u, 1u, 2u, tavn::kUnknownWordId}) {
      const auto pair = tavn::pair_table_contains(lexicon, first, second);
      if (pair.row > lexicon.trigram_context_count) std::abort();
    }
    const auto row = tavn::bigram_context_row(lexicon, first);
    if (row.row > lexicon.bigram_context_count) std::abort();
  }
}

void check(bool condition) {
  if (!condition) std::abort();
}

void read_observed_rows(tavn::LexiconFile lexicon) {
  auto engine = std::make_shared<tavn::Engine>();
  engine->lexicon = std::move(lexicon);
  // The retained mass of each row is the engine's n-gram sum; an engine that cannot derive them
  // does not load.
  auto indexes = tavn::build_engine_indexes(*engine);
  if (!indexes) return;
  engine->core = std::move(indexes->core);
  tavn::PredictionSource state(engine);
  const std::uint64_t words = engine->lexicon.word_count;
  using tavn::HistoryToken;
  using tavn::HistoryTokenKind;
  const HistoryToken start{HistoryTokenKind::SentenceStart, 0};
  auto observe = [&state](HistoryToken first, HistoryToken second) {
    const auto rows = tavn::observed_trigram_row(state, first, second, nullptr);
    if (!rows) return;
    for (const tavn::ObservedRowRef& row : {rows->bigram, rows->trigram}) {
      if (row) check(row->backoff_mass <= row->full_mass);
    }
  };
  observe(HistoryToken{}, start);
  for (std::uint64_t id = 0; id < std::min<std::uint64_t>(words + 1, 64); ++id) {
    const HistoryToken word{HistoryTokenKind::LexiconWord, static_cast<std::uint32_t>(id)};
    observe(HistoryToken{}, word);
    observe(start, word);
    if (id > 0) observe(HistoryToken{HistoryTokenKind::LexiconWord, static_cast<std::uint32_t>(id - 1)}, word);
    const auto text = tavn::check_target_word_id(state, HistoryTokenKind::LexiconWord, word.id);
    if (!text) continue;
    const std::string copy(*text);
    const auto bound = tavn::search_word_range(state, copy, 0, static_cast<std::uint32_t>(words), nullptr);
    if (bound) check(*bound <= words);
    (void)tavn::check_catalog_evidence(state, copy);
    tavn::FilteredFrequencies filtered;
    std::uint64_t remaining = engine->lexicon.total_count;
    (void)tavn::check_unigram_filter(state, word.id, 0, {}, filtered, remaining, nullptr);
  }
  observe(HistoryToken{HistoryTokenKind::ExternalWord, state.add_external_word("external")}, start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavn::fuzz::ScratchDir scratch;
  const auto bytes = tavn::fuzz::as_bytes(data, size);
  const auto path = scratch.write("lexicon.imlx", bytes);

  // The validators promise to stay inside whatever bytes they are given.
  if (size >= 8) {
    const std::uint32_t version = tavn::load_u32_le(data + tavn::imlx_field::kVersion);
    (void)tavn::imlx_checksum(bytes, version);
    const bool kneser_ney = size > tavn::imlx_field::kFlags && (data[tavn::imlx_field::kFlags] & 1) != 0;
    if (const std::uint64_t header = tavn::imlx_header_size(version)) {
      (void)tavn::imlx_section_layout(bytes, header, kneser_ney);
    }
  }
  (void)tavn::check_v5_header(bytes);

  (void)tavn::open_imlx(path, true);
  auto lexicon = tavn::open_imlx(path, false);
  if (!lexicon) {
    (void)tavn::describe_lexicon_error(lexicon.error());
    return 0;
  }
  // Versions 1-4 are opened without these checks; run on such a file they must still only answer.
  (void)tavn::parse_word_table(lexicon->bytes(), *lexicon);
  (void)tavn::parse_probability_rows(lexicon->bytes(), *lexicon);
  read_words(*lexicon);
  read_tables(*lexicon);
  if (lexicon->probability_scale) read_observed_rows(std::move(*lexicon));
  return 0;
}
