// SPDX-License-Identifier: Apache-2.0
// A page label's lines: words end at blanks, after a Tibetan syllable mark and after every
// ideograph or full-width form, so Chinese breaks between any two characters while Latin,
// Uyghur and Mongolian words stay whole.
#include <string>

#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "ui/batch_ocr/page_list_painting.h"

namespace tavn {
namespace {

bool ends_word(char32_t c) {
  return c == U'\t' || c == U'\r' || c == U' ' || c == U'\u0F0B' || (c >= U'\u2E80' && c <= U'\u9FFF') ||
         (c >= U'\uF900' && c <= U'\uFAFF') || (c >= U'\uFF00' && c <= U'\uFFEF');
}

}  // namespace

std::vector<std::string> wrap_page_label(FontStore& fonts, std::string_view label, float size, float width) {
  std::vector<std::string> lines;
  std::string line;
  std::string word;
  // A word that would overflow a line already holding something starts the next line; one word
  // wider than the whole width still gets a line of its own rather than being cut.
  const auto end_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && text_advance(fonts, line + word, size, 0) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    line += word;
    word.clear();
  };
  CodePointWalk walk(label);
  while (!walk.done()) {
    std::string_view bytes;
    const char32_t c = walk.next(bytes);
    if (c == U'\n') {
      end_word();
      lines.push_back(std::move(line));
      line.clear();
      continue;
    }
    word += bytes;
    if (ends_word(c)) end_word();
  }
  end_word();
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace tavn
