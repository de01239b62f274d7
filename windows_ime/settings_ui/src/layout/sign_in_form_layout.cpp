// SPDX-License-Identifier: Apache-2.0
// The sign-in form: the phone field, the code field with its send button, and the sign-in
// button, stacked at one field width with their labels above them.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "layout/row_layout_parts.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"
#include "layout/text_run_placement.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;

// Lays out a single row of the form per call, chosen by these three ids: a gap, a wrapped label
// unless the row is the button, then a control of one shared width and height. The hit items go
// straight into the layout, while labels and captions are gathered in a RowEntries and appended
// once at the end.
constexpr std::string_view kSignInButton = "account.login";
constexpr std::string_view kPhoneField = "ux.txt.login_phone";
constexpr std::string_view kCodeField = "ux.txt.login_code";

}  // namespace

// The id and the kind must agree, because layout_sign_in_row takes the button from the id alone
// and the code field from the kind alone, and treats whatever is left as the phone field.
bool is_sign_in_row(const settings_model::PageRow& row) {
  return (row.id == kSignInButton && std::holds_alternative<kinds::Button>(row.kind)) ||
         (row.id == kPhoneField && std::holds_alternative<kinds::TextField>(row.kind)) ||
         (row.id == kCodeField && std::holds_alternative<kinds::TextFieldButton>(row.kind));
}

float layout_sign_in_row(PageLayout& layout, const settings_model::PageRow& row, const RowFrame& frame,
                         FontStore& fonts) {
  const float scale = frame.scale;
  // A narrow card shrinks the field: at scale 1 an inner width of 300 gives 300, one of 500 gives
  // 348.
  const float field_width = std::min(px(348, scale), frame.inner_width);
  const float field_height = px(40, scale);
  const float label_size = px(13, scale);
  const bool is_button = row.id == kSignInButton;
  // The gap belongs to the row: it is counted in the height below, so the row's rectangle still
  // starts at frame.y.
  const float gap_above = px(is_button ? 56.0F : row.id == kPhoneField ? 8.0F : 16.0F, scale);
  const float top = frame.y + gap_above;

  RowEntries entries;
  float field_top = top;
  if (!is_button) {
    const std::vector<std::string> lines = wrap_words(fonts, row.label, field_width, label_size, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const float baseline = top + px(12.5F, scale) + static_cast<float>(i) * px(16, scale);
      entries.labels.push_back(TextRun{lines[i], frame.inner_x, baseline, label_size, 0, 1});
    }
    // An empty label still reserves one line, which keeps the field at the same place. For the
    // phone row at y 100 and scale 1 with one label line, top is 108 and the field starts at 132.
    field_top = top + static_cast<float>(std::max<std::size_t>(lines.size(), 1)) * px(16, scale) + px(8, scale);
  }

  const float caption_centre = field_top + field_height / 2.0F;
  if (is_button) {
    layout.items.push_back(
        HitItem{HitKind::ButtonHit, frame.index, 0, Rect{frame.inner_x, field_top, field_width, field_height}});
    entries.details =
        layout_label_block(fonts, row.label, field_width - px(16, scale), label_size, 2, px(3, scale), false).lines;
  } else if (const auto* code = std::get_if<kinds::TextFieldButton>(&row.kind)) {
    // The cap leaves at least 96 DIP of the field's width beside the button. At scale 1 with a
    // field of 348 and a caption 60 wide, the button is 88 wide at offset 260, and the text part
    // is 259 after the one-pixel gap.
    const float button_width = std::min(padded_text_width(fonts, code->button_label, label_size, 1, px(14, scale)),
                                        field_width - px(96, scale));
    const float button_x = frame.inner_x + field_width - button_width;
    const float field_part = button_x - frame.inner_x - px(1, scale);
    layout.items.push_back(
        HitItem{HitKind::FieldHit, frame.index, 0, Rect{frame.inner_x, field_top, field_part, field_height}});
    layout.items.push_back(
        HitItem{HitKind::SideButtonHit, frame.index, 0, Rect{button_x, field_top, button_width, field_height}});
    entries.details =
        layout_label_block(fonts, code->button_label, button_width - px(16, scale), label_size, 1, px(3, scale), false)
            .lines;
  } else {
    layout.items.push_back(
        HitItem{HitKind::FieldHit, frame.index, 0, Rect{frame.inner_x, field_top, field_width, field_height}});
  }
  // Runs after all branches because the captions were laid out relative to their own block; the
  // phone field has none, so its list is empty here.
  ink_centre_lines(fonts, entries.details, caption_centre);

  const float after = is_button ? px(16, scale) : 0.0F;
  // For the button at y 200 and scale 1 the field starts at 256 and ends at 296; with 16 below,
  // the height is 112 and the answer 312.
  const float height = field_top + field_height + after - frame.y;
  entries.rect = Rect{frame.inner_x, frame.y, frame.inner_width, height};
  append_row_entries(layout, std::move(entries));
  return frame.y + height;
}

}  // namespace tavn::settings_layout
