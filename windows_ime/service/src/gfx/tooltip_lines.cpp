// SPDX-License-Identifier: Apache-2.0
#include "gfx/tooltip_lines.h"

#include <utility>

#include "gfx/bidi_lines.h"
#include "gfx/text_block.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

std::string_view without_trailing_white_space(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return {};
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

class LineBreaker {
 public:
  LineBreaker(float limit, float size, FontStore& store) : limit_(limit), size_(size), store_(store) {}

  // Most tooltip lines fit whole: measuring the paragraph once then spares measuring it after
  // every word.
  void add_paragraph(std::string_view paragraph) {
    const std::string_view shown = without_trailing_white_space(paragraph);
    ShapedLine shaped = shape(shown);
    if (shaped.width <= limit_) {
      lines_.push_back({TooltipLine{std::string(shown), shaped.width}, std::move(shaped)});
      return;
    }
    while (!paragraph.empty()) {
      std::string_view character;
      const char32_t c = take_code_point(paragraph, character);
      word_ += character;
      // The character stays at the end of its word: spaces go with the word before them.
      std::string_view rest = paragraph;
      std::string_view next;
      const char32_t after = rest.empty() ? U'\0' : take_code_point(rest, next);
      if (wrap_may_break(c, after)) end_word();
    }
    end_word();
    finish_line();
  }

  std::vector<ShapedTooltipLine> take_lines() { return std::move(lines_); }

 private:
  float width_of(std::string_view text) const { return text.empty() ? 0.0F : text_advance(store_, text, size_, 0); }
  ShapedLine shape(std::string_view text) const {
    return shape_text_line(store_, text, size_, BaseDirection::Automatic, 0);
  }

  void end_word() {
    // White space alone (a tab, a second space, nothing before a line feed) never starts a line: it
    // adds no width, and after a word wider than the limit it would only leave a blank line.
    if (!line_.empty() && !without_trailing_white_space(word_).empty()) {
      const std::string candidate = line_ + word_;
      const float width = width_of(without_trailing_white_space(candidate));
      if (width > limit_) finish_line();
    }
    line_ += word_;
    word_.clear();
  }

  void finish_line() {
    const std::string_view text = without_trailing_white_space(line_);
    ShapedLine shaped = shape(text);
    lines_.push_back({TooltipLine{std::string(text), shaped.width}, std::move(shaped)});
    line_.clear();
  }

  float limit_;
  float size_;
  FontStore& store_;
  std::string word_;
  std::string line_;
  std::vector<ShapedTooltipLine> lines_;
};

}  // namespace

std::vector<ShapedTooltipLine> shaped_tooltip_lines(std::string_view text, float limit, float size,
                                                    FontStore& store) {
  const std::string normalized = normalize_line_breaks(text);
  std::string_view rest = trim_white_space(normalized);
  if (rest.empty()) return {};
  LineBreaker breaker(limit, size, store);
  while (true) {
    const std::size_t feed = rest.find('\n');
    breaker.add_paragraph(rest.substr(0, feed));
    if (feed == std::string_view::npos) break;
    rest.remove_prefix(feed + 1);
  }
  return breaker.take_lines();
}

std::vector<TooltipLine> tooltip_lines(std::string_view text, float limit, float size, FontStore& store) {
  std::vector<TooltipLine> lines;
  for (ShapedTooltipLine& shaped : shaped_tooltip_lines(text, limit, size, store)) lines.push_back(std::move(shaped.line));
  return lines;
}

}  // namespace tavn
