// SPDX-License-Identifier: Apache-2.0
// tavn-draw-text: one line of text (or one column of traditional Mongolian) drawn with the fonts a
// fresh machine has, written as a PNG, for looking at what the painters draw.
//   tavn-draw-text --lang ug --size 28 --weight 2 [--vertical] --out a.png "text"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/png.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "language/language.h"

namespace {

// Status 2 marks a bad command line, apart from the 1 returned when drawing or writing fails.
int usage() {
  std::fprintf(stderr, "usage: tavn-draw-text --lang LANG --size PX [--weight 0|1|2] [--vertical] --out FILE.png TEXT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavn;
  std::optional<Language> language = Language::Zh;
  float size = 24.0F;
  int weight = 0;
  bool vertical = false;
  std::string out;
  std::optional<std::string> text;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that lacks its value matches no branch below, and its leading dashes keep it from
    // being taken as the text, so it ends in usage.
    const bool has_value = i + 1 < argc;
    if (arg == "--lang" && has_value) {
      // An unknown code leaves the optional empty, which the check after the loop rejects.
      language = language_from_code(argv[++i]);
    } else if (arg == "--size" && has_value) {
      if (std::sscanf(argv[++i], "%f", &size) != 1) return usage();
    } else if (arg == "--weight" && has_value) {
      if (std::sscanf(argv[++i], "%d", &weight) != 1) return usage();
    } else if (arg == "--vertical") {
      vertical = true;
    } else if (arg == "--out" && has_value) {
      // Only the first bare argument becomes the text; a second one leads to usage, so text with
      // spaces must be quoted.
      out = argv[++i];
    } else if (!text && !arg.starts_with("--")) {
      text = std::string(arg);
    } else {
      return usage();
    }
  }
  // Written as a negation so that NaN, which sscanf can read, is refused too. The weight range
  // must hold before the narrowing to eight bits.
  if (!language || !text || out.empty() || !(size > 0.0F) || size > 1000.0F || weight < 0 || weight > 2) return usage();

  FontStore store = new_font_store(app_fonts_dir());
  const auto byte_weight = static_cast<std::uint8_t>(weight);
  const float pad = std::ceil(size * 0.5F);
  // Measured with the same fonts, size and weight as the drawing below, so the canvas width
  // matches the line.
  const float advance = text_advance(store, *text, size, byte_weight);
  const auto width = static_cast<std::uint32_t>(std::ceil(advance + 2.0F * pad));
  // At size 28 the padding is 14, and the height is 42 + 28 = 70 pixels.
  const auto height = static_cast<std::uint32_t>(std::ceil(size * 1.5F + 2.0F * pad));
  auto canvas = Pixmap::create(std::max<std::uint32_t>(width, 1), height);
  if (!canvas) {
    std::fprintf(stderr, "tavn-draw-text: the picture would be too large\n");
    return 1;
  }
  // The background is filled with opaque white before the black text is drawn over it.
  for (std::uint32_t& word : canvas->words()) word = pack_pixel({255, 255, 255, 255});
  // Uyghur and Kazakh in Arabic script are forced right to left; for the others the direction is
  // left to the text.
  const bool rtl = *language == Language::Ug || *language == Language::KkArab;
  draw_text_line(*canvas, store, *text, pad, pad + size * 1.1F, size, Color{0.0F, 0.0F, 0.0F, 1.0F},
                 rtl ? BaseDirection::RightToLeft : BaseDirection::Automatic, byte_weight);
  // Traditional Mongolian reads top to bottom: the line is drawn, then stood up.
  const Pixmap picture = vertical ? turned_clockwise(*canvas) : std::move(*canvas);
  const auto png = encode_png(picture);
  if (!png) {
    std::fprintf(stderr, "tavn-draw-text: %s\n", png.error().c_str());
    return 1;
  }
  // Opened only once the PNG is encoded, so an earlier failure leaves an existing file untouched.
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  if (!file) {
    std::fprintf(stderr, "tavn-draw-text: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
