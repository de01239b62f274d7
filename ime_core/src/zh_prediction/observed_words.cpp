// SPDX-License-Identifier: Apache-2.0
#include "observed_words.h"

#include <algorithm>

#include "ime_core/base/utf8.h"
#include "ime_core/zh_prediction/observed_sources.h"

namespace tavn {

PredictionResult<std::string_view> fetch_word_text(PredictionSource& source, std::uint32_t id) {
  if (const auto word = observed_words::try_fetch_word_text(source, id)) return *word;
  return observed_words::word_read_failure(source, id);
}

PredictionResult<std::uint32_t> prefix_block_end(PredictionSource& source, std::uint32_t lo, std::uint32_t hi,
                                                 std::string_view prefix, const CancelFlag* cancel) {
  while (lo < hi) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const auto word = observed_words::try_fetch_word_text(source, mid);
    if (!word) return observed_words::word_read_failure(source, mid);
    if (word->starts_with(prefix)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

namespace observed_words {

std::optional<std::string_view> try_fetch_word_text(PredictionSource& source, std::uint32_t id) {
  const LexiconFile& lexicon = source.engine->lexicon;
  source.stats.word_text_reads.add();
  const auto text = word_text(lexicon, id);
  if (!text) return std::nullopt;
  // The reader checked version 5 words when it opened the file; a word that fails here means the
  // mapped table changed under the engine.
  if (lexicon.version == 5 && !is_valid_utf8(*text)) return std::nullopt;
  return *text;
}

std::unexpected<PredictionStatus> word_read_failure(const PredictionSource& source, std::uint32_t id) {
  const auto text = word_text(source.engine->lexicon, id);
  if (!text) return prediction_fail(describe_lexicon_damage(text.error()));
  return prediction_fail("source vocabulary word is not valid UTF-8");
}

namespace {

std::size_t last_character_start(std::string_view text) {
  std::size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

bool groups_hold(const PrefixGroup& group, char32_t ch) {
  const auto at = std::lower_bound(group.groups.begin(), group.groups.end(), ch,
                                   [](const auto& entry, char32_t c) { return entry.first < c; });
  return at != group.groups.end() && at->first == ch;
}

}  // namespace

std::optional<WordSpan> word_search_span(const PredictionSource& source, std::string_view prefix) {
  const WordSpan whole{0, static_cast<std::uint32_t>(source.engine->lexicon.word_count)};
  if (prefix.empty()) return whole;
  const std::size_t cut = last_character_start(prefix);
  std::string_view rest = prefix.substr(cut);
  const char32_t last = take_code_point(rest);
  // A prefix that ends inside a character is searched in full.
  if (last == kNoCodePoint || !rest.empty()) return whole;
  return span_after(source, known_extensions(source, prefix.substr(0, cut)), last);
}

KnownExtensions known_extensions(const PredictionSource& source, std::string_view prefix) {
  if (prefix.empty()) {
    if (source.static_index && source.static_index->root_group) return {false, &source.static_index->root_group};
    return {};
  }
  const PrefixEntries::Known known = source.prefix_ranges.prefixes.find(prefix);
  if (known.entry && known.entry->group) return {false, &known.entry->group};
  return {known.barren, nullptr};
}

std::optional<WordSpan> span_after(const PredictionSource& source, const KnownExtensions& shorter, char32_t last) {
  const auto words = static_cast<std::uint32_t>(source.engine->lexicon.word_count);
  if (shorter.barren) return std::nullopt;
  if (shorter.group == nullptr) return WordSpan{0, words};
  const PrefixGroup& group = **shorter.group;
  if (!groups_hold(group, last)) return std::nullopt;
  return WordSpan{group.lo, std::min(group.hi, words)};
}

PredictionResult<const StaticIndex*> require_static_index(const PredictionSource& source) {
  if (!source.static_index) return prediction_fail("missing_static_index");
  return source.static_index.get();
}

PredictionResult<std::uint64_t> count_between(const StaticIndex& index, std::uint32_t lo, std::uint32_t hi) {
  const auto& sums = index.cumulative_counts;
  if (hi >= sums.size() || lo >= sums.size()) return prediction_fail("word id beyond the cumulative unigram counts");
  return sums[hi] - sums[lo];
}

PredictionResult<NextCharacter> next_character(std::string_view word, std::string_view prefix) {
  if (word.size() <= prefix.size() || !word.starts_with(prefix)) {
    return prediction_fail("source word outside its prefix block");
  }
  std::string_view rest = word.substr(prefix.size());
  const std::size_t bytes = utf8_sequence_length(rest);
  if (bytes == 0) return prediction_fail("prefix ends inside a character of a source word");
  return NextCharacter{next_code_point(rest), bytes};
}

bool lies_in_lexicon(const PredictionSource& source, const RowSlice& row) {
  const ByteSpan bytes = source.engine->lexicon.bytes();
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const auto at = reinterpret_cast<std::uintptr_t>(row.data);
  return row.data != nullptr && at >= begin && at - begin <= bytes.size() &&
         row.count <= (bytes.size() - (at - begin)) / 8;
}

bool holds_root_groups(const PredictionSource& source, const StaticIndex& index, const RowSlice& row,
                       const CharCounts& groups) {
  if (!lies_in_lexicon(source, row)) return false;
  const auto kept = index.root_row_groups.find(row);
  return kept && std::ranges::equal(*kept, groups);
}

PredictionResult<char32_t> first_character(const StaticIndex& index, std::uint32_t id) {
  if (id >= index.first_characters.size()) return prediction_fail("word id beyond the first-character table");
  return index.first_characters[id];
}

std::uint64_t first_entry_from(const RowSlice& entries, std::uint32_t id) {
  // Rows sit in the lexicon map, mostly out of cache. The halving has no branch to mispredict, and
  // both entries the next step may read are asked for with this step's, so that two steps wait
  // about as long as one.
  constexpr std::uint64_t kEntryBytes = 8;
  if (entries.count == 0) return 0;
  std::uint64_t base = 0;
  std::uint64_t length = entries.count;
  while (length > 1) {
    const std::uint64_t half = length / 2;
    const std::uint64_t next_half = (length - half) / 2;
    if (next_half > 0) {
      __builtin_prefetch(entries.data + (base + next_half - 1) * kEntryBytes);
      __builtin_prefetch(entries.data + (base + half + next_half - 1) * kEntryBytes);
    }
    base = entries.entry(base + half - 1).word < id ? base + half : base;
    length -= half;
  }
  return base + (entries.entry(base).word < id ? 1 : 0);
}

bool has_entry_in(const RowSlice& entries, std::uint32_t lo, std::uint32_t hi) {
  const std::uint64_t at = first_entry_from(entries, lo);
  return at < entries.count && entries.entry(at).word < hi;
}

std::uint32_t row_count_of(const RowSlice& entries, std::uint32_t id) {
  const std::uint64_t at = first_entry_from(entries, id);
  if (at == entries.count) return 0;
  const RowEntry entry = entries.entry(at);
  return entry.word == id ? entry.value : 0;
}

PredictionResult<char32_t> character_after(PredictionSource& source, const StaticIndex& index, std::string_view prefix,
                                           std::uint32_t id, std::string_view exact_word_failure) {
  if (prefix.empty()) return first_character(index, id);
  const auto word = fetch_word_text(source, id);
  if (!word) return std::unexpected(word.error());
  if (*word == prefix) return prediction_fail(exact_word_failure);
  const auto next = next_character(*word, prefix);
  if (!next) return std::unexpected(next.error());
  return next->code_point;
}

}  // namespace observed_words
}  // namespace tavn
