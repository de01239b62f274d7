// SPDX-License-Identifier: Apache-2.0
// The translate page's upper part: the mode switch, the language row beside or below it, and the
// toolbar of the current mode's buttons.
#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "layout/dip.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"
#include "layout/translation/translation_page_parts.h"

namespace tavn::settings_layout::translation {
namespace {

using settings_model::PageRow;
using settings_model::RowActionKind;
using settings_model::SettingsPage;

// The switch's panel; its chips become option items when the row exists. Without the row the
// switch has no chips, and the language row still gets its height from the empty panel.
Rect place_mode_switch(PageLayout& layout, const SettingsPage& page, const CardColumns& card, FontStore& fonts) {
  const float scale = card.scale;
  const float gap = px(2, scale);
  const std::optional<std::uint64_t> row = row_with_id(page, "ux.opt.translate_mode");
  // Null both when the row is missing and when it is of another kind; either way there are no
  // options and the panel holds only its padding.
  const auto* segmented = row ? std::get_if<settings_model::row_kind::Segmented>(&page.rows[*row].kind) : nullptr;
  const std::vector<std::string> no_options;
  const std::vector<std::string>& options = segmented != nullptr ? segmented->options : no_options;

  // Three chips have four gaps, two at the ends and two between. An inner width of 308 with gaps
  // of 2 leaves (308 - 8) / 3 = 100 for the widest chip allowed, and the cap never drops below
  // px(28).
  const float cap = std::max((card.inner_width - 4 * gap) / 3, px(28, scale));
  std::vector<float> widths;
  float chip_height = px(22, scale);
  float total = 0.0F;
  for (const std::string& option : options) {
    const ItemSize chip = chip_size(fonts, option, px(11.5F, scale), px(10, scale), px(21, scale));
    widths.push_back(std::min(chip.width, cap));
    // The tallest chip sets the height of all, and through the panel also that of the language
    // row.
    chip_height = std::max(chip_height, chip.height);
    total += widths.back();
  }
  const Rect panel{card.inner_x, card.top + px(12, scale), total + 4 * gap, chip_height + 2 * gap};
  // From here on *row is read, which needs the row to exist; a non-null segmented guarantees it.
  if (segmented == nullptr) return panel;

  layout.panels.push_back({*row, panel});
  layout.row_rects[*row] = panel;
  float x = panel.x + gap;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    layout.items.push_back({HitKind::OptionHit, *row, i, {x, panel.y + gap, widths[i], chip_height}});
    x += widths[i] + gap;
  }
  return panel;
}

// Source, swap and target, ending at the inner right edge; answers the row's bottom.
float place_language_row(PageLayout& layout, const SettingsPage& page, const CardColumns& card,
                         const Rect& mode_switch) {
  const float scale = card.scale;
  const float gap = px(6, scale);
  const float swap_width = px(24, scale);
  const float selector = card.selector_width;
  const float group_width = 2 * selector + swap_width + 2 * gap;
  // The switch, the group and one gap between them must fit. With selectors of 136, a swap of 24
  // and gaps of 6 the group is 308 wide, so beside a switch of 200 it needs an inner width of 514;
  // anything less sends it below the switch.
  const bool beside_switch = card.inner_width >= mode_switch.width + group_width + gap;
  const float y = beside_switch ? mode_switch.y : mode_switch.bottom() + gap;
  const float height = mode_switch.height;
  const float x = card.inner_x + card.inner_width - group_width;

  const Rect source{x, y, selector, height};
  const Rect swap{source.right() + gap, y, swap_width, height};
  const Rect target{swap.right() + gap, y, selector, height};
  // The three rects are worked out before the rows are looked up, so a missing row leaves its
  // place empty and the others stay where they are.
  if (auto row = row_with_id(page, "ux.opt.tr_src")) place_hit_row(layout, *row, HitKind::DropdownHit, source);
  if (auto row = row_with_id(page, "tr.swap")) place_hit_row(layout, *row, HitKind::ButtonHit, swap);
  if (auto row = row_with_id(page, "ux.opt.tr_dst")) place_hit_row(layout, *row, HitKind::DropdownHit, target);
  return y + height;
}

// Only the actions listed here reach the toolbar; an action kind added later stays out of it until
// it gets a case.
bool is_tool_action(RowActionKind kind) {
  switch (kind) {
    case RowActionKind::ToggleRecording:
    case RowActionKind::CaptureImage:
    case RowActionKind::ChooseImageFile:
    case RowActionKind::PasteImage:
    case RowActionKind::ChoosePdf:
    case RowActionKind::MovePdfPage:
    case RowActionKind::ToggleAllPdfPages:
    case RowActionKind::ExportPdfText:
      return true;
    default:
      return false;
  }
}

// The preview well opens an image like the toolbar's button but is laid out with the input.
bool is_tool_button(const PageRow& row) {
  const auto* button = std::get_if<settings_model::row_kind::Button>(&row.kind);
  return button != nullptr && is_tool_action(button->action.kind()) && row.id != "tr.image_preview";
}

bool is_microphone(std::string_view id) { return id == "tr.mic" || id == "tr.mic_stop"; }

}  // namespace

float place_mode_and_languages(PageLayout& layout, const SettingsPage& page, const CardColumns& card,
                               FontStore& fonts) {
  // The switch comes first because its rect decides both the height of the language row and
  // whether that row fits beside it.
  const Rect mode_switch = place_mode_switch(layout, page, card, fonts);
  return place_language_row(layout, page, card, mode_switch) + px(10, card.scale);
}

// Fills lines from left to right in the order of page.rows and starts a new one when the next
// button would pass the right edge. Answers the y where the input begins.
float place_toolbar(PageLayout& layout, const SettingsPage& page, const CardColumns& card, float main_top,
                    FontStore& fonts) {
  const float scale = card.scale;
  const float gap = px(6, scale);
  const float first_top = main_top + px(16, scale);
  const float right_edge = card.main_x + card.main_width;
  float line_top = first_top;
  float x = card.main_x;
  // A button wraps only if something already stands on its line; otherwise one as wide as the
  // column, or a page turner that comes first, could leave an empty line above it.
  bool line_empty = true;
  bool placed = false;
  bool has_microphone = false;
  for (std::uint64_t i = 0; i < page.rows.size(); ++i) {
    const PageRow& row = page.rows[i];
    // Noted before the filter below, so a microphone row that is no tool button still counts
    // towards the height used for the answer.
    has_microphone = has_microphone || is_microphone(row.id);
    if (!is_tool_button(row)) continue;
    const bool microphone = is_microphone(row.id);
    // The microphone button takes the full column, so a button after it no longer fits beside it.
    // Other buttons are as wide as their label plus padding, cut to the column.
    const float width = microphone ? card.main_width
                                   : std::min(std::ceil(text_width(fonts, row.label, px(12, scale), 0) + px(16, scale)),
                                              card.main_width);
    const float height = px(microphone ? 46.0F : 28.0F, scale);
    // The page turner starts the PDF's own line so that it never trails the image buttons.
    if (!line_empty && (x + width > right_edge || row.id == "tr.pdf_prev")) {
      line_top += gap + height;
      x = card.main_x;
    }
    place_hit_row(layout, i, HitKind::ButtonHit, {x, line_top, width, height});
    x += width + gap;
    line_empty = false;
    placed = true;
  }
  // A mode without tools takes no line, only the space above where the toolbar would start.
  if (!placed) return first_top;
  // The bottom of the last line plus one gap, with the taller height whenever the page has a
  // microphone row.
  return line_top + gap + px(has_microphone ? 46.0F : 28.0F, scale);
}

}  // namespace tavn::settings_layout::translation
