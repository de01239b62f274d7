// SPDX-License-Identifier: Apache-2.0
#include "layout/text_fitting.h"

#include <algorithm>

#include "gfx/text_block.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"

namespace tavn::settings_layout {
namespace {

thread_local std::uint64_t text_width_calls = 0;

constexpr std::string_view kEllipsis = "\u2026";

float estimated_width(std::string_view text, float size) {
  float units = 0.0F;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) units += walk.next(bytes) < 0x80 ? 0.7F : 1.0F;
  return units * size;
}

std::string_view trim_end_white_space(std::string_view line) {
  const std::string_view trimmed = trim_unicode_white_space(line);
  if (trimmed.empty()) return {};
  return line.substr(0, static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
}

// The text's paragraphs (cut at line feeds, which belong to neither), each as its words: a word
// ends after a code point for which ends_word holds. A paragraph may have no words.
template <class EndsWord>
std::vector<std::vector<std::string_view>> paragraph_words(std::string_view text, EndsWord ends_word) {
  std::vector<std::vector<std::string_view>> paragraphs(1);
  CodePointWalk walk(text);
  std::string_view bytes;
  std::size_t word_start = 0;
  std::size_t at = 0;
  auto end_word = [&] {
    if (at > word_start) paragraphs.back().push_back(text.substr(word_start, at - word_start));
    word_start = at;
  };
  while (!walk.done()) {
    const char32_t c = walk.next(bytes);
    if (c == U'\n') {
      end_word();
      paragraphs.emplace_back();
      at += bytes.size();
      word_start = at;
      continue;
    }
    at += bytes.size();
    if (ends_word(c)) end_word();
  }
  end_word();
  return paragraphs;
}

// The words [from, from + count) as they stand in the text: words of one paragraph are adjacent.
std::string_view joined(const std::vector<std::string_view>& words, std::size_t from, std::size_t count) {
  const char* begin = words[from].data();
  const std::string_view& last = words[from + count - 1];
  return {begin, static_cast<std::size_t>(last.data() + last.size() - begin)};
}

// How many words from `from` the line takes: the first always, then each next word while the line
// with it still fits. A line's width grows with its words, so the count is found by doubling and
// halving rather than by measuring every longer line: a paragraph of ideographs, each a word, would
// otherwise be shaped once per character.
template <class Fits>
std::size_t words_on_line(const std::vector<std::string_view>& words, std::size_t from, Fits fits) {
  const std::size_t left = words.size() - from;
  std::size_t fitting = 1;  // a count known to fit (or the forced first word)
  std::size_t step = 1;
  std::size_t failing = left + 1;  // a count known not to fit
  while (fitting + step < failing) {
    const std::size_t count = std::min(fitting + step, left);
    if (fits(joined(words, from, count))) {
      fitting = count;
      if (count == left) return count;
      step *= 2;
    } else {
      failing = count;
      break;
    }
  }
  while (failing - fitting > 1) {
    const std::size_t count = fitting + (failing - fitting) / 2;
    if (fits(joined(words, from, count))) {
      fitting = count;
    } else {
      failing = count;
    }
  }
  return fitting;
}

// Each paragraph's lines, each given to keep_line; a paragraph without words gives none.
template <class EndsWord, class KeepLine>
void wrap_paragraphs(FontStore& fonts, std::string_view text, float limit, float size, std::uint8_t weight,
                     EndsWord ends_word, KeepLine keep_line) {
  const auto fits = [&](std::string_view line) { return text_width(fonts, line, size, weight) <= limit; };
  for (const std::vector<std::string_view>& words : paragraph_words(text, ends_word)) {
    for (std::size_t from = 0; from < words.size();) {
      const std::size_t count = words_on_line(words, from, fits);
      keep_line(joined(words, from, count));
      from += count;
    }
  }
}

}  // namespace

float text_width(FontStore& fonts, std::string_view text, float size, std::uint8_t weight) {
  ++text_width_calls;
  if (const float shaped = text_advance(fonts, text, size, weight); shaped > 0.0F) return shaped;
  if (weight != 0) {
    if (const float regular = text_advance(fonts, text, size, 0); regular > 0.0F) return regular;
  }
  return estimated_width(text, size);
}

std::uint64_t text_width_calls_on_this_thread() { return text_width_calls; }

std::string ellipsize_text(FontStore& fonts, std::string_view text, float max_width, float size,
                           std::uint8_t weight) {
  if (max_width >= text_width(fonts, text, size, weight)) return std::string(text);
  const std::vector<std::size_t> ends = char_end_offsets(text);  // ends[k]: bytes of k code points
  const std::size_t n = ends.size() - 1;
  auto candidate = [&](std::size_t k) {
    std::string shortened(text.substr(0, ends[k]));
    shortened += kEllipsis;
    return shortened;
  };
  std::size_t lo = 0;
  std::size_t hi = n;
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (text_width(fonts, candidate(mid), size, weight) <= max_width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return candidate(lo);
}

std::vector<std::string> wrap_words(FontStore& fonts, std::string_view text, float max_width, float size,
                                    std::uint8_t weight) {
  if (weight == 0) return wrap_words_regular(fonts, text, max_width, size);
  std::vector<std::string> lines;
  wrap_paragraphs(fonts, text, std::max(max_width, size), size, weight, ends_wrap_segment, [&](std::string_view line) {
    const std::string_view kept = trim_end_white_space(line);
    if (!kept.empty()) lines.emplace_back(kept);
  });
  return lines;
}

std::vector<std::string> wrap_words_regular(FontStore& fonts, std::string_view text, float max_width, float size) {
  std::vector<std::string> lines;
  wrap_paragraphs(
      fonts, text, std::max(max_width, size), size, 0,
      [](char32_t c) { return is_unicode_white_space(c) || ends_wrap_segment(c); },
      [&](std::string_view line) { lines.emplace_back(trim_end_white_space(line)); });
  return lines;
}

InkSpan ink_extent(FontStore& fonts, std::string_view text, float size, std::uint8_t weight) {
  if (const auto ink = measure_ink_extent(fonts, text, size, weight)) return {ink->top, ink->bottom};
  return {-0.8F * size, 0.2F * size};
}

bool has_mongolian_letters(std::string_view text) {
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    const char32_t c = walk.next(bytes);
    if (c >= 0x1800 && c <= 0x18AF) return true;
  }
  return false;
}

}  // namespace tavn::settings_layout
