// The IMLX lexicon reader: any bytes opened as a lexicon file, with and without the checksum, the
// public validators run on the same bytes, then every accessor of a file that opens: words, counts,
// extra strings, the bigram and trigram rows with their stats, and the lookups by text and by id.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "ime_core/format/imlx.h"
#include "ime_core/format/lexicon_access.h"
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
  return 0;
}
