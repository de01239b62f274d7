// SPDX-License-Identifier: Apache-2.0
// The control sizes of row_layouts.h: drop-downs, slider values, key caps, chips and the buttons
// of list, button and word-pack rows, and the fixed heights of the rows without a label layout.
#include <algorithm>
#include <cmath>

#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"
#include "layout/dip.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"
#include "model/number_text.h"

namespace tavn::settings_layout {
namespace {

using settings_model::PackButton;
using settings_model::RowButton;

// The chip estimate without a font: narrower than text_width's, since chips are short labels.
float chip_units(std::string_view text) {
  // Counts in units of the font size: an ASCII character is 0.55 and any other 1.0, so "ab"
  // followed by one Chinese character gives 2.1.
  float units = 0.0F;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) units += walk.next(bytes) < 0x80 ? 0.55F : 1.0F;
  return units;
}

// The offsets hold one entry more than there are characters, hence the subtraction.
std::size_t code_points(std::string_view text) { return char_end_offsets(text).size() - 1; }

// Pack button operations: 2 downloads; 0, 1 and 3 are drawn as a switch; anything else removes.
constexpr std::uint8_t kDownloadOperation = 2;
bool is_switch_operation(std::uint8_t op) { return op == 0 || op == 1 || op == 3; }

}  // namespace

// The inset counts once for each side, and the sum is rounded up so that a fraction of a pixel
// never cuts the text: 41.2 with an inset of 8 gives 58.
float padded_text_width(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float inset) {
  return std::ceil(text_width(fonts, text, size, weight) + 2.0F * inset);
}

// Measures every option, not just the chosen one, so the box keeps its size when the choice
// changes.
ItemSize dropdown_size(FontStore& fonts, const std::vector<std::string>& options, float scale, float row_width) {
  const float size = px(12.5F, scale);
  float widest = 0.0F;
  float height = px(22, scale);
  for (const std::string& option : options) {
    const float measured = std::ceil(text_width(fonts, option, size, 0));
    if (has_mongolian_letters(option)) {
      // Drawn vertically: the text's length makes the box taller, not wider.
      height = std::max(height, std::min(measured, px(44, scale)) + px(10, scale));
      // An upright option needs the width of one line only: at scale 1 the size rounds to 13,
      // giving 17. Its box height runs from 22 up to 44 + 10 = 54.
      widest = std::max(widest, px(4, scale) + size);
    } else {
      widest = std::max(widest, measured);
    }
  }
  const float insets = px(5, scale) + px(6, scale) + 2.0F * px(8, scale);
  // The box takes at most half the row, but that limit never drops below 96 scaled pixels. At
  // scale 1 the insets are 27: a widest option of 40 gives 67, one of 300 in a row of 400 gives
  // 200, and in a row of 150 the limit is 96, not 75.
  return {std::min(insets + widest, std::max(0.5F * row_width, px(96, scale))), height};
}

float slider_value_width(FontStore& fonts, std::int64_t minimum, std::int64_t maximum, std::string_view suffix,
                         float scale) {
  const float size = px(11, scale);
  float widest = 0.0F;
  // Both ends are measured because the minimum can be the longer text, as with -100 to 50. The
  // column then fits either end and need not move while the slider does.
  for (const std::int64_t end : {minimum, maximum}) {
    const std::string text = settings_model::format_i64(end) + std::string(suffix);
    widest = std::max(widest, text_width(fonts, text, size, 0));
  }
  return std::ceil(widest);
}

float keycaps_width(FontStore& fonts, const std::vector<std::string>& keys, float scale) {
  // Must precede the gap count: with no keys, size() - 1 would wrap to a huge number. Three keys
  // have two gaps, 12 pixels at scale 1.
  if (keys.empty()) return 0.0F;
  const float size = px(12, scale);
  float total = static_cast<float>(keys.size() - 1) * px(6, scale);
  for (const std::string& key : keys) total += padded_text_width(fonts, key, size, 0, px(10, scale));
  return total;
}

float chip_width(FontStore& fonts, std::string_view text, float size, float inset) {
  // An advance of 0 means that no shaped width is available, and the estimate takes over. With
  // size 11 and inset 8, "abc" is then 16 + 11 × 1.65 = 34.15, rounded to 34.
  if (const float shaped = text_advance(fonts, text, size, 0); shaped > 0.0F) {
    return std::ceil(2.0F * inset + shaped);
  }
  return nearest(2.0F * inset + size * chip_units(text));
}

ItemSize chip_size(FontStore& fonts, std::string_view text, float size, float inset, float height) {
  if (!has_mongolian_letters(text)) return {chip_width(fonts, text, size, inset), height};
  const float shaped = text_advance(fonts, text, size, 0);
  const float length =
      shaped > 0.0F ? std::ceil(shaped) : 0.62F * size * static_cast<float>(code_points(text));
  // The chip is turned: the given height becomes its width, and the text's length its height. It
  // stays at least one and a half times as tall as wide, so a height of 21 gives no less than
  // 31.5. Unshaped, five characters at size 11 count 0.62 × 11 × 5 = 34.1, and with insets of 8
  // the chip is 50 tall.
  return {height, std::max(nearest(2.0F * inset + length), 1.5F * height)};
}

// Widths for labels set horizontally, without a cap; list_button_sizes is the variant that caps
// the width and turns Mongolian labels.
std::vector<float> list_button_widths(FontStore& fonts, const std::vector<RowButton>& buttons, float scale) {
  std::vector<float> widths;
  widths.reserve(buttons.size());
  for (const RowButton& button : buttons) {
    widths.push_back(padded_text_width(fonts, button.label, px(11, scale), 0, px(8, scale)));
  }
  return widths;
}

std::vector<ItemSize> list_button_sizes(FontStore& fonts, const std::vector<RowButton>& buttons, float scale,
                                        float cap) {
  std::vector<ItemSize> sizes;
  sizes.reserve(buttons.size());
  for (const RowButton& button : buttons) {
    ItemSize chip = chip_size(fonts, button.label, px(11, scale), px(8, scale), px(21, scale));
    // The cap limits the width only; a turned chip can still grow in height with its label.
    chip.width = std::min(chip.width, cap);
    sizes.push_back(chip);
  }
  return sizes;
}

std::vector<ItemSize> row_button_sizes(FontStore& fonts, const std::vector<RowButton>& buttons, bool with_switch,
                                       float scale, float cap, std::string_view row_id) {
  std::vector<ItemSize> sizes;
  sizes.reserve(buttons.size() + 1);
  for (const RowButton& button : buttons) {
    const bool emphasized = settings_model::is_emphasized(button.action);
    const std::uint8_t weight = emphasized ? 1 : 0;
    const float inset = px(emphasized ? 14.0F : 12.0F, scale);
    const float width = padded_text_width(fonts, button.label, px(12, scale), weight, inset);
    sizes.push_back({std::min(width, cap), px(25, scale)});
  }
  // The switch goes last, so sizes[i] still belongs to buttons[i] and the switch sits at index
  // buttons.size().
  if (with_switch) sizes.push_back({px(40, scale), px(23, scale)});
  // Comes after the cap and the switch: the minimum wins over a smaller cap, so a cap of 80 still
  // yields 96 at scale 1, and an appended switch is enlarged too.
  if (row_id == "offline.capture.tool") {
    // The capture tool's buttons are its main targets: large enough to hit at a glance.
    for (ItemSize& size : sizes) size = {std::max(size.width, px(96, scale)), std::max(size.height, px(36, scale))};
  }
  return sizes;
}

std::vector<ItemSize> pack_button_sizes(FontStore& fonts, const std::vector<PackButton>& buttons, float scale,
                                        float cap) {
  std::vector<ItemSize> sizes;
  sizes.reserve(buttons.size());
  for (const PackButton& button : buttons) {
    // One size per button, in order, with the kind taken from the operation. Only the download
    // button is held to the cap; a switch ignores its label, and a remove button keeps its full
    // text width.
    if (button.op == kDownloadOperation) {
      sizes.push_back({std::min(padded_text_width(fonts, button.label, px(12, scale), 1, px(14, scale)), cap),
                       px(25, scale)});
    } else if (is_switch_operation(button.op)) {
      sizes.push_back({px(40, scale), px(23, scale)});
    } else {
      sizes.push_back({padded_text_width(fonts, button.label, px(11, scale), 0, px(8, scale)), px(21, scale)});
    }
  }
  return sizes;
}

bool has_mongolian_text(const std::vector<std::string>& texts) {
  return std::ranges::any_of(texts, [](const std::string& text) { return has_mongolian_letters(text); });
}

bool has_mongolian_text(const std::vector<RowButton>& buttons) {
  return std::ranges::any_of(buttons, [](const RowButton& button) { return has_mongolian_letters(button.label); });
}

bool has_mongolian_text(const std::vector<PackButton>& buttons) {
  return std::ranges::any_of(buttons, [](const PackButton& button) { return has_mongolian_letters(button.label); });
}

float fixed_row_height(settings_model::RowKindId kind, std::size_t count, float scale) {
  using settings_model::RowKindId;
  switch (kind) {
    case RowKindId::TextArea:
      return px(96, scale) + px(12, scale);
    case RowKindId::Notice: {
      // A notice without lines is as tall as one with a single line: at scale 1 both give 12 + 20
      // = 32, and three lines give 72.
      const auto lines = static_cast<float>(std::max<std::size_t>(count, 1));
      return std::max(px(20, scale), px(12, scale) + lines * px(20, scale));
    }
    case RowKindId::Progress:
      return px(20, scale) + px(6, scale) + px(8, scale);
    default:
      // Zero means that this function fixes no height for the kind, not that the row is empty.
      return 0.0F;
  }
}

}  // namespace tavn::settings_layout
