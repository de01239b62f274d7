// SPDX-License-Identifier: Apache-2.0
// Font files as the font store reads them from the installation and system folders: any bytes
// parse or fail, and a face that parses splits, shapes and answers the emoji question for texts of
// every script without reading outside its tables.
#include <string>
#include <vector>

#include "gfx/font_chain.h"
#include "gfx/font_face.h"
#include "gfx/font_store.h"
#include "gfx/text_shaping.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  static const std::string_view kTexts[] = {
      "abc \u4F60\u597D", "\u0F40\u0F72\u0F0B", "\u182E\u1823\u202F\u1824", "\u0626\u06C7\u064A\u063A\u06C7\u0631 123",
      "\U0001F600", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "1\uFE0F\u20E3", "\U0001F3F4\U000E0067\U000E007F",
      "\u0301a", "\xF0\x9F\x98", ""};
  for (const unsigned index : {0U, 1U}) {
    auto face = parse_font_face(std::vector<std::uint8_t>(data, data + size), index);
    if (!face) continue;
    const FontFace& parsed = **face;
    CHECK(parsed.units_per_em() > 0.0F);
    FontChain chain;
    chain.append(&parsed);
    for (const std::string_view text : kTexts) {
      std::size_t bytes = 0;
      for (const FontRun& run : split_text_into_font_runs(chain, text)) {
        CHECK(run.face == &parsed && !run.text.empty());
        bytes += run.text.size();
      }
      CHECK(bytes == text.size());
      for (const bool rtl : {false, true}) {
        const ShapedText shaped = shape_text(chain, text, 18.0F, rtl);
        (void)shaped;
      }
      (void)face_has_own_emoji_glyph(parsed, text);
    }
  }
  return 0;
}
