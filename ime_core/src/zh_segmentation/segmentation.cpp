#include "ime_core/zh_segmentation/segmentation.h"

#include <cmath>
#include <limits>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/asset_lines.h"
#include "ime_core/engine/engine.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn {
namespace {

constexpr char32_t kCacheFirst = 0x3000;
constexpr char32_t kCacheLast = 0x9FFF;
constexpr std::size_t kCacheCells = kCacheLast - kCacheFirst + 1;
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

std::uint64_t pack_cell(VocabularyRange range) {
  return (std::uint64_t{range.lo} << 32) | (range.found ? 0x80000000u : 0u) | (range.hi & 0x7FFFFFFFu);
}

VocabularyRange unpack_cell(std::uint64_t cell) {
  return {static_cast<std::uint32_t>(cell >> 32), static_cast<std::uint32_t>(cell & 0x7FFFFFFFu),
          (cell & 0x80000000u) != 0};
}

double word_score(std::uint32_t count, double ln_total) {
  return std::log(static_cast<double>(std::max<std::uint32_t>(count, 1))) - ln_total;
}

std::string row_failure(const std::filesystem::path& path, std::string_view message, std::size_t row) {
  return path.string() + ": " + std::string(message) + " " + std::to_string(row);
}

}  // namespace

SegmentationModel::SegmentationModel(std::vector<std::uint32_t> counts, std::uint64_t total,
                                     std::size_t max_word_chars)
    : counts_(std::move(counts)),
      ln_total_(std::log(static_cast<double>(total))),
      max_word_chars_(max_word_chars) {}

VocabularyRange SegmentationModel::first_char_range(const LexiconFile& vocabulary, std::string_view character) const {
  const std::uint32_t size = vocabulary_size(vocabulary);
  std::string_view rest = character;
  const char32_t c = next_code_point(rest);
  // The packed cell holds hi in 31 bits; a larger vocabulary is searched every time.
  if (c < kCacheFirst || c > kCacheLast || size >= 0x80000000u) {
    return vocabulary_prefix_range(vocabulary, character, 0, size);
  }
  std::call_once(cache_once_, [this] {
    first_char_cache_ = std::make_unique<std::atomic<std::uint64_t>[]>(kCacheCells);
    for (std::size_t i = 0; i < kCacheCells; ++i) first_char_cache_[i].store(kUnknownCell, std::memory_order_relaxed);
  });
  std::atomic<std::uint64_t>& cell = first_char_cache_[c - kCacheFirst];
  const std::uint64_t cached = cell.load(std::memory_order_relaxed);
  if (cached != kUnknownCell) return unpack_cell(cached);
  const VocabularyRange range = vocabulary_prefix_range(vocabulary, character, 0, size);
  cell.store(pack_cell(range), std::memory_order_relaxed);
  return range;
}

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
  end = std::max(first, hi);
  while (prefix_end < end) {
    const std::uint32_t mid = prefix_end + (end - prefix_end) / 2;
    if (word_at(vocabulary, mid).starts_with(text)) {
      prefix_end = mid + 1;
    } else {
      end = mid;
    }
  }
  const bool found = first < prefix_end && word_at(vocabulary, first) == text;
  return {first, prefix_end, found};
}

Result<std::unique_ptr<SegmentationModel>> parse_segmentation_asset(const LexiconFile& vocabulary,
                                                                     std::string_view text,
                                                                     const std::filesystem::path& path) {
  const std::uint32_t size = vocabulary_size(vocabulary);
  std::vector<std::uint32_t> counts(size, 0);
  std::uint64_t total = 0;
  std::size_t max_word_chars = 0;
  std::size_t row = 0;
  std::string failure;
  asset_lines::for_each_line(text, [&](std::string_view line) {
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
    if (!word || !word->found || word->id >= size) {
      failure = row_failure(path, "segmentation word absent from vocabulary at row", row);
      return;
    }
    if (*count == 0 || split->head.empty() || counts[word->id] != 0) {
      failure = row_failure(path, "zero or duplicate segmentation count at row", row);
      return;
    }
    counts[word->id] = *count;
    if (total > UINT64_MAX - *count) {
      failure = path.string() + ": segmentation total overflow";
      return;
    }
    total += *count;
    max_word_chars = std::max(max_word_chars, count_char_starts(split->head));
  });
  if (!failure.empty()) return fail(std::move(failure));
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

// Appends the best path's words of one Chinese run; false when cancelled.
bool segment_chinese_run(const SegmentationModel& model, const LexiconFile& vocabulary, std::string_view run,
                         const CancelFlag* cancel, std::vector<SegmentedWord>& out) {
  std::vector<std::size_t> offsets;  // byte offset of each character, then the run's end
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (is_char_boundary(run, i)) offsets.push_back(i);
  }
  const std::size_t n = offsets.size();
  offsets.push_back(run.size());
  std::vector<double> best(n + 1, 0.0);
  std::vector<std::size_t> next(n + 1, 0);
  std::vector<std::uint32_t> count(n + 1, 0);
  const std::uint32_t size = vocabulary_size(vocabulary);
  const auto& counts = model.counts();
  for (std::size_t m = n; m-- > 0;) {
    if (is_cancelled(cancel)) return false;
    best[m] = -std::numeric_limits<double>::infinity();
    next[m] = m + 1;
    count[m] = 0;
    VocabularyRange range;
    const std::size_t last_end = std::min(n, m + std::max<std::size_t>(model.max_word_chars(), 1));
    for (std::size_t v = m + 1; v <= last_end; ++v) {
      if (is_cancelled(cancel)) return false;
      const std::string_view candidate = run.substr(offsets[m], offsets[v] - offsets[m]);
      double value;
      std::uint32_t k = 0;
      bool competes = true;
      if (v == m + 1) {
        range = model.first_char_range(vocabulary, candidate);
        if (range.found && range.lo < size) k = counts[range.lo];
        value = word_score(k, model.ln_total()) + best[v];
      } else {
        range = vocabulary_prefix_range(vocabulary, candidate, range.lo, range.hi);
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
      if (range.lo >= range.hi) break;
    }
  }
  for (std::size_t m = 0; m < n; m = next[m]) {
    out.push_back({std::string(run.substr(offsets[m], offsets[next[m]] - offsets[m])), count[m]});
  }
  return true;
}

}  // namespace

Result<std::vector<SegmentedWord>> segment_text_into_words(const SegmentationModel& model,
                                                           const LexiconFile& vocabulary, std::string_view text,
                                                           const CancelFlag* cancel) {
  if (is_cancelled(cancel)) return fail(std::string(kCancelled));
  std::vector<SegmentedWord> words;
  std::size_t run_start = 0;
  bool run_chinese = false;
  auto close_run = [&](std::size_t end) {
    if (end == run_start) return true;
    const std::string_view run = text.substr(run_start, end - run_start);
    if (run_chinese) return segment_chinese_run(model, vocabulary, run, cancel, words);
    words.push_back({std::string(run), segmentation_word_count(model, vocabulary, run)});
    return true;
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    if (is_cancelled(cancel)) return fail(std::string(kCancelled));
    const std::size_t at = text.size() - rest.size();
    const bool chinese = is_chinese_character(next_code_point(rest));
    if (at == 0) {
      run_chinese = chinese;
    } else if (chinese != run_chinese) {
      if (!close_run(at)) return fail(std::string(kCancelled));
      run_start = at;
      run_chinese = chinese;
    }
  }
  if (!close_run(text.size())) return fail(std::string(kCancelled));
  return words;
}

std::uint32_t segmentation_word_count(const SegmentationModel& model, const LexiconFile& vocabulary,
                                      std::string_view text) {
  if (text.empty()) return 0;
  const std::size_t first_length = char_length_at(text);
  const VocabularyRange range = model.first_char_range(vocabulary, text.substr(0, first_length));
  const auto& counts = model.counts();
  if (first_length == text.size()) return range.found && range.lo < counts.size() ? counts[range.lo] : 0;
  const VocabularyRange exact = vocabulary_prefix_range(vocabulary, text, range.lo, range.hi);
  return exact.found && exact.lo < counts.size() ? counts[exact.lo] : 0;
}

}  // namespace tavn
