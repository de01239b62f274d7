// SPDX-License-Identifier: Apache-2.0
// The body of an ordinary page: the sync banner, the cards, and every row that shows in the
// viewport with its icon, grip, texts, tip mark, chevrons, separators, body and option panels,
// followed by its interactive items.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <variant>
#include <vector>

#include "layout/text_fitting.h"
#include "paint/control_shapes.h"
#include "paint/icons.h"
#include "paint/keyboard_preview_painter.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_rows.h"
#include "paint/window_painter_parts.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::HitItem;
using settings_layout::Rect;
using settings_layout::TextRun;
using settings_model::PageRow;
using settings_model::RowKindId;
namespace kinds = settings_model::row_kind;

// Walks the laid-out rows of a page and paints those that touch the viewport. paint_page_rows
// draws the banner and cards first, sorts items and panels by row, and hands each visible row to
// paint_row as a RowPlace, which ties the row's model to its rectangle. The helpers then paint in
// a fixed order, back to front. Rows are not clipped: one that is partly scrolled out is painted
// whole, and paint_page_chrome must cover the excess afterwards.
struct RowPlace {
  std::size_t index = 0;
  // References into the page and the layout, both of which must outlive the place.
  const PageRow& row;
  const Rect& rect;
  float extra = 0.0F;  // what the row draws below its rectangle

  float bottom() const { return rect.bottom() + extra; }
  float middle() const { return rect.y + rect.height / 2; }
};

// Tells how far a row paints below its rectangle, for culling and for placing the separator. A
// laid-out text block takes precedence over the row's kind. The figures have to follow those in
// paint_row_kind_body: if they were too small, a row would vanish while its lower part was still
// in view.
float extra_height(const FrameInputs& frame, const PageRow& row, std::size_t index) {
  const auto& blocks = frame.layout.row_blocks;
  if (index < blocks.size() && blocks[index]) return blocks[index]->height;
  switch (settings_model::kind_id(row.kind)) {
    case RowKindId::Notice: {
      // An empty notice counts as one line, as its painter does.
      const auto lines = std::get<kinds::Notice>(row.kind).lines.size();
      return static_cast<float>(std::max<std::size_t>(lines, 1)) * frame.s(20) + frame.s(12);
    }
    case RowKindId::TagList:
      return frame.s(30);
    case RowKindId::Progress:
      return frame.s(6) + frame.s(20) + frame.s(8);
    case RowKindId::TextArea:
      return frame.s(96) + frame.s(12);
    default:
      return 0.0F;
  }
}

// Rows picked by id rather than by kind. Their special drawing comes in addition to the ordinary
// row painting, not instead of it.
bool is_custom_row(std::string_view id) {
  return id == "account.summary" || id == "offline.status" || id == "about.version" || id == "offline.tools";
}

// A try-out row has a smaller, accented icon placed directly at the row's starting edge. Other
// icons are centred in a slot 22 wide: with a side of 16, that leaves 3 on either side at scale 1.
void paint_row_icon(const FrameInputs& frame, const RowPlace& place) {
  if (!place.row.icon) return;
  const Rect& r = place.rect;
  Rect box;
  Color colour = text(frame.colours);
  if (settings_model::kind_id(place.row.kind) == RowKindId::TryOut) {
    const float side = frame.s(14);
    const auto& labels = frame.layout.row_labels[place.index];
    // Aligned with the visible ink of the labels; without any measurable ink, the middle of the
    // row is used.
    const float middle = ink_middle(frame.fonts, labels, false).value_or(place.middle());
    box = {frame.rtl() ? r.right() - side : r.x, middle - side / 2, side, side};
    colour = accent(frame.colours);
  } else {
    const float side = frame.s(16);
    const float slot = frame.s(22);
    const float slot_x = frame.rtl() ? r.right() - slot : r.x;
    box = {slot_x + (slot - side) / 2, place.middle() - side / 2, side, side};
  }
  report_paint_call("paint_icon", box, false, {}, static_cast<float>(*place.row.icon), colour);
  paint_icon(frame.target, *place.row.icon, box, colour, frame.scale);
}

// Two columns of three dots in the strip that starts the row.
void paint_grip(const FrameInputs& frame, const RowPlace& place) {
  if (!place.row.reorder) return;
  const float slot = frame.s(22);
  // The grip takes the same starting strip, 22 wide, that paint_row_icon uses for its slot.
  const float centre_x = frame.rtl() ? place.rect.right() - slot / 2 : place.rect.x + slot / 2;
  const float side = frame.s(2);
  for (const float dx : {-frame.s(2), frame.s(2)}) {
    for (const float dy : {-frame.s(4), 0.0F, frame.s(4)}) {
      // A side of 2 with a radius of 1 turns the squares into round dots.
      fill_rounded_rect(frame.target,
                        {centre_x + dx - side / 2, place.middle() + dy - side / 2, side, side}, frame.s(1),
                        secondary_text(frame.colours));
    }
  }
}

void paint_labels(const FrameInputs& frame, const RowPlace& place) {
  for (const TextRun& run : frame.layout.row_labels[place.index]) {
    // Either reason dims the text: the run is muted itself, or the whole row is disabled.
    const bool dim = run.muted != 0 || !place.row.enabled;
    draw_run(frame, run, dim ? secondary_text(frame.colours) : text(frame.colours));
  }
}

// Returns the first match in layout order, or null. For option hits, sub is the index of the
// option.
const HitItem* find_item(const std::vector<const HitItem*>& items, settings_layout::HitKind kind, std::uint64_t sub) {
  for (const HitItem* item : items) {
    if (item->kind == kind && item->sub == sub) return item;
  }
  return nullptr;
}

// The native name after an option's TAB, beside the option's label: vertical when Mongolian.
void paint_radio_details(const FrameInputs& frame, const RowPlace& place, const std::vector<const HitItem*>& items) {
  const auto* list = std::get_if<kinds::RadioList>(&place.row.kind);
  if (list == nullptr) return;
  const auto& labels = frame.layout.row_labels[place.index];
  for (std::size_t i = 0; i < list->options.size() && i < labels.size(); ++i) {
    const std::string_view option = list->options[i];
    const std::size_t tab = option.find('\t');
    if (tab == std::string_view::npos) continue;
    // For "German\tDeutsch" the tab is at 6, so the detail starts at 7 and reads "Deutsch".
    const std::string_view detail = option.substr(tab + 1);
    const HitItem* item = find_item(items, settings_layout::HitKind::OptionHit, i);
    if (detail.empty() || item == nullptr) continue;
    const TextRun& label = labels[i];
    // The width is measured from the label as laid out, so the detail follows the label's real
    // end.
    const float label_end = label.x + settings_layout::text_width(frame.fonts, label.text, label.size, label.weight);
    // The option's hit box gives the vertical centre, because the row's rectangle spans all its
    // options.
    const float middle = item->rect.y + item->rect.height / 2;
    if (settings_layout::has_mongolian_letters(detail)) {
      const float size = frame.s(14);
      const float width = size + frame.s(4);
      // Along a vertical line the text's measured width becomes the box's height. It is capped at
      // 58, so a measured 70 gives a box 58 high at scale 1.
      const float length =
          std::min(std::ceil(settings_layout::text_width(frame.fonts, detail, size, 0)), frame.s(58));
      const float x = frame.rtl() ? label.x - frame.s(8) - width : label_end + frame.s(8);
      const Rect box{x, settings_layout::nearest(middle - length / 2), width, length};
      report_paint_call("draw_vertical_text", box, false, detail, size, text(frame.colours));
      draw_vertical_text(frame.target, frame.fonts, box, detail, size, text(frame.colours));
      continue;
    }
    const float size = frame.s(13.5F);
    const float width = settings_layout::text_width(frame.fonts, detail, size, 0);
    // Right to left, the detail goes on the other side of the label, so its own width is
    // subtracted to leave the same gap of 8.
    const float x = frame.rtl() ? label.x - frame.s(8) - width : label_end + frame.s(8);
    draw_text_at(frame, detail, x, centred_baseline(frame.fonts, detail, size, 0, middle), size,
                 secondary_text(frame.colours), 0);
  }
}

void paint_tip_icon(const FrameInputs& frame, const RowPlace& place) {
  // An entry may be absent for a row without a tip, and the list may be shorter than the rows.
  const auto& tips = frame.layout.tip_icons;
  if (place.index >= tips.size() || !tips[place.index]) return;
  report_paint_call("draw_shape", *tips[place.index], false, {}, 0.0F, secondary_text(frame.colours));
  draw_shape(frame.target, *tips[place.index], secondary_text(frame.colours), frame.scale);
}

void chevron(const FrameInputs& frame, float cx, float cy, bool vertical) {
  // The record carries the chevron's centre as a box without size.
  report_paint_call("draw_chevron", {cx, cy, 0.0F, 0.0F}, vertical);
  draw_chevron(frame.target, cx, cy, vertical, frame.rtl(), secondary_text(frame.colours), frame.scale);
}

// An expander's chevron stands at the row's start and turns down when expanded. A feedback row's
// stands at the end and points in the reading direction.
void paint_chevrons(const FrameInputs& frame, const RowPlace& place) {
  const Rect& r = place.rect;
  if (const auto* expander = std::get_if<kinds::Expander>(&place.row.kind)) {
    const auto& labels = frame.layout.row_labels[place.index];
    const float cy = ink_middle(frame.fonts, labels, true).value_or(place.middle());
    chevron(frame, frame.rtl() ? r.right() - frame.s(5) : r.x + frame.s(5), cy, expander->expanded);
  } else if (settings_model::kind_id(place.row.kind) == RowKindId::Feedback) {
    chevron(frame, frame.rtl() ? r.x + frame.s(4) : r.right() - frame.s(4), place.middle(), false);
  }
}

// A one-pixel line across [left, right) that runs on to the card's end edge.
void separator_line(const FrameInputs& frame, const Rect* card, float left, float right, float y) {
  // Without a card the line keeps the bounds it was given.
  if (card != nullptr) {
    if (frame.rtl()) {
      left = card->x;
    } else {
      right = card->right();
    }
  }
  fill_box(frame.target, {left, y, right - left, 1.0F}, divider(frame.colours));
}

// A negative group number marks a row outside any card. The pointer refers to the layout's own
// list, so it is valid as long as that list is unchanged.
const Rect* card_of(const FrameInputs& frame, std::size_t row) {
  const auto& groups = frame.layout.row_groups;
  if (row >= groups.size() || groups[row] < 0) return nullptr;
  const auto group = static_cast<std::size_t>(groups[row]);
  return group < frame.layout.group_rects.size() ? &frame.layout.group_rects[group] : nullptr;
}

void paint_separators(const FrameInputs& frame, const PageInputs& page, const RowPlace& place,
                      const std::vector<const HitItem*>& items) {
  const Rect* card = card_of(frame, place.index);
  const Rect& r = place.rect;
  const auto& groups = frame.layout.row_groups;
  const std::size_t next = place.index + 1;
  // A line needs a following row in the same card, so the last row of a card gets none along the
  // card's rounded edge.
  const bool next_in_card = card != nullptr && next < page.rows.size() && next < groups.size() &&
                            groups[next] == groups[place.index];
  const bool sign_in_field = place.row.id == "ux.txt.login_code" || place.row.id == "ux.txt.login_phone";
  // The line lies in the last pixel of the row, counted with its extra height, so that it falls
  // under a notice or text block and not through it.
  if (next_in_card && !sign_in_field) separator_line(frame, card, r.x, r.right(), place.bottom() - 1.0F);
  if (settings_model::kind_id(place.row.kind) != RowKindId::RadioList) return;
  for (const HitItem* item : items) {
    // The first option has no line above it, so a list of three options gets two inner lines.
    if (item->kind != settings_layout::HitKind::OptionHit || item->sub == 0) continue;
    separator_line(frame, card, item->rect.x, item->rect.right(), item->rect.y - 1.0F);
  }
}

// For kinds not listed, the row has a body if the layout measured a text block for it. This
// matches paint_row_kind_body, which draws such a block for any kind.
bool has_kind_body(const FrameInputs& frame, const RowPlace& place) {
  switch (settings_model::kind_id(place.row.kind)) {
    case RowKindId::KeyCaps:
    case RowKindId::ToggleKeys:
    case RowKindId::Notice:
    case RowKindId::TagList:
    case RowKindId::Progress:
    case RowKindId::TextBlock:
      return true;
    default:
      return place.index < frame.layout.row_blocks.size() && frame.layout.row_blocks[place.index].has_value();
  }
}

void paint_kind_body(const FrameInputs& frame, const PageInputs& page, const RowPlace& place) {
  // The keyboard has its own painter, which needs the key rows and not the row's value, so it
  // leaves before the general path.
  if (const auto* keyboard = std::get_if<kinds::KeyboardPreview>(&place.row.kind)) {
    report_paint_call("paint_keyboard_preview", place.rect);
    paint_keyboard_preview(frame.target, frame.fonts, keyboard->key_rows, place.rect, frame.scale, frame.colours);
    return;
  }
  if (!has_kind_body(frame, place)) return;
  report_paint_call("paint_row_kind_body", place.rect);
  paint_row_kind_body(frame.target, frame.fonts, place.row, place.index, page.value(place.index), frame.layout,
                      frame.scale, frame.colours);
}

// These are the backgrounds for the row's options, so they have to be down before paint_row_items
// draws on them.
void paint_option_panels(const FrameInputs& frame, const RowPlace& place, const std::vector<const Rect*>& panels) {
  const bool tabs = settings_model::kind_id(place.row.kind) == RowKindId::Tabs;
  for (const Rect* panel : panels) {
    fill_rounded_rect(frame.target, *panel, frame.s(tabs ? 9.0F : 7.0F), field(frame.colours));
  }
}

// The order is the stacking order: panels and bodies come before the interactive items, which are
// painted last and so remain on top.
void paint_row(const FrameInputs& frame, const PageInputs& page, const RowPlace& place,
               const std::vector<const HitItem*>& items, const std::vector<const Rect*>& panels) {
  paint_row_icon(frame, place);
  paint_grip(frame, place);
  if (settings_model::kind_id(place.row.kind) == RowKindId::CandidatePreview) {
    // The panel and the miniature window together, before the separator at the panel's foot.
    report_paint_call("paint_candidate_preview_row", place.rect);
    paint_candidate_preview_row(frame.target, frame.fonts, page.rows, page.values, place.index, frame.layout,
                                frame.scale, frame.colours);
  }
  paint_labels(frame, place);
  paint_radio_details(frame, place, items);
  paint_tip_icon(frame, place);
  paint_chevrons(frame, place);
  paint_separators(frame, page, place, items);
  paint_kind_body(frame, page, place);
  paint_option_panels(frame, place, panels);
  paint_row_items(frame, page, place.index, items);
}

// Both comparisons are strict, so a rectangle that merely touches the band is left out: for a band
// from 100 to 500, one ending at 100 does not count.
bool crosses_band(const Rect& rect, float top, float bottom) { return rect.bottom() > top && rect.y < bottom; }

}  // namespace

void paint_page_rows(const FrameInputs& frame, const PageInputs& page) {
  const settings_layout::PageLayout& layout = frame.layout;
  if (layout.banner_rect) {
    report_paint_call("paint_sync_banner", *layout.banner_rect);
    paint_sync_banner(frame.target, *layout.banner_rect, frame.scale, frame.colours);
  }
  const float band_top = layout.body_rect.y;
  const float band_bottom = layout.body_rect.bottom();
  // All cards come before the first row; painted later, they would cover the row contents.
  for (const Rect& card_rect : layout.group_rects) {
    if (crosses_band(card_rect, band_top, band_bottom)) {
      fill_rounded_rect(frame.target, card_rect, frame.s(10), card(frame.colours));
    }
  }
  // Every per-row list has one entry per laid-out row; rows the layout does not cover are left out.
  const std::size_t rows = std::min({page.rows.size(), layout.row_rects.size(), layout.row_labels.size()});
  // One pass sorts the items into a list per row, keeping their layout order, so that no row has
  // to search them all. The lists point into the layout and must not outlive it.
  std::vector<std::vector<const HitItem*>> items(rows);
  for (const HitItem& item : layout.items) {
    // Items naming a row beyond the painted count are dropped, since they have no list to go into.
    if (item.row < rows) items[item.row].push_back(&item);
  }
  std::vector<std::vector<const Rect*>> panels(rows);
  for (const settings_layout::RowPanel& panel : layout.panels) {
    if (panel.row < rows) panels[panel.row].push_back(&panel.rect);
  }
  for (std::size_t i = 0; i < rows; ++i) {
    const PageRow& row = page.rows[i];
    const RowPlace place{i, row, layout.row_rects[i], extra_height(frame, row, i)};
    // The negated form also skips rows whose position is NaN.
    if (!(place.bottom() > band_top) || !(place.rect.y < band_bottom)) continue;
    if (is_custom_row(row.id)) {
      report_paint_call("paint_custom_row", place.rect, false, row.id);
      paint_custom_row(frame.target, frame.fonts, row, i, layout, frame.scale, frame.colours);
    }
    // The title action row is not painted as an ordinary row. The test comes after the custom
    // painting, which it therefore does not suppress.
    if (layout.title_action_row == i) continue;
    paint_row(frame, page, place, items[i], panels[i]);
  }
}

}  // namespace tavn::settings_paint
