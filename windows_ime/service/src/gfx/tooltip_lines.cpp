#include "gfx/tooltip_lines.h"

#include <optional>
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

  void add(std::string_view character, char32_t c) {
    if (c == U'\n') {
      end_word();
      finish_line();
      return;
    }
    word_ += character;
    // The character stays at the end of its word: spaces go with the word before them.
    if (ends_wrap_segment(c)) end_word();
  }

  std::vector<TooltipLine> take_lines() { return std::move(lines_); }

 private:
  float width_of(std::string_view text) const { return text.empty() ? 0.0F : text_advance(store_, text, size_, 0); }

  void end_word() {
    // White space alone (a tab, a second space, nothing before a line feed) never starts a line: it
    // adds no width, and after a word wider than the limit it would only leave a blank line.
    if (!line_.empty() && !without_trailing_white_space(word_).empty()) {
      const std::string candidate = line_ + word_;
      const float width = width_of(without_trailing_white_space(candidate));
      if (width > limit_) {
        finish_line();
      } else {
        line_width_ = width;  // the line as it now ends, so it is not shaped again when finished
      }
    }
    line_ += word_;
    word_.clear();
  }

  void finish_line() {
    const std::string_view text = without_trailing_white_space(line_);
    lines_.push_back(TooltipLine{std::string(text), line_width_ ? *line_width_ : width_of(text)});
    line_.clear();
    line_width_.reset();
  }

  float limit_;
  float size_;
  FontStore& store_;
  std::string word_;
  std::string line_;
  // Of line_ without its trailing white space, once measured.
  std::optional<float> line_width_;
  std::vector<TooltipLine> lines_;
};

}  // namespace

std::vector<TooltipLine> tooltip_lines(std::string_view text, float limit, float size, FontStore& store) {
  const std::string normalized = normalize_line_breaks(text);
  std::string_view rest = trim_white_space(normalized);
  if (rest.empty()) return {};
  LineBreaker breaker(limit, size, store);
  while (!rest.empty()) {
    std::string_view character;
    const char32_t c = take_code_point(rest, character);
    breaker.add(character, c);
  }
  breaker.add("\n", U'\n');  // ends the last line
  return breaker.take_lines();
}

}  // namespace tavn
