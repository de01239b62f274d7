// SPDX-License-Identifier: Apache-2.0
#include "gfx/tool_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/bidi_lines.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Fits one line of text into a box and draws it in two steps: a place function cuts the text with
// layout_label and works out the pen's start and the baseline, then the paint function of the same
// kind draws exactly that placement. Fitting and ink measuring use weight 0 whatever the bold flag
// says, while aligning and drawing use the weight given here. Nothing is kept between calls.
std::uint8_t weight_of(bool bold) { return bold ? 2 : 0; }

// Byte offsets where the prefixes of 0, 1, … n whole characters end; an ill-formed byte counts
// as a character of its own, so a cut never splits a well-formed sequence.
std::vector<std::size_t> character_ends(std::string_view text) {
  // The leading 0 makes index k the end of the k-character prefix: "aé" gives 0, 1, 3, and an
  // empty text gives 0 alone.
  std::vector<std::size_t> ends{0};
  for (std::string_view rest = text; !rest.empty();) {
    rest.remove_prefix(char_length_at(rest));
    ends.push_back(text.size() - rest.size());
  }
  return ends;
}

// The baseline that centres the text's ink on the box's middle; nothing without ink.
std::optional<float> ink_centred_baseline(FontStore& store, std::string_view text, const PixelBox& box, float size) {
  const auto ink = measure_ink_extent(store, text, size, 0);
  if (!ink) return std::nullopt;
  // Ink offsets count from the baseline, downwards. For a box at y 10 with height 20 and ink from
  // -9 to 1, this is 20 - (-4) = 24.
  return std::round(box.y + box.height / 2.0F - (ink->top + ink->bottom) / 2.0F);
}

}  // namespace

std::string layout_label(FontStore& store, std::string_view text, float size, float max_width) {
  if (text_advance(store, text, size, 0) <= max_width) return std::string(text);
  const std::vector<std::size_t> ends = character_ends(text);
  const auto cut = [&](std::size_t k) { return std::string(text.substr(0, ends[k])) + std::string(kLabelEllipsis); };
  // The largest k whose cut fits; the cut's width grows with k, so a binary search finds it.
  std::size_t low = 0;
  // The number of characters, since ends holds one entry more.
  std::size_t high = ends.size() - 1;
  while (low < high) {
    // Rounded up so that low = middle always makes progress: low 3 and high 4 give 4, where
    // rounding down would give 3 again and never end.
    const std::size_t middle = (low + high + 1) / 2;
    if (text_advance(store, cut(middle), size, 0) <= max_width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Cut 0 is never measured by the search, so "…" alone comes back even when it is wider than
  // max_width.
  return cut(low);
}

LabelPlacement place_label_box(FontStore& store, std::string_view text, const PixelBox& box, float size,
                               float align, bool bold) {
  LabelPlacement placement;
  placement.text = layout_label(store, text, size, std::max(box.width, 1.0F));
  const float w = text_advance(store, placement.text, size, weight_of(bold));
  // For a box at x 10 of width 100 and a text 40 wide, align 0.5 gives 40 and align 1 gives 70.
  placement.x = std::round((box.width - w) * align + box.x);
  placement.baseline = ink_centred_baseline(store, placement.text, box, size)
                           .value_or(std::round(box.y + box.height / 2.0F + 0.35F * size));
  return placement;
}

LabelPlacement place_status_line(FontStore& store, std::string_view text, const PixelBox& box, float size,
                                 float align, bool bold) {
  LabelPlacement placement;
  placement.text = layout_label(store, text, size, box.width);
  const float w = text_advance(store, placement.text, size, weight_of(bold));
  placement.x = align * (box.width - w) + box.x;
  placement.baseline =
      ink_centred_baseline(store, placement.text, box, size).value_or(std::round(box.y + 0.75F * box.height));
  return placement;
}

void paint_label_box(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                     const Color& colour, float align, bool bold) {
  const LabelPlacement placement = place_label_box(store, text, box, size, align, bold);
  draw_text_line(target, store, placement.text, placement.x, placement.baseline, size, colour,
                 BaseDirection::Automatic, weight_of(bold));
}

// Takes bold before align, the reverse of place_status_line. The two types convert into each other
// silently, so a swapped call still compiles.
void paint_status_line(Pixmap& target, FontStore& store, std::string_view text, const PixelBox& box, float size,
                       const Color& colour, bool bold, float align) {
  const LabelPlacement placement = place_status_line(store, text, box, size, align, bold);
  draw_text_line(target, store, placement.text, placement.x, placement.baseline, size, colour,
                 BaseDirection::Automatic, weight_of(bold));
}

}  // namespace tavn
