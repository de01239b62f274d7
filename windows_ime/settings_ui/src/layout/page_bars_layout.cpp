// SPDX-License-Identifier: Apache-2.0
// The rows that stand between the cards: headings, button bars (the offline tools' drop area
// among them) and tab strips.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "layout/dip.h"
#include "layout/page_body_parts.h"
#include "layout/row_layouts.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout {
namespace {

using settings_model::PageRow;

// Widths laid side by side with a gap between neighbours.
float run_width(const std::vector<float>& widths, float gap) {
  // Widths of 50, 60 and 70 with a gap of 10 give 180 + 20 = 200. The empty case is kept apart
  // because size() - 1 is unsigned and would wrap round to a huge count.
  float total = 0.0F;
  for (const float width : widths) total += width;
  return widths.empty() ? 0.0F : total + static_cast<float>(widths.size() - 1) * gap;
}

// The files dropped on it go to the offline recognition; its one button opens the file chooser.
float layout_drop_area(PageLayout& layout, std::uint64_t row_index, const PageRow& row,
                       const settings_model::row_kind::ButtonBar& bar, float y, ContentColumn column, float scale,
                       FontStore& fonts) {
  const float area_width = column.width - px(20, scale);
  const Rect area{column.x + px(10, scale), y + px(10, scale), area_width, px(164, scale)};
  // body_item_at asks the pinned item before all others. It has the same kind, row and sub as the
  // button below, so a click anywhere in the area counts as one on the button.
  layout.pinned_item = HitItem{HitKind::SideButtonHit, row_index, 0, area};
  if (!bar.buttons.empty()) {
    const float label = text_width(fonts, bar.buttons.front().label, px(12, scale), 1);
    const float fitted = std::min(std::ceil(label + 2 * px(14, scale)), area_width);
    // At scale 1, a label 80 wide gives 80 + 28 = 108, then 128 with the extra 20, and is raised
    // to the minimum of 132. The last limit keeps the button inside a narrow area.
    const float width = std::min(std::max(fitted + px(20, scale), px(132, scale)), area_width);
    // The button's top is 52 DIP above the area's bottom and it is 38 high, which leaves 14 DIP
    // below it.
    const Rect button{area.x + (area.width - width) / 2, area.bottom() - px(52, scale), width, px(38, scale)};
    layout.items.push_back({HitKind::SideButtonHit, row_index, 0, button});
  }
  // Room for the caption under the button; a vertical Mongolian caption needs the most.
  float extra = px(10, scale);
  if (has_mongolian_letters(row.sub)) {
    extra = px(55, scale);
  } else if (!row.sub.empty()) {
    extra = px(34, scale);
  }
  // The parts are the space above the area, the area, and the caption's room. At scale 1 that is
  // 184 without a caption and 208 with an ordinary one.
  const float height = px(10, scale) + px(164, scale) + extra;
  append_own_row(layout, {column.x, y, column.width, height});
  return y + height + px(12, scale);
}

// The buttons stand on one line, at the right end of the column unless the bar is centred. All
// widths are needed before the first button can be placed.
float layout_plain_bar(PageLayout& layout, std::uint64_t row_index, const PageRow& row,
                       const settings_model::row_kind::ButtonBar& bar, float y, ContentColumn column, float scale,
                       FontStore& fonts) {
  const float gap = px(10, scale);
  const float height = px(25, scale);
  const bool has_tip = !row.tip.empty();
  std::vector<float> widths;
  for (const settings_model::RowButton& button : bar.buttons) {
    // Emphasised buttons have a heavier label and wider insets, so the text has to be measured in
    // the weight that belongs to its button.
    const bool primary = settings_model::is_emphasized(button.action);
    const float inset = primary ? px(14, scale) : px(12, scale);
    const float label = text_width(fonts, button.label, px(12, scale), primary ? 1 : 0);
    widths.push_back(std::min(std::ceil(label + 2 * inset), column.width));
  }
  const float tip_space = has_tip ? px(20, scale) + px(10, scale) : 0.0F;
  const float bar_width = run_width(widths, gap) + tip_space;
  // In a column 400 wide, buttons of 80 and 90 with a gap of 10 make a bar of 180: it starts 220
  // from the column's left edge, or 110 when centred.
  float x = column.x + column.width - bar_width;
  if (bar.centered) {
    x = column.x + nearest((column.width - bar_width) / 2);
    // Changing y itself moves the buttons, the tip icon, the row's rect and the answered y
    // together.
    y += px(8, scale);
  }
  std::optional<Rect> tip_icon;
  const float tip_side = px(20, scale);
  auto place_tip = [&](float after) {
    tip_icon = Rect{after + px(10, scale), y + (height - tip_side) / 2, tip_side, tip_side};
  };
  // With no buttons the bar is only the tip's room, so the icon ends at the bar's right end.
  if (has_tip && widths.empty()) place_tip(x);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    layout.items.push_back({HitKind::SideButtonHit, row_index, i, {x, y, widths[i], height}});
    x += widths[i];
    // The tip icon belongs to the first button: it stands right after it, and the later buttons
    // move on by the room it takes.
    if (i == 0 && has_tip) {
      place_tip(x);
      x += tip_space;
    }
    x += gap;
  }
  append_own_row(layout, {column.x, y, column.width, height}, tip_icon);
  return y + height + px(12, scale);
}

}  // namespace

float layout_heading(PageLayout& layout, const PageRow& row, float y, ContentColumn column, float scale,
                     FontStore& fonts) {
  const bool has_tip = !row.tip.empty();
  // The 17 DIP match what place_tip_icon uses after a line: a gap of 5 and a span of 12.
  const float tip_space = has_tip ? px(17, scale) : 0.0F;
  const float size = px(12, scale);
  const float pitch = px(15, scale);
  const float indent = px(4, scale);
  TextLines lines;
  float line_top = y + px(6, scale);
  for (std::string& line : wrap_words(fonts, row.label, column.width - indent - tip_space, size, 0)) {
    // The ink is centred in the line's own 15 DIP band. The text must be measured here, before the
    // next statement moves it away.
    const float baseline = ink_centred_baseline(fonts, line, size, 0, line_top + pitch / 2);
    lines.push_back({std::move(line), column.x + indent, baseline, size, 1, 0});
    line_top += pitch;
  }
  std::optional<Rect> tip_icon;
  // The lines already have their final positions, so the icon's rect needs no shift afterwards.
  if (has_tip) tip_icon = place_tip_icon(fonts, lines, scale);
  const float height = px(6, scale) + static_cast<float>(lines.size()) * pitch;
  append_own_row(layout, {column.x + indent, y, column.width - indent, height}, tip_icon, std::move(lines));
  return y + height + px(12, scale);
}

// The row must hold a ButtonBar, or std::get throws; lay_out_rows checks the kind before calling.
// The row's id, not its kind, selects the drop area.
float layout_button_bar(PageLayout& layout, std::uint64_t row_index, const PageRow& row, float y, ContentColumn column,
                        float scale, FontStore& fonts) {
  const auto& bar = std::get<settings_model::row_kind::ButtonBar>(row.kind);
  if (row.id == "offline.tools") return layout_drop_area(layout, row_index, row, bar, y, column, scale, fonts);
  return layout_plain_bar(layout, row_index, row, bar, y, column, scale, fonts);
}

// As with the button bar, the row must hold Tabs. The strip is centred in the column and is as
// wide as its tabs need.
float layout_tabs(PageLayout& layout, std::uint64_t row_index, const PageRow& row, float y, ContentColumn column,
                  float scale, FontStore& fonts) {
  const auto& tabs = std::get<settings_model::row_kind::Tabs>(row.kind);
  const float gap = px(2, scale);
  const float pad = px(3, scale);
  const float tab_height = px(26, scale);
  std::vector<float> widths;
  for (const std::string& tab : tabs.tabs) {
    widths.push_back(std::ceil(text_width(fonts, tab, px(13, scale), 2) + 2 * px(26, scale)));
  }
  const float strip_width = run_width(widths, gap) + 2 * pad;
  const float strip_x = column.x + nearest((column.width - strip_width) / 2);
  // The panel is the strip behind the tabs and reaches 3 DIP beyond them on each side.
  layout.panels.push_back({row_index, {strip_x, y, strip_width, tab_height + 2 * pad}});
  float x = strip_x + pad;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    // The sub is the tab's index, which tells the tabs of one row apart.
    layout.items.push_back({HitKind::OptionHit, row_index, i, {x, y + pad, widths[i], tab_height}});
    x += widths[i] + gap;
  }
  // At scale 1 this is 4 + 26 + 6 = 36. The strip itself is 32 high from y, so the other 4 lie
  // below it, and the next row starts 48 below y.
  const float height = px(4, scale) + tab_height + 2 * pad;
  append_own_row(layout, {column.x, y, column.width, height});
  return y + height + px(12, scale);
}

}  // namespace tavn::settings_layout
