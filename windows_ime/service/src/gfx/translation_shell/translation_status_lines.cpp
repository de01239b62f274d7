// SPDX-License-Identifier: Apache-2.0
#include "gfx/translation_shell/translation_status_lines.h"

#include <utility>

#include "gfx/bidi_lines.h"
#include "gfx/font_chain.h"
#include "gfx/text_shaping.h"
#include "gfx/word_wrap.h"
#include "unicode/char_props.h"

namespace tavn {

// Breaks a status text into lines by measuring candidates as shaped text: translation_status_lines
// hands status_line_width to wrap_words as its ruler, and that sums the widths of a line's
// bidirectional runs.
float status_line_width(FontStore& store, std::string_view text, float size) {
  float width = 0.0F;
  for (const BidiRun& run : layout_bidi_lines(text, BaseDirection::Automatic)) {
    if (run.text.empty()) continue;
    width += shape_text(font_chain_for_script(store, run.language, true), run.text, size, run.rtl).width;
  }
  return width;
}

std::vector<std::string> translation_status_lines(FontStore& store, std::string_view status, float size, float width) {
  std::vector<std::string> lines;
  if (trim_white_space(status).empty()) return lines;
  for (const std::string& wrapped : wrap_words(status, width, [&](std::string_view line) {
         // Measured without its outer white space, as the line is stored, so a space at the break
         // cannot push a fitting word down.
         return status_line_width(store, trim_white_space(line), size);
       })) {
    const std::string_view kept = trim_white_space(wrapped);
    // Stores a copy, since kept only looks into wrapped.
    if (!kept.empty()) lines.emplace_back(kept);
  }
  return lines;
}

}  // namespace tavn
