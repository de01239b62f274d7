// SPDX-License-Identifier: Apache-2.0
// The size of the control on a general row's line, by kind, and whether a row's elements fit
// there or go on lines below its texts.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "layout/dip.h"
#include "layout/general_row_parts.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;
using settings_model::PageRow;
using settings_model::RowKindId;

float total_width(const std::vector<ItemSize>& sizes) {
  return std::accumulate(sizes.begin(), sizes.end(), 0.0F, [](float sum, const ItemSize& s) { return sum + s.width; });
}

float tallest(const std::vector<ItemSize>& sizes) {
  float height = 0.0F;
  for (const ItemSize& size : sizes) height = std::max(height, size.height);
  return height;
}

// The test for more than one also covers a count of 0, where the unsigned count - 1 would wrap to
// a huge number.
float gaps(std::size_t count, float gap) { return count > 1 ? static_cast<float>(count - 1) * gap : 0.0F; }

// Elements on the row's line when they fit in the share of the card; else below the texts.
void fit_on_line(RowControl& control, float width, float share, bool mongolian) {
  // A row without elements is neither given a width nor sent below, so it stays a line of texts.
  if (control.elements.empty()) return;
  // Mongolian labels go below whatever their width.
  if (width <= share && !mongolian) {
    control.width = width;
    control.height = tallest(control.elements);
  } else {
    // width and height stay as constructed, so the elements claim no room beside the texts.
    control.below = true;
  }
}

// The options stay on the line only if the track takes at most 62% of the inner width and also
// fits beside the label with a gap of 12. With 600 inside, a track of 360 passes the first test
// (372) but needs a label of at most 228; otherwise the options go below.
RowControl segmented(FontStore& fonts, const PageRow& row, const kinds::Segmented& kind, const RowTraits& traits,
                     float inner_width, float scale) {
  RowControl control;
  for (const std::string& option : kind.options) {
    control.elements.push_back(chip_size(fonts, option, px(11.5F, scale), px(10, scale), px(21, scale)));
  }
  const float pad = px(2, scale);
  // The same pads as segmented_inline() places: one between neighbours and one at each end.
  const float track = total_width(control.elements) + gaps(control.elements.size(), pad) + 2.0F * pad;
  // A long label counts as at most 40% of the width. With 600 inside that is 240, so a track of up
  // to 348 stays on the line however long the label is.
  const float label = std::min(std::ceil(text_width(fonts, row.label, px(13, scale), 0)) + traits.tip_space,
                               0.4F * inner_width);
  if (track <= 0.62F * inner_width && px(12, scale) + label + track <= inner_width) {
    control.width = track;
    control.height = tallest(control.elements) + 2.0F * pad;
  } else {
    control.below = true;
  }
  return control;
}

// A wide button takes the field width. Any other follows its text up to 48% of the inner width, or
// up to 80 where that is more: with 400 inside the limit is 192, with 120 inside it is 80 rather
// than 57.6.
RowControl button(FontStore& fonts, const PageRow& row, const RowTraits& traits, float inner_width, float scale) {
  RowControl control;
  const float button_width =
      traits.wide_button
          ? traits.field_width
          : std::min(padded_text_width(fonts, row.label, px(12, scale), 0, px(12, scale)),
                     std::max(0.48F * inner_width, px(80, scale)));
  const std::uint8_t weight = traits.wide_button ? 1 : 0;
  LabelBlock caption =
      layout_label_block(fonts, row.label, button_width - px(16, scale), px(12, scale), weight, px(3, scale), false);
  control.width = button_width;
  // At least 25 high, growing with the caption when it takes more lines; the caption is laid out
  // in the button's final width first for that reason.
  control.height = std::max(px(25, scale), caption.height + px(10, scale));
  control.button_width = button_width;
  control.captions = std::move(caption.lines);
  return control;
}

RowControl field_with_button(FontStore& fonts, const kinds::TextFieldButton& kind, const RowTraits& traits,
                             float scale) {
  RowControl control;
  // The button leaves at least 96 of the field width free: with 260 it stops at 164, and after the
  // gap of 8 the text box still gets 88. The floor of 1 covers fields narrower than that.
  const float button_width =
      std::min(padded_text_width(fonts, kind.button_label, px(12, scale), 0, px(12, scale)),
               std::max(traits.field_width - px(96, scale), 1.0F));
  LabelBlock caption = layout_label_block(fonts, kind.button_label, button_width - px(16, scale), px(12, scale), 0,
                                          px(3, scale), false);
  control.button_width = button_width;
  control.button_height = std::max(px(25, scale), caption.height + px(10, scale));
  // The whole field counts as the control; text_field_button() later divides it between the box
  // and the button.
  control.width = traits.field_width;
  control.height = std::max(px(30, scale), control.button_height);
  control.captions = std::move(caption.lines);
  return control;
}

// The buttons are first measured for one line at a height of 21. When they do not fit in 55% of
// the inner width, or carry Mongolian text, those sizes are replaced by the ones for lines below.
RowControl list_item(FontStore& fonts, const kinds::ListItem& kind, float inner_width, float scale) {
  RowControl control;
  const std::vector<float> widths = list_button_widths(fonts, kind.buttons, scale);
  for (const float width : widths) control.elements.push_back({width, px(21, scale)});
  // The gap of 6 has to match the one place_row_control uses for list items.
  fit_on_line(control, total_width(control.elements) + gaps(widths.size(), px(6, scale)), 0.55F * inner_width,
              has_mongolian_text(kind.buttons));
  // Below the texts the buttons are chips, vertical for Mongolian labels.
  if (control.below) control.elements = list_button_sizes(fonts, kind.buttons, scale, inner_width);
  return control;
}

RowControl buttons_row(FontStore& fonts, const PageRow& row, const kinds::ButtonsRow& kind, float inner_width,
                       float scale) {
  RowControl control;
  control.elements = row_button_sizes(fonts, kind.buttons, kind.with_switch, scale, inner_width, row.id);
  // Counts the buttons without the switch, which is how the placing code tells the two apart.
  control.button_count = kind.buttons.size();
  // The extra space exists only between a button and the switch, so a switch on its own adds none.
  const float switch_space = kind.with_switch && !kind.buttons.empty() ? px(10, scale) : 0.0F;
  // Two buttons of 60 and a switch of 40 need 160 + 16 + 10 = 186, which fits from an inner width
  // of 310 upwards.
  fit_on_line(control, total_width(control.elements) + gaps(control.elements.size(), px(8, scale)) + switch_space,
              0.6F * inner_width, has_mongolian_text(kind.buttons));
  return control;
}

// Unlike list_item(), the sizes measured here serve both on the line and below it, so there is no
// second measurement.
RowControl word_pack(FontStore& fonts, const kinds::WordPack& kind, float inner_width, float scale) {
  RowControl control;
  control.elements = pack_button_sizes(fonts, kind.buttons, scale, inner_width);
  fit_on_line(control, total_width(control.elements) + gaps(control.elements.size(), px(8, scale)),
              0.55F * inner_width, has_mongolian_text(kind.buttons));
  return control;
}

RowControl sized(float width, float height) {
  RowControl control;
  control.width = width;
  control.height = height;
  return control;
}

}  // namespace

// Work this out before measuring or placing the control; both steps read the kind and the field
// width from it.
RowTraits row_traits(const PageRow& row, float inner_width, float scale) {
  RowTraits traits;
  traits.kind = settings_model::kind_id(row.kind);
  const auto* button = std::get_if<kinds::Button>(&row.kind);
  traits.wide_button = button != nullptr && settings_model::is_emphasized(button->action);
  traits.summary = row.id == "offline.status" || row.id == "account.summary";
  // A wide button reserves no room for a tip icon even when the row has a tip.
  traits.tip_space = !row.tip.empty() && !traits.wide_button ? px(17, scale) : 0.0F;
  // The first match wins, so the widths never add up: a movable row with an icon gets 26, not 32
  // or 58.
  if (row.reorder.has_value()) {
    traits.lead = px(26, scale);
  } else if (traits.summary) {
    traits.lead = px(62, scale);
  } else if (row.icon.has_value()) {
    traits.lead = px(32, scale);
  } else if (traits.kind == RowKindId::Shortcut || traits.kind == RowKindId::ToggleKeys) {
    traits.lead = px(26, scale);
  } else if (traits.kind == RowKindId::Expander) {
    traits.lead = px(16, scale);
  }
  // Fields are 260 wide but never wider than the card's inside.
  traits.field_width = std::min(px(260, scale), inner_width);
  return traits;
}

// traits must belong to this row: std::get throws std::bad_variant_access when traits.kind does
// not match the alternative that row.kind holds.
RowControl measure_row_control(FontStore& fonts, const PageRow& row, const RowTraits& traits, float inner_width,
                               float scale) {
  const settings_model::RowKind& kind = row.kind;
  switch (traits.kind) {
    case RowKindId::Toggle:
    case RowKindId::TagList:
      return sized(px(40, scale), px(23, scale));
    case RowKindId::Segmented:
      return segmented(fonts, row, std::get<kinds::Segmented>(kind), traits, inner_width, scale);
    case RowKindId::Dropdown: {
      const ItemSize size = dropdown_size(fonts, std::get<kinds::Dropdown>(kind).options, scale, inner_width);
      return sized(size.width, size.height);
    }
    case RowKindId::Shortcut:
      return sized(px(168, scale), px(23, scale));
    case RowKindId::KeyCaps:
      return sized(keycaps_width(fonts, std::get<kinds::KeyCaps>(kind).keys, scale), px(23, scale));
    case RowKindId::ToggleKeys:
      return sized(keycaps_width(fonts, std::get<kinds::ToggleKeys>(kind).keys, scale), px(23, scale));
    case RowKindId::Slider: {
      const auto& slider = std::get<kinds::Slider>(kind);
      // The fixed 188 covers the track of 180 that place_row_control makes clickable and 8 more;
      // the rest is room for the value text.
      return sized(px(188, scale) + slider_value_width(fonts, slider.min, slider.max, slider.suffix, scale),
                   px(22, scale));
    }
    case RowKindId::Button:
      return button(fonts, row, traits, inner_width, scale);
    case RowKindId::WordPack:
      return word_pack(fonts, std::get<kinds::WordPack>(kind), inner_width, scale);
    case RowKindId::TextField:
      return sized(traits.field_width, px(30, scale));
    case RowKindId::TextFieldButton:
      return field_with_button(fonts, std::get<kinds::TextFieldButton>(kind), traits, scale);
    case RowKindId::ListItem:
      return list_item(fonts, std::get<kinds::ListItem>(kind), inner_width, scale);
    case RowKindId::ButtonsRow:
      return buttons_row(fonts, row, std::get<kinds::ButtonsRow>(kind), inner_width, scale);
    case RowKindId::Radio:
      // Only the mark's size, which keeps its place on the line; the hit area is the whole line.
      return sized(px(16, scale), px(16, scale));
    case RowKindId::ValueText: {
      const float value = std::ceil(text_width(fonts, std::get<kinds::ValueText>(kind).value, px(11, scale), 0));
      // A long value is held to 70% of the inner width, which leaves the rest for the label.
      return sized(std::min(value, 0.7F * inner_width), px(15.5F, scale));
    }
    // MaskChecks, Notice, Progress, TextArea and TextBlock arrive here among others: they reserve
    // nothing on the line, because place_row_control gives them their room under it.
    default:
      return {};
  }
}

}  // namespace tavn::settings_layout
