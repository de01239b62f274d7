// SPDX-License-Identifier: Apache-2.0
// The controls of the translate page's rows and the captions of its recent entries.
#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "gfx/paint.h"
#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/icons.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/translation/translation_page_painter.h"
#include "paint/translation/translation_parts.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;
using settings_model::RowActionKind;
namespace kinds = settings_model::row_kind;

// Paints what stands inside a translate row. paint_translation_control picks one painter by the
// row's kind and draws nothing for a kind it does not list; a button row is split further, by id
// and then by action, into preview well, swap icon or ordinary button. paint_recent_caption is
// separate and serves entries that came without laid-out lines. Labels of chips, buttons, captions
// and the drop hint are first cut to their width with an ellipsis, and that shortened text is what
// gets measured and drawn. Positions are in device pixels, mirrored where the frame runs right to
// left.
std::string shortened(const FrameInputs& frame, std::string_view text, float width, float size) {
  return settings_layout::ellipsize_text(frame.fonts, text, width, size, 0);
}

// One caption text from x along the line's direction, at most width wide; answers how far it
// reaches. Traditional Mongolian stands in a column instead.
float caption_text(const FrameInputs& frame, const Rect& box, std::string_view text, float start, float width,
                   const Color& colour) {
  // Nothing drawn means nothing used, so a following text starts at the same place.
  if (text.empty() || !(width > 0.0F)) return 0.0F;
  if (settings_layout::has_mongolian_letters(text)) {
    const float column = frame.s(18);
    // In a right-to-left frame start is the right edge, so the column lies to its left.
    const float x = frame.rtl() ? start - column : start;
    // Inset by 5 units at top and bottom; a box lower than 10 units gives a height of zero instead
    // of a negative one.
    const Rect cell{x, box.y + frame.s(5), column, std::max(box.height - frame.s(10), 0.0F)};
    report_paint_call("draw_vertical_text", cell, false, text, frame.s(12), colour);
    draw_vertical_text(frame.target, frame.fonts, cell, text, frame.s(12), colour);
    // The column's 18 units plus a gap of 6 before the next text.
    return frame.s(24);
  }
  const float size = frame.s(12);
  const std::string shown = shortened(frame, text, width, size);
  // Measured after shortening, because draw_text_at takes the left edge: with start at 300 and an
  // advance of 80, right-to-left text begins at 220.
  const float advance = settings_layout::text_width(frame.fonts, shown, size, 0);
  draw_text_at(frame, shown, frame.rtl() ? start - advance : start, box.y + frame.s(18), size, colour, 0);
  return advance + frame.s(4);
}

std::optional<std::size_t> chosen_option(const PageInputs& page, std::size_t row) {
  const settings_model::RowValue* value = page.value(row);
  // Empty both for a row without a value and for a value that is not a choice.
  return value != nullptr ? value->as_choice() : std::nullopt;
}

void paint_mode_chips(const FrameInputs& frame, const PageInputs& page, const TranslationRow& row,
                      const kinds::Segmented& modes) {
  // The panels are the ground behind the chips and must be painted before them.
  for (const Rect* panel : row.panels) fill_rounded_rect(frame.target, *panel, frame.s(7), field(frame.colours));
  const auto chosen = chosen_option(page, row.index);
  for (const HitItem* item : row.items) {
    if (item->kind != HitKind::OptionHit || item->sub >= modes.options.size()) continue;
    const float size = frame.s(11.5F);
    const std::string label = shortened(frame, modes.options[item->sub], item->rect.width - frame.s(8), size);
    // An empty choice equals no index, so without a value no chip is marked as selected.
    const bool selected = chosen == item->sub;
    report_paint_call("draw_tab_pill", item->rect, selected, label);
    draw_tab_pill(frame.target, frame.fonts, item->rect, label, selected, true, frame.scale, frame.colours);
  }
}

// Unlike an ordinary page's drop-down, one without a chosen value shows its first option.
void paint_language_selector(const FrameInputs& frame, const PageInputs& page, const TranslationRow& row,
                             const kinds::Dropdown& languages) {
  const std::size_t shown = chosen_option(page, row.index).value_or(0);
  // Catches an empty option list, where even the fallback 0 is out of range, as well as a stored
  // choice past the end.
  if (shown >= languages.options.size()) return;
  report_paint_call("draw_select_box", row.box, row.row.enabled, languages.options[shown]);
  draw_select_box(frame.target, frame.fonts, row.box, languages.options[shown], row.row.enabled, frame.scale,
                  frame.rtl(), frame.colours);
}

void paint_preview_well(const FrameInputs& frame, const TranslationRow& row, const Pixmap* image) {
  const Rect& box = row.box;
  // Painted in both cases, since a picture of other proportions leaves part of the well uncovered.
  fill_rounded_rect(frame.target, box, frame.s(8), window_background(frame.colours));
  // Also turns away a picture with no pixels, whose size would be a divisor in the transform
  // below.
  if (image != nullptr && image->width() > 0 && image->height() > 0) {
    const float width = static_cast<float>(image->width());
    const float height = static_cast<float>(image->height());
    const Rect placed = preview_image_box(box, width, height);
    report_paint_call("translation_preview_image", placed);
    // The picture is drawn at its own origin in its own pixels; the transform brings it to the
    // placed size and position. A picture 600 wide placed at 300 is scaled by 0.5.
    const Transform transform = Transform::translate(placed.x, placed.y)
                                    .then_after(Transform::scale(placed.width / width, placed.height / height));
    draw_pixmap(frame.target, 0, 0, *image, 1.0F, BlendMode::SourceOver, FilterQuality::Bicubic, transform);
    return;
  }
  const float size = frame.s(12);
  // Without a picture the row's label serves as the hint, centred across by its width and
  // vertically by its ink.
  const std::string label = shortened(frame, row.row.label, box.width - frame.s(12), size);
  const float width = settings_layout::text_width(frame.fonts, label, size, 0);
  const float baseline = centred_baseline(frame.fonts, label, size, 0, box.y + box.height / 2);
  draw_text_at(frame, label, box.x + (box.width - width) / 2, baseline, size, secondary_text(frame.colours), 0);
}

void paint_swap_icon(const FrameInputs& frame, const Rect& box) {
  const float side = frame.s(13);
  const Rect icon{box.x + (box.width - side) / 2, box.y + (box.height - side) / 2, side, side};
  report_paint_call("paint_icon", icon, false, {}, static_cast<float>(settings_model::IconKind::SwapArrows),
                    secondary_text(frame.colours));
  paint_icon(frame.target, settings_model::IconKind::SwapArrows, icon, secondary_text(frame.colours), frame.scale);
}

void paint_button_row(const FrameInputs& frame, const TranslationRow& row, const kinds::Button& button,
                      const Pixmap* preview_image) {
  // The id is tested before the action, so this row shows the well whatever its button does.
  if (row.row.id == "tr.image_preview") {
    paint_preview_well(frame, row, preview_image);
    return;
  }
  if (button.action.kind() == RowActionKind::SwapTranslationLanguages) {
    paint_swap_icon(frame, row.box);
    return;
  }
  const float size = frame.s(12);
  // The width never falls below one font size, so a very narrow button still asks for a positive
  // width: at scale 1 a box of 10 gives 12, not -2.
  const std::string label = shortened(frame, row.row.label, std::max(row.box.width - frame.s(12), size), size);
  report_paint_call("draw_button", row.box, false, label, 12.0F);
  // The font size goes in as 12 design units next to the scale, while the label above was cut
  // using the already scaled size.
  draw_button(frame.target, frame.fonts, row.box, label, false, row.row.enabled, 12.0F, frame.scale, frame.colours);
}

void paint_input_well(const FrameInputs& frame, const PageInputs& page, const TranslationRow& row) {
  fill_rounded_rect(frame.target, row.box, frame.s(8), field(frame.colours));
  const settings_model::RowValue* value = page.value(row.index);
  const std::string* typed = value != nullptr ? value->as_text() : nullptr;
  // The hint appears just for a text value that is present and empty. Text already typed is not
  // drawn here, only the well behind it.
  if (typed == nullptr || !typed->empty()) return;
  report_paint_call("draw_value_text", row.box, true, row.row.hint, 13.0F);
  draw_value_text(frame.target, frame.fonts, row.box, row.row.hint, 13.0F, true, frame.rtl(), frame.scale,
                  frame.colours);
}

void paint_result_block(const FrameInputs& frame, const TranslationRow& row) {
  const auto& blocks = frame.layout.row_blocks;
  if (row.index >= blocks.size() || !blocks[row.index]) return;
  const settings_layout::TextBlockLayout& block = *blocks[row.index];
  // The block starts 10 units above the strip's bottom: at scale 1, a strip ending at 130 and a
  // block of 200 give 120 to 320. painted_extent counts from the full bottom, to 330, so a row is
  // not skipped while its block is still in view.
  const Rect box{row.box.x, row.box.bottom() - frame.s(10), row.box.width, block.height};
  report_paint_call("paint_text_block_box", box, false, row.row.hint);
  paint_text_block_box(frame.target, frame.fonts, box, block, row.row.hint, frame.scale, frame.colours);
}

}  // namespace

void paint_recent_caption(const FrameInputs& frame, const TranslationRow& row) {
  const Rect& box = row.box;
  // Source and translation share 47 percent of the box: 188 of a width of 400.
  const float area = 0.47F * box.width;
  const float start = frame.rtl() ? box.right() - frame.s(6) : box.x + frame.s(6);
  const float used = caption_text(frame, box, row.row.label, start, area, text(frame.colours));
  const float sub_start = frame.rtl() ? start - used : start + used;
  // The translation gets what the source left: if that used 104 of 188, 84 remain. With nothing
  // left, caption_text draws nothing.
  caption_text(frame, box, row.row.sub, sub_start, area - used, secondary_text(frame.colours));
}

void paint_translation_control(const FrameInputs& frame, const PageInputs& page, const TranslationRow& row,
                               const Pixmap* preview_image) {
  if (const auto* modes = std::get_if<kinds::Segmented>(&row.row.kind)) {
    paint_mode_chips(frame, page, row, *modes);
  } else if (const auto* languages = std::get_if<kinds::Dropdown>(&row.row.kind)) {
    paint_language_selector(frame, page, row, *languages);
  } else if (const auto* button = std::get_if<kinds::Button>(&row.row.kind)) {
    paint_button_row(frame, row, *button, preview_image);
  } else if (std::holds_alternative<kinds::TextArea>(row.row.kind)) {
    paint_input_well(frame, page, row);
  } else if (std::holds_alternative<kinds::TextBlock>(row.row.kind)) {
    paint_result_block(frame, row);
  }
}

}  // namespace tavn::settings_paint
