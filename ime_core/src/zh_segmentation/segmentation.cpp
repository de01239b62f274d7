// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_segmentation/segmentation.h"

#include <cmath>
#include <limits>

#include "ime_core/base/fnv1a.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/asset_lines.h"
#include "ime_core/engine/engine.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn {
namespace {

// Splits text into words by choosing, for each run of Chinese characters, the cut whose words have
// the highest summed log frequency; a run of anything else stays one word. The counts are loaded
// from a text asset into an array indexed by vocabulary id, so a model must be used with the
// vocabulary it was parsed against. Candidates are found by prefix searches in the sorted
// vocabulary, each inside the range of the candidate one character shorter. First-character ranges
// are cached in the model, while longer ranges and whole-word counts can be kept in a caller's
// memo that lasts across calls.
constexpr char32_t kCacheFirst = 0x3000;
constexpr char32_t kCacheLast = 0x9FFF;
// 0x7000 cells of 8 bytes, 224 KiB in all, which is why the array is allocated on first use.
constexpr std::size_t kCacheCells = kCacheLast - kCacheFirst + 1;
// Unpacked, this would have lo = 0xFFFFFFFF. No cached range can reach that, since vocabularies of
// 0x80000000 words or more bypass the cache.
constexpr std::uint64_t kUnknownCell = std::numeric_limits<std::uint64_t>::max();

// A word the layout checks let through but whose text cannot be read sorts as empty: searches
// stay in bounds and simply find nothing there.
std::string_view word_at(const LexiconFile& vocabulary, std::uint32_t id) {
  const auto text = word_text(vocabulary, id);
  return text ? *text : std::string_view();
}

std::uint32_t vocabulary_size(const LexiconFile& vocabulary) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(vocabulary.word_count, UINT32_MAX));
}

// lo takes the upper 32 bits, found bit 31 and hi the lower 31 bits: {5, 9, true} becomes
// 0x0000000580000009.
std::uint64_t pack_cell(VocabularyRange range) {
  return (std::uint64_t{range.lo} << 32) | (range.found ? 0x80000000u : 0u) | (range.hi & 0x7FFFFFFFu);
}

VocabularyRange unpack_cell(std::uint64_t cell) {
  return {static_cast<std::uint32_t>(cell >> 32), static_cast<std::uint32_t>(cell & 0x7FFFFFFFu),
          (cell & 0x80000000u) != 0};
}

// A count of 0 is scored as 1, which keeps the logarithm finite: with a total of 1000 an unseen
// character scores ln(1/1000), about -6.91.
double word_score(std::uint32_t count, double ln_total) {
  return std::log(static_cast<double>(std::max<std::uint32_t>(count, 1))) - ln_total;
}

std::string row_failure(const std::filesystem::path& path, std::string_view message, std::size_t row) {
  return path.string() + ": " + std::string(message) + " " + std::to_string(row);
}

}  // namespace

// total must be positive, or ln_total_ is not finite and no score can be compared;
// parse_segmentation_asset refuses a zero total.
SegmentationModel::SegmentationModel(PackedArray<std::uint32_t> counts, std::uint64_t total,
                                     std::size_t max_word_chars)
    : counts_(std::move(counts)),
      total_(total),
      ln_total_(std::log(static_cast<double>(total))),
      max_word_chars_(max_word_chars) {}

// The character must be a single code point. Cells are keyed by that code point alone, so each
// call on one model has to pass the same vocabulary.
VocabularyRange SegmentationModel::first_char_range(const LexiconFile& vocabulary, std::string_view character) const {
  const std::uint32_t size = vocabulary_size(vocabulary);
  std::string_view rest = character;
  const char32_t c = next_code_point(rest);
  // The packed cell holds hi in 31 bits; a larger vocabulary is searched every time.
  if (c < kCacheFirst || c > kCacheLast || size >= 0x80000000u) {
    return vocabulary_prefix_range(vocabulary, character, 0, size);
  }
  // Concurrent first callers wait here until one of them has allocated and filled the array; the
  // others then see it complete.
  std::call_once(cache_once_, [this] {
    first_char_cache_ = std::make_unique<std::atomic<std::uint64_t>[]>(kCacheCells);
    for (std::size_t i = 0; i < kCacheCells; ++i) first_char_cache_[i].store(kUnknownCell, std::memory_order_relaxed);
  });
  std::atomic<std::uint64_t>& cell = first_char_cache_[c - kCacheFirst];
  // Relaxed order is enough because a whole range fits in one atomic word. Threads that miss
  // together compute the same range and store the same value.
  const std::uint64_t cached = cell.load(std::memory_order_relaxed);
  if (cached != kUnknownCell) return unpack_cell(cached);
  const VocabularyRange range = vocabulary_prefix_range(vocabulary, character, 0, size);
  cell.store(pack_cell(range), std::memory_order_relaxed);
  return range;
}

// Returns the half-open range of words that begin with text, looking only between lo and hi, where
// the words must be in byte order. A string sorts before its extensions, so an exact match can
// only be the first word of the range. Among "a", "ab", "abc", "b" the text "ab" gives {1, 3,
// true}. With no match the range is empty and lo is the insertion point.
VocabularyRange vocabulary_prefix_range(const LexiconFile& vocabulary, std::string_view text, std::uint32_t lo,
                                        std::uint32_t hi) {
  std::uint32_t first = lo;
  std::uint32_t end = hi;
  while (first < end) {
    const std::uint32_t mid = first + (end - first) / 2;
    if (word_at(vocabulary, mid) < text) {
      first = mid + 1;
    } else {
      end = mid;
    }
  }
  std::uint32_t prefix_end = first;
  // If lo is above hi the first search does nothing, and this makes the second one empty as well.
  end = std::max(first, hi);
  // From first on, the words with the prefix stand together at the front, so the end of that block
  // can be found by halving too.
  while (prefix_end < end) {
    const std::uint32_t mid = prefix_end + (end - prefix_end) / 2;
    if (word_at(vocabulary, mid).starts_with(text)) {
      prefix_end = mid + 1;
    } else {
      end = mid;
    }
  }
  // The range test comes first because first may equal hi, which can be one past the last word.
  const bool found = first < prefix_end && word_at(vocabulary, first) == text;
  return {first, prefix_end, found};
}

// Each line is a word, a tab and a count. One bad row rejects the whole asset, and the message
// names the first failure.
Result<std::unique_ptr<SegmentationModel>> parse_segmentation_asset(const LexiconFile& vocabulary,
                                                                     std::string_view text,
                                                                     const std::filesystem::path& path) {
  const std::uint32_t size = vocabulary_size(vocabulary);
  // Zero marks a vocabulary word the asset does not list. Since rows with a zero count are
  // refused, a nonzero cell also reveals a duplicate row.
  std::vector<std::uint32_t> counts(size, 0);
  std::uint64_t total = 0;
  std::size_t max_word_chars = 0;
  std::size_t row = 0;
  std::string failure;
  asset_lines::for_each_line(text, [&](std::string_view line) {
    // Returning from the callback does not end the iteration, so later lines are skipped here and
    // cannot overwrite the first failure.
    if (!failure.empty()) return;
    ++row;
    const auto split = asset_lines::split_first_tab(line);
    if (!split) {
      failure = row_failure(path, "invalid segmentation row", row);
      return;
    }
    const auto count = asset_lines::parse_unsigned<std::uint32_t>(split->rest);
    if (!count) {
      failure = row_failure(path, "invalid segmentation count at row", row);
      return;
    }
    const auto word = find_word_id(vocabulary, split->head);
    // The id indexes counts below, so it must be under the clamped size as well as found.
    if (!word || !word->found || word->id >= size) {
      failure = row_failure(path, "segmentation word absent from vocabulary at row", row);
      return;
    }
    if (*count == 0 || split->head.empty() || counts[word->id] != 0) {
      failure = row_failure(path, "zero or duplicate segmentation count at row", row);
      return;
    }
    counts[word->id] = *count;
    // Tested before the addition, because an unsigned sum would wrap without notice.
    if (total > UINT64_MAX - *count) {
      failure = path.string() + ": segmentation total overflow";
      return;
    }
    total += *count;
    // Measured in characters, not bytes: it limits how many characters segment_chinese_run tries
    // per word.
    max_word_chars = std::max(max_word_chars, count_char_starts(split->head));
  });
  if (!failure.empty()) return fail(std::move(failure));
  // Accepted rows have positive counts, so a zero total means there were no rows.
  if (total == 0) return fail(path.string() + ": empty segmentation asset");
  return std::make_unique<SegmentationModel>(std::move(counts), total, max_word_chars);
}

Result<std::unique_ptr<SegmentationModel>> read_segmentation_asset(const LexiconFile& vocabulary,
                                                                    const std::filesystem::path& path) {
  const auto text = read_asset_text(path);
  if (!text) return fail("required Chinese segmentation asset is missing or unreadable: " + path.string());
  return parse_segmentation_asset(vocabulary, *text, path);
}

namespace {

// The buffers of one Chinese run.
struct RunBuffers {
  // References to the caller's vectors, so their capacity is reused from run to run. For a run of
  // n characters each holds n + 1 entries: best[m] is the top score of the text from character m
  // to the end, next[m] the character where its first word ends, and count[m] that word's count.
  std::vector<std::size_t>& offsets;
  std::vector<double>& best;
  std::vector<std::size_t>& next;
  std::vector<std::uint32_t>& count;
};

// The best path's words of one Chinese run, each passed to emit(text, count) in order; false when
// cancelled. longer_range(candidate, hash, shorter) is the range of a candidate of two characters
// or more, within the range of the candidate one character shorter; hash is fnv1a64 of its bytes.
template <class LongerRange, class Emit>
bool segment_chinese_run(const SegmentationModel& model, const LexiconFile& vocabulary, std::string_view run,
                         const CancelFlag* cancel, RunBuffers buffers, LongerRange&& longer_range, Emit&& emit) {
  std::vector<std::size_t>& offsets = buffers.offsets;  // byte offset of each character, then the run's end
  offsets.clear();
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (is_char_boundary(run, i)) offsets.push_back(i);
  }
  const std::size_t n = offsets.size();
  offsets.push_back(run.size());
  std::vector<double>& best = buffers.best;
  std::vector<std::size_t>& next = buffers.next;
  std::vector<std::uint32_t>& count = buffers.count;
  // best[n] = 0 is the score of the empty remainder, from which the other scores are built.
  best.assign(n + 1, 0.0);
  next.assign(n + 1, 0);
  count.assign(n + 1, 0);
  const std::uint32_t size = vocabulary_size(vocabulary);
  const auto& counts = model.counts();
  // Going from right to left means best[v] is final for each v > m by the time it is read.
  for (std::size_t m = n; m-- > 0;) {
    if (is_cancelled(cancel)) return false;
    best[m] = -std::numeric_limits<double>::infinity();
    next[m] = m + 1;
    count[m] = 0;
    VocabularyRange range;
    std::uint64_t hash = kFnv1a64Offset;
    // The longest word may come from a cache file and be any size: bound it by the run first so
    // that the sum cannot wrap.
    const std::size_t last_end = m + std::min(std::max<std::size_t>(model.max_word_chars(), 1), n - m);
    for (std::size_t v = m + 1; v <= last_end; ++v) {
      if (is_cancelled(cancel)) return false;
      const std::string_view candidate = run.substr(offsets[m], offsets[v] - offsets[m]);
      const std::string_view added = run.substr(offsets[v - 1], offsets[v] - offsets[v - 1]);
      // Continuing the hash with just the added character gives the same value as hashing the
      // whole candidate, without rereading its earlier bytes.
      hash = fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(added.data()), added.size()), hash);
      double value;
      std::uint32_t k = 0;
      bool competes = true;
      // A single character competes even when its count is 0, so each position has a way forward.
      // A longer candidate needs a positive count; otherwise it merely narrows the range for the
      // next one.
      if (v == m + 1) {
        range = model.first_char_range(vocabulary, candidate);
        if (range.found && range.lo < size) k = counts[range.lo];
        value = word_score(k, model.ln_total()) + best[v];
      } else {
        range = longer_range(candidate, hash, range);
        if (range.found && range.lo < size) k = counts[range.lo];
        competes = k > 0;
        value = competes ? std::log(static_cast<double>(k)) - model.ln_total() + best[v] : 0.0;
      }
      // Strictly greater: among equal values the shortest word stays.
      if (competes && value > best[m]) {
        best[m] = value;
        next[m] = v;
        count[m] = k;
      }
      // When no word begins with this candidate, none begins with a longer one. The test follows
      // the scoring so that a lone unknown character is still recorded.
      if (range.lo >= range.hi) break;
    }
  }
  // The choices were made from the end, so following next from 0 yields the words in text order.
  // An empty run emits nothing.
  for (std::size_t m = 0; m < n; m = next[m]) emit(run.substr(offsets[m], offsets[next[m]] - offsets[m]), count[m]);
  return true;
}

// Cuts the text into runs of Chinese characters and runs of anything else; false when cancelled.
// chinese_run(run) and other_run(run) answer false when cancelled.
template <class ChineseRun, class OtherRun>
bool segment_runs(std::string_view text, const CancelFlag* cancel, ChineseRun&& chinese_run, OtherRun&& other_run) {
  std::size_t run_start = 0;
  bool run_chinese = false;
  // An empty span counts as success without a call, which covers empty text at the final close.
  auto close_run = [&](std::size_t end) {
    if (end == run_start) return true;
    const std::string_view run = text.substr(run_start, end - run_start);
    return run_chinese ? chinese_run(run) : other_run(run);
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    if (is_cancelled(cancel)) return false;
    // Taken before next_code_point advances rest, so it is the offset where the current character
    // starts and the previous run ends.
    const std::size_t at = text.size() - rest.size();
    const bool chinese = is_chinese_character(next_code_point(rest));
    if (at == 0) {
      run_chinese = chinese;
    } else if (chinese != run_chinese) {
      if (!close_run(at)) return false;
      run_start = at;
      run_chinese = chinese;
    }
  }
  // The loop closes a run when the kind changes, so the last one is still open here.
  return close_run(text.size());
}

}  // namespace

Result<std::vector<SegmentedWord>> segment_text_into_words(const SegmentationModel& model,
                                                           const LexiconFile& vocabulary, std::string_view text,
                                                           const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  std::vector<SegmentedWord> words;
  std::vector<std::size_t> offsets;
  std::vector<double> best;
  std::vector<std::size_t> next;
  std::vector<std::uint32_t> count;
  // This form keeps no memo, so the hash is ignored and each range is searched afresh.
  const auto longer_range = [&](std::string_view candidate, std::uint64_t, VocabularyRange shorter) {
    return vocabulary_prefix_range(vocabulary, candidate, shorter.lo, shorter.hi);
  };
  // The words are copied, so the result does not depend on the caller's text staying alive.
  const auto emit = [&](std::string_view word, std::uint32_t k) { words.push_back({std::string(word), k}); };
  const bool done = segment_runs(
      text, cancel,
      [&](std::string_view run) {
        return segment_chinese_run(model, vocabulary, run, cancel, {offsets, best, next, count}, longer_range, emit);
      },
      [&](std::string_view run) {
        emit(run, segmentation_word_count(model, vocabulary, run));
        return true;
      });
  if (!done) return fail(std::string(kCancelled));
  return words;
}

// Cuts the text as segment_text_into_words does but gives just the counts, in word order. The
// memo's keys name neither model nor vocabulary, so one memo must stay with one pair. On
// cancellation counts is left empty, never partly filled.
Result<void> segment_word_counts(const SegmentationModel& model, const LexiconFile& vocabulary, std::string_view text,
                                 const CancelFlag* cancel, SegmentationMemo& memo, std::vector<std::uint32_t>& counts) {
  counts.clear();
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  // The range depends on the candidate alone: shorter speeds up the search without changing its
  // result. That is why shorter need not be part of the memo's key.
  const auto longer_range = [&](std::string_view candidate, std::uint64_t hash, VocabularyRange shorter) {
    return memo.range(candidate, hash,
                      [&] { return vocabulary_prefix_range(vocabulary, candidate, shorter.lo, shorter.hi); });
  };
  const auto emit = [&](std::string_view, std::uint32_t k) { counts.push_back(k); };
  const bool done = segment_runs(
      text, cancel,
      [&](std::string_view run) {
        return segment_chinese_run(model, vocabulary, run, cancel, {memo.offsets, memo.best, memo.next, memo.count},
                                   longer_range, emit);
      },
      [&](std::string_view run) {
        emit(run, segmentation_word_count(model, vocabulary, run));
        return true;
      });
  if (!done) {
    counts.clear();
    return fail(std::string(kCancelled));
  }
  return {};
}

// A count of 0 is stored too, so an absent word is also answered from the memo next time. The kind
// keeps this entry apart from others with the same text.
std::uint32_t SegmentationMemo::word_count(const SegmentationModel& model, const LexiconFile& vocabulary,
                                           std::string_view text) {
  const std::uint64_t hash = fnv1a64(ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (const Slot* known = find(text, hash, kWordCount)) return known->count;
  const std::uint32_t count = segmentation_word_count(model, vocabulary, text);
  insert(text, hash, kWordCount, {}, count);
  return count;
}

// Linear probing from the hash. The table size is a power of two, so the mask acts as the modulus,
// and insert keeps at least half the slots free, so the loop reaches an empty one. The returned
// pointer is valid only until the next insert, which may replace the slots.
const SegmentationMemo::Slot* SegmentationMemo::find(std::string_view text, std::uint64_t hash,
                                                     std::uint8_t kind) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.kind == 0) return nullptr;
    if (slot.hash != hash || slot.kind != kind) continue;
    // Equal hashes do not prove equal texts, so the stored bytes decide.
    if (std::string_view(keys_).substr(slot.key_begin, slot.key_size) == text) return &slot;
  }
}

// Does not look for an existing entry: call it only after find has returned null, or the same key
// takes up a second slot.
void SegmentationMemo::insert(std::string_view text, std::uint64_t hash, std::uint8_t kind, VocabularyRange range,
                              std::uint32_t count) {
  // A key past 4 GiB in all would not fit its size field; such a text is simply not remembered.
  if (text.size() > UINT32_MAX) return;
  // 256 slots hold 128 entries, and the 129th doubles them. This must precede the mask, which
  // would wrap on an empty table.
  if (2 * (used_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i].kind != 0) i = (i + 1) & mask;
  // The key's offset is the length of keys_ before the append, so the slot has to be filled first.
  // An offset, unlike a pointer, survives reallocation of keys_.
  slots_[i] = {hash, keys_.size(), static_cast<std::uint32_t>(text.size()), kind, count, range};
  keys_.append(text);
  ++used_;
}

void SegmentationMemo::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 256 : 2 * old.size(), Slot{});
  const std::size_t mask = slots_.size() - 1;
  // Each entry's place depends on the mask, so all are placed anew from their stored hashes. Their
  // key offsets stay valid because keys_ is untouched.
  for (const Slot& slot : old) {
    if (slot.kind == 0) continue;
    std::size_t i = static_cast<std::size_t>(slot.hash) & mask;
    while (slots_[i].kind != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// Looks the text up as one whole word and gives 0 if it is empty, absent from the vocabulary or
// not listed in the asset.
std::uint32_t segmentation_word_count(const SegmentationModel& model, const LexiconFile& vocabulary,
                                      std::string_view text) {
  if (text.empty()) return 0;
  const std::size_t first_length = char_length_at(text);
  // The first character's range, often cached, leaves far fewer words for the second search.
  const VocabularyRange range = model.first_char_range(vocabulary, text.substr(0, first_length));
  const auto& counts = model.counts();
  // For a single character that range already answers the question, so no second search is needed.
  if (first_length == text.size()) return range.found && range.lo < counts.size() ? counts[range.lo] : 0;
  const VocabularyRange exact = vocabulary_prefix_range(vocabulary, text, range.lo, range.hi);
  return exact.found && exact.lo < counts.size() ? counts[exact.lo] : 0;
}

}  // namespace tavn
