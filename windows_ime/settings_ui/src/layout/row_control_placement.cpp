// SPDX-License-Identifier: Apache-2.0
// The hit items, panels and blocks of a general row's control, on the row's line or on lines
// below its texts, and the y the row continues to.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "layout/general_row_parts.h"
#include "layout/text_block_layout.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;
using settings_model::RowKindId;

// What the placing functions share for one row. It holds only references, so it must not outlive
// the place_row_control call that builds it.
struct Placement {
  PageLayout& layout;
  FontStore& fonts;
  const RowControl& control;
  const RowFrame& frame;
  const PlacedRow& placed;

  float dip(float d) const { return px(d, frame.scale); }
  // The bottom of the line that holds the texts and the inline control. Anything placed under it
  // adds its own height to this y.
  float line_bottom() const { return frame.y + placed.height; }
  // Where the elements below the texts start: a little into the row's bottom inset.
  float below_top() const { return line_bottom() - dip(4); }
  // Every item carries the row's index, so functions that use this choose only the kind, the sub
  // and the rectangle.
  void add(HitKind kind, std::uint64_t sub, Rect rect) const {
    layout.items.push_back(HitItem{kind, frame.index, sub, rect});
  }
};

// Left to right from the control box's left, centred on the row's line.
void place_inline(const Placement& p, HitKind kind, float gap) {
  // The box was measured as the widths plus the gaps between them, so gap must equal the one used
  // for measuring (6 for list items, 8 for word packs) or the elements no longer fill the box.
  float x = p.placed.control_box.x;
  for (std::size_t i = 0; i < p.control.elements.size(); ++i) {
    const ItemSize size = p.control.elements[i];
    p.add(kind, i, Rect{x, p.placed.centre_y - size.height / 2.0F, size.width, size.height});
    x += size.width + gap;
  }
}

// The control box itself becomes the panel behind the options. A pad of 2 stands at both ends and
// between neighbours, which is the sum segmented() used for the track's width, so the last option
// ends one pad before the track's right edge.
float segmented_inline(const Placement& p) {
  const Rect& track = p.placed.control_box;
  p.layout.panels.push_back(RowPanel{p.frame.index, track});
  const float pad = p.dip(2);
  float x = track.x + pad;
  for (std::size_t i = 0; i < p.control.elements.size(); ++i) {
    const ItemSize size = p.control.elements[i];
    p.add(HitKind::OptionHit, i, Rect{x, track.y + (track.height - size.height) / 2.0F, size.width, size.height});
    x += size.width + pad;
  }
  return p.line_bottom();
}

// Every line of options gets a track panel of its own, as wide as its options need rather than as
// wide as the card.
float segmented_below(const Placement& p) {
  const float pad = p.dip(2);
  const auto& sizes = p.control.elements;
  // The two end pads are taken off first, because each line's track adds them back around its
  // options.
  const auto lines = balance_rows(sizes, p.frame.inner_width - 2.0F * pad, pad);
  if (lines.empty()) return p.line_bottom();
  float top = p.below_top();
  float bottom = top;
  for (const auto& line : lines) {
    float width = 0.0F;
    float height = 0.0F;
    for (const std::size_t i : line) {
      width += sizes[i].width;
      height = std::max(height, sizes[i].height);
    }
    // Pads between the options plus one at each end: three options of 40 at scale 1 give 120 + 4 +
    // 4 = 128.
    width += static_cast<float>(line.size() - 1) * pad + 2.0F * pad;
    p.layout.panels.push_back(RowPanel{p.frame.index, Rect{p.frame.inner_x, top, width, height + 2.0F * pad}});
    float x = p.frame.inner_x + pad;
    for (const std::size_t i : line) {
      const ItemSize size = sizes[i];
      // An option lower than the tallest on its line is centred within the track.
      p.add(HitKind::OptionHit, i, Rect{x, top + pad + (height - size.height) / 2.0F, size.width, size.height});
      x += sizes[i].width + pad;
    }
    bottom = top + height + 2.0F * pad;
    // The space of 6 separates two tracks. bottom stays at the last track's edge, so the space
    // after it does not count towards the row.
    top = bottom + p.dip(6);
  }
  return bottom + p.dip(13);
}

// Check boxes in one to three equal columns, filled line by line. With 400 of inner width and a
// widest text of 80, a column needs 106; (400 + 12) / (106 + 12) is 3.49, so there are 3 columns
// of (400 - 24) / 3 = 125.3 each.
float mask_grid(const Placement& p, const kinds::MaskChecks& mask) {
  const float gap = p.dip(12);
  const float cell_height = p.dip(18);
  const float line_gap = p.dip(10);
  const float column_minimum = std::max(p.dip(26) + widest_text(p.fonts, mask.options, p.dip(12)), p.dip(90));
  // n columns need n minimums and n - 1 gaps; adding one gap to the width turns that into a plain
  // division.
  const float fitting = std::floor((p.frame.inner_width + gap) / (column_minimum + gap));
  // The lower bound of 1 also keeps the divisions and the remainder below from dividing by zero in
  // a very narrow card.
  const std::size_t columns = static_cast<std::size_t>(std::clamp(fitting, 1.0F, 3.0F));
  const float cell_width = (p.frame.inner_width - static_cast<float>(columns - 1) * gap) / static_cast<float>(columns);
  for (std::size_t i = 0; i < mask.options.size(); ++i) {
    const auto column = static_cast<float>(i % columns);
    const auto line = static_cast<float>(i / columns);
    p.add(HitKind::MaskHit, i,
          Rect{p.frame.inner_x + column * (gap + cell_width), p.line_bottom() + line * (cell_height + line_gap),
               cell_width, cell_height});
  }
  // Rounds up: 7 options in 3 columns take 3 lines. Without options this is 0, and the max in the
  // return keeps the gap count from going negative.
  const auto lines = static_cast<float>((mask.options.size() + columns - 1) / columns);
  return p.line_bottom() + lines * cell_height + std::max(lines - 1.0F, 0.0F) * line_gap + p.dip(13);
}

// The elements are the buttons followed by the optional switch, so an index at or past
// button_count is the switch.
float buttons_row_inline(const Placement& p) {
  float x = p.placed.control_box.x;
  const auto& elements = p.control.elements;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const bool is_switch = i >= p.control.button_count;
    // On top of the usual gap of 8 the switch stands 10 further off. buttons_row() counts the same
    // 10 when it decides whether the row fits; change both together.
    if (is_switch && i > 0) x += p.dip(10);
    const ItemSize size = elements[i];
    const Rect rect{x, p.placed.centre_y - size.height / 2.0F, size.width, size.height};
    // The switch's sub names the last button, as on lines below the texts.
    if (is_switch) {
      p.add(HitKind::SwitchHit, p.control.button_count > 0 ? p.control.button_count - 1 : 0, rect);
    } else {
      p.add(HitKind::SideButtonHit, i, rect);
    }
    x += size.width + p.dip(8);
  }
  return p.line_bottom();
}

// regular_count is the number of elements before the switch. Only a buttons row passes fewer than
// all its elements.
float flowed_below(const Placement& p, HitKind kind, float gap, std::size_t regular_count) {
  const float bottom = flow_items(p.layout, p.control.elements, p.frame.inner_x, p.frame.inner_width, p.below_top(),
                                  gap, p.frame.index, kind, regular_count);
  return bottom + p.dip(13);
}

// The text box and its button share field_width at the card's right edge. With 260 and a button of
// 70 the box gets 260 - 70 - 8 = 182; the floor of 1 keeps its width positive in a very narrow
// card.
float text_field_button(const Placement& p, const RowTraits& traits) {
  const float right = p.frame.inner_right();
  const float field_height = p.dip(30);
  const float cy = p.placed.centre_y;
  p.add(HitKind::FieldHit, 0,
        Rect{right - traits.field_width, cy - field_height / 2.0F,
             std::max(traits.field_width - p.control.button_width - p.dip(8), 1.0F), field_height});
  p.add(HitKind::SideButtonHit, 0,
        Rect{right - p.control.button_width, cy - p.control.button_height / 2.0F, p.control.button_width,
             p.control.button_height});
  return p.line_bottom();
}

}  // namespace

// control and traits must come from measure_row_control and row_traits for this same row: they
// decide the branch, the sizes and whether elements go below. The result carries the y where the
// row continues and, for a text block, the block itself.
ControlResult place_row_control(PageLayout& layout, FontStore& fonts, const settings_model::PageRow& row,
                                const RowTraits& traits, const RowControl& control, const RowFrame& frame,
                                const PlacedRow& placed, const TextLines& texts) {
  const Placement p{layout, fonts, control, frame, placed};
  const Rect& box = placed.control_box;
  const float right = frame.inner_right();
  // Key rows switch their setting from the label too.
  auto label_area = [&] {
    return label_hit_rect(fonts, texts, frame.scale, frame.inner_x, placed.centre_y, traits.lead, right, control.width);
  };
  switch (traits.kind) {
    case RowKindId::Toggle:
      p.add(HitKind::SwitchHit, 0, box);
      return {p.line_bottom()};
    case RowKindId::TagList:
      p.add(HitKind::SwitchHit, 0, box);
      return {p.line_bottom() + p.dip(30)};  // the tags' line under the row
    case RowKindId::Segmented:
      return {control.below ? segmented_below(p) : segmented_inline(p)};
    case RowKindId::Dropdown:
      p.add(HitKind::DropdownHit, 0, box);
      return {p.line_bottom()};
    case RowKindId::Shortcut:
      p.add(HitKind::SwitchHit, 0, label_area());
      p.add(HitKind::ShortcutHit, 0, box);
      return {p.line_bottom()};
    case RowKindId::ToggleKeys:
      p.add(HitKind::SwitchHit, 0, label_area());
      return {p.line_bottom()};
    case RowKindId::Slider:
      // The measured box also includes the room for the value text, so only its first 180 take the
      // slider's hits.
      p.add(HitKind::SliderHit, 0, Rect{box.x, placed.centre_y - p.dip(22) / 2.0F, p.dip(180), p.dip(22)});
      return {p.line_bottom()};
    case RowKindId::MaskChecks:
      return {mask_grid(p, std::get<kinds::MaskChecks>(row.kind))};
    case RowKindId::Button:
      p.add(HitKind::ButtonHit, 0, box);
      return {p.line_bottom()};
    case RowKindId::WordPack:
      // fit_on_line() has made this choice already. Below the texts the elements flow over the
      // full inner width; inline they start at the control box.
      if (control.below) return {flowed_below(p, HitKind::ChipHit, p.dip(8), control.elements.size())};
      place_inline(p, HitKind::ChipHit, p.dip(8));
      return {p.line_bottom()};
    case RowKindId::TextField:
      p.add(HitKind::FieldHit, 0,
            Rect{right - traits.field_width, placed.centre_y - p.dip(30) / 2.0F, traits.field_width, p.dip(30)});
      return {p.line_bottom()};
    case RowKindId::TextFieldButton:
      return {text_field_button(p, traits)};
    case RowKindId::ListItem:
      if (control.below) return {flowed_below(p, HitKind::SideButtonHit, p.dip(6), control.elements.size())};
      place_inline(p, HitKind::SideButtonHit, p.dip(6));
      return {p.line_bottom()};
    case RowKindId::ButtonsRow:
      if (control.below) return {flowed_below(p, HitKind::SideButtonHit, p.dip(8), control.button_count)};
      return {buttons_row_inline(p)};
    case RowKindId::Radio:
      // The whole line answers, not just the 16 by 16 mark that was measured.
      p.add(HitKind::SwitchHit, 0, Rect{frame.inner_x, frame.y, frame.inner_width, placed.height});
      return {p.line_bottom()};
    case RowKindId::Notice:
      // The height depends on the number of lines, and the notice gets no hit item.
      return {p.line_bottom() +
              fixed_row_height(traits.kind, std::get<kinds::Notice>(row.kind).lines.size(), frame.scale)};
    case RowKindId::Progress:
      return {p.line_bottom() + fixed_row_height(traits.kind, 0, frame.scale)};
    case RowKindId::TextArea:
      // The box is 96 high while the row's advance comes from fixed_row_height, so a change to one
      // calls for a look at the other.
      p.add(HitKind::FieldHit, 0, Rect{frame.inner_x, p.line_bottom(), frame.inner_width, p.dip(96)});
      return {p.line_bottom() + fixed_row_height(traits.kind, 0, frame.scale)};
    case RowKindId::TextBlock: {
      const auto& text = std::get<kinds::TextBlock>(row.kind);
      // Laid out here because its height decides where the row ends. The block goes back to the
      // caller instead of into the layout's lists.
      TextBlockLayout block = layout_text_block(text.lines, text.vertical, frame.inner_width, frame.scale, fonts);
      const float bottom = p.line_bottom() + block.height;
      return {bottom, std::move(block)};
    }
    // Kinds such as KeyCaps, ValueText and Expander end up here: they add no hit item for a
    // control and take no room below the line.
    default:
      return {p.line_bottom()};
  }
}

}  // namespace tavn::settings_layout
