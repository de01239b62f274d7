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

// Reads the text into words, each ending after a code point for which ends_word holds; a line
// feed ends the word without being part of it and then the line, and the end of the text acts as
// a final line feed.
template <class EndsWord, class EndWord, class EndLine>
void walk_words(std::string_view text, std::string& word, EndsWord ends_word, EndWord end_word, EndLine end_line) {
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    const char32_t c = walk.next(bytes);
    if (c == U'\n') {
      end_word();
      end_line();
      continue;
    }
    word += bytes;
    if (ends_word(c)) end_word();
  }
  end_word();
  end_line();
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
  const float limit = std::max(max_width, size);
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  auto finish_line = [&] {
    const std::string_view kept = trim_end_white_space(line);
    if (!kept.empty()) lines.emplace_back(kept);
    line.clear();
  };
  auto end_word = [&] {
    if (line.empty()) {
      line = word;
    } else if (text_width(fonts, line + word, size, weight) <= limit) {
      line += word;
    } else {
      finish_line();
      line = word;
    }
    word.clear();
  };
  walk_words(text, word, ends_wrap_segment, end_word, finish_line);
  return lines;
}

std::vector<std::string> wrap_words_regular(FontStore& fonts, std::string_view text, float max_width, float size) {
  const float limit = std::max(max_width, size);
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  auto end_word = [&] {
    if (!line.empty() && text_width(fonts, line + word, size, 0) > limit) {
      lines.emplace_back(trim_end_white_space(line));
      line.clear();
    }
    line += word;
    word.clear();
  };
  auto end_line = [&] {
    if (!line.empty()) lines.emplace_back(trim_end_white_space(line));
    line.clear();
  };
  walk_words(
      text, word, [](char32_t c) { return is_unicode_white_space(c) || ends_wrap_segment(c); }, end_word, end_line);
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
