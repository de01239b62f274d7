// SPDX-License-Identifier: Apache-2.0
// Where the tool panel's parts go: the card and its shadow margin, each row measured and
// wrapped, the scroll, and the rectangles the window hit-tests.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "gfx/text_shaping.h"
#include "gfx/panel_drawing.h"
#include "gfx/tool_panel.h"
#include "gfx/word_wrap.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Turns a ToolPanelView into the numbers that painting and hit-testing share. lay_out_tool_panel
// fixes the card's size from the dpi, measures each row or takes it from the cache, derives the
// scroll from the row offsets, and only then places the rectangles, which depend on that scroll.
// The rectangles are worked out left to right in the picture's pixels, shadow margin included, and
// mirrored in one last step for a right-to-left interface. Row offsets and measures stay
// unmirrored and count from the list's top.
constexpr std::string_view kReturnMark = " \u23CE ";
constexpr std::string_view kEllipsis = "\u2026";

// ASCII only, so the trims can test single bytes: the bytes of a longer UTF-8 sequence are 0x80 or
// above and never match, and no character is cut in half.
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v'; }

std::string_view trim_end(std::string_view text) {
  while (!text.empty() && is_space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}
std::string_view trim(std::string_view text) {
  text = trim_end(text);
  while (!text.empty() && is_space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return text;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is not replaced again. An empty
  // `from` would match everywhere and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The footer button's width: its label counted in half and whole ems.
float footer_button_width(std::string_view label, float s) {
  float ems = 0.0F;
  // next_code_point also takes the character off rest, which ends the loop.
  for (std::string_view rest = label; !rest.empty();) ems += next_code_point(rest) < 0x80 ? 0.55F : 1.0F;
  // Five ASCII letters at scale 1 give 2.75 ems, 30.25 + 16, rounded up to 47. No font is
  // measured, so the width does not depend on the fonts.
  return std::ceil(ems * 11.0F * s + 16.0F * s);
}

MeasuredPanelRow measure_row(const ToolPanelRow& row, const ToolPanelView& view, FontStore& store, float s, float W) {
  const auto px = [s](float k) { return panel_px(k, s); };
  MeasuredPanelRow measured;
  const float P = px(8);
  measured.pin_area = row.pinned ? px(9) + px(6) : 0.0F;
  const auto n = static_cast<float>(row.actions.size());
  // n icons with n - 1 gaps: three actions take 2 × 6 + 3 × 16 = 60 before scaling. Without the
  // test for none, the gap term would be negative.
  measured.action_width = row.actions.empty() ? 0.0F : (n - 1.0F) * px(6) + n * px(16);
  if (!row.badge.empty()) measured.badge_width = std::ceil(text_advance(store, row.badge, 10.0F * s, 0) + px(10));
  const float badge_room = row.badge.empty() ? 0.0F : measured.badge_width + px(6);
  // A pinned row with three actions and no badge has 380 - 32 - 15 - 60 - 6 = 267 units left. The
  // floor of px(24) keeps the wrapping width positive beside a very wide badge.
  measured.text_width =
      std::max(W - 4.0F * P - measured.pin_area - measured.action_width - px(6) - badge_room, px(24));
  if (holds_traditional_mongolian(row.text)) {
    measured.block = tool_panel_text(store, row.text, 15.0F, 84.0F, s);
    measured.text_height = measured.block->widest;
  } else {
    measured.lines = wrap_panel_row_text(store, row.text, 12.5F * s, measured.text_width);
    // A text that wraps to nothing still takes the height of one line.
    measured.text_height = static_cast<float>(std::max<std::size_t>(measured.lines.size(), 1)) * px(16);
  }
  const float second_line = view.two_line_rows ? px(12) + px(2) : 0.0F;
  measured.height = std::max(measured.text_height + second_line, px(17)) + 2.0F * px(6);
  return measured;
}

PanelRect mirrored(const PanelRect& rect, float width) { return {width - rect.x - rect.width, rect.y, rect.width, rect.height}; }

void mirror_layout(ToolPanelLayout& layout) {
  // Mirrors about the whole picture. Its margins are equal, so the card stays put while its
  // contents change sides.
  const auto width = static_cast<float>(layout.width);
  for (PanelRect& rect : layout.item_rects) {
    // A rectangle without width marks a hidden row and is left as it is.
    if (rect.width > 0.0F) rect = mirrored(rect, width);
  }
  for (PanelRowAction& action : layout.row_actions) action.rect = mirrored(action.rect, width);
  for (PanelHit& hit : layout.hits) hit.rect = mirrored(hit.rect, width);
  if (layout.header_rect) layout.header_rect = mirrored(*layout.header_rect, width);
  if (layout.list_rect) layout.list_rect = mirrored(*layout.list_rect, width);
}

}  // namespace

std::vector<std::string> wrap_panel_row_text(FontStore& store, std::string_view text, float size, float width) {
  // "\r\n" goes first, so that it yields one mark and leaves no "\r" behind.
  std::string prepared = replace_all(replace_all(std::string(text), "\r\n", "\n"), "\n", kReturnMark);
  // A view into prepared, which must live until the wrapping is done. The mark itself is no space,
  // so "a\n" ends as "a ⏎".
  const std::string_view body = trim(prepared);

  // Candidates are measured without their trailing spaces, so a space at the end of a line never
  // counts against the width.
  std::vector<std::string> lines = wrap_words(
      body, width, [&](std::string_view candidate) { return text_advance(store, trim_end(candidate), size, 0); });
  // Done before counting, so that a blank line neither uses up one of the two places nor causes a
  // "…".
  std::erase_if(lines, [](const std::string& l) { return trim(l).empty(); });
  if (lines.size() >= 3) {
    lines.resize(2);
    lines[1] = std::string(trim_end(lines[1])) + std::string(kEllipsis);
  }
  // Comes last because the "…" added above can push the second line past the width.
  for (std::string& kept : lines) kept = fit_text_to_width(store, trim_end(kept), size, width);
  return lines;
}

namespace {

// The cache's row at that place when it was measured for the same row at the same scale and shape.
const MeasuredPanelRow* cached_row(const ToolPanelRowCache* cache, std::size_t i, const ToolPanelRow& row, float s,
                                   bool two_line_rows) {
  // The card width follows from the scale and needs no test of its own. The font store is not
  // compared, so a cache belongs with one store.
  if (cache == nullptr || cache->scale != s || cache->two_line_rows != two_line_rows || i >= cache->rows.size()) {
    return nullptr;
  }
  // Points into the cache and holds only until keep_rows changes it; the caller copies the row at
  // once.
  return cache->rows[i].first == row ? &cache->rows[i].second : nullptr;
}

void keep_rows(ToolPanelRowCache* cache, const ToolPanelView& view, const ToolPanelGeometry& geometry) {
  if (cache == nullptr) return;
  cache->scale = geometry.scale;
  cache->two_line_rows = view.two_line_rows;
  cache->rows.resize(view.rows.size());
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    // Copies a row's strings only when they changed; the measures below are written every time.
    if (!(cache->rows[i].first == view.rows[i])) cache->rows[i].first = view.rows[i];
    cache->rows[i].second = geometry.rows[i];
  }
}

}  // namespace

ToolPanelGeometry lay_out_tool_panel(const ToolPanelView& view, FontStore& store, ToolPanelRowCache* cache) {
  ToolPanelGeometry geometry;
  // Never below 1: 144 dpi gives 1.5, and 48 dpi gives 1 like 96. The margin below has its own
  // floor of 48 dpi, so it still shrinks there: 5 at 96 dpi, 3 at 48.
  const float s = static_cast<float>(std::max(view.dpi, 96U)) / 96.0F;
  const auto px = [s](float k) { return panel_px(k, s); };
  const float W = px(380);
  const float H = px(360);
  const float m = std::ceil(4.5F * static_cast<float>(std::max(view.dpi, 48U)) / 96.0F);
  const float header = px(40);
  const float B = px(24);
  const float P = px(8);
  const float footer = view.footer_buttons.empty() ? 0.0F : px(6) + px(20) + px(10);
  // Before scaling, 320 without a footer and 360 - 40 - 36 = 284 with one.
  const float V = H - header - footer;
  geometry.scale = s;
  geometry.margin = m;
  geometry.card_width = W;
  geometry.card_height = H;
  geometry.viewport_height = V;

  float offset = 0.0F;
  geometry.rows.reserve(view.rows.size());
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    const ToolPanelRow& row = view.rows[i];
    const MeasuredPanelRow* known = cached_row(cache, i, row, s, view.two_line_rows);
    geometry.rows.push_back(known != nullptr ? *known : measure_row(row, view, store, s, W));
    geometry.offsets.push_back(offset);
    offset += geometry.rows.back().height + px(2);
  }
  keep_rows(cache, view, geometry);
  // Summed anew because offset also counts a gap after the last row. Without a footer px(8) is
  // added, so the last row can scroll clear of the card's bottom edge.
  float content = 0.0F;
  for (const MeasuredPanelRow& row : geometry.rows) content += row.height;
  if (geometry.rows.size() > 1) content += static_cast<float>(geometry.rows.size() - 1) * px(2);
  if (view.footer_buttons.empty()) content += px(8);

  ToolPanelLayout& layout = geometry.layout;
  layout.max_scroll = std::max(content - V, 0.0F);
  float scroll = view.scroll;
  // Moves the scroll no further than needed: with a viewport of 284 and a row from 300 to 329,
  // scroll 0 becomes 45. The clamp below still applies.
  if (view.reveal_selected && view.selected < view.rows.size()) {
    const float top = geometry.offsets[view.selected];
    const float bottom = top + geometry.rows[view.selected].height;
    if (scroll > top) {
      scroll = top;
    } else if (bottom > scroll + V) {
      scroll = bottom - V;
    }
  }
  // A scroll that is not a number (a broken caller's) stands at the top.
  layout.scroll = std::isnan(scroll) ? 0.0F : std::clamp(scroll, 0.0F, layout.max_scroll);

  const float button_top = m + std::round((header - B) / 2.0F);
  float left = m + W - px(10) - B;
  layout.hits.push_back({static_cast<std::uint8_t>(PanelButtonKind::Close), {left, button_top, B, B}});
  // Placed from the last to the first, leftwards from the close button, so they read in display
  // order. The one beside the close button keeps a wider gap.
  for (std::size_t i = view.header_buttons.size(); i-- > 0;) {
    left -= (i + 1 == view.header_buttons.size() ? px(6) : px(2)) + B;
    layout.hits.push_back({view.header_buttons[i], {left, button_top, B, B}});
  }

  const float list_top = m + header;
  for (std::size_t i = 0; i < geometry.rows.size(); ++i) {
    const float top = list_top + geometry.offsets[i] - layout.scroll;
    const float bottom = top + geometry.rows[i].height;
    const float shown_top = std::max(top, list_top);
    const float shown_bottom = std::min(bottom, list_top + V);
    // Each row gets an entry, hidden or not, so an index into item_rects is also the row's index.
    layout.item_rects.push_back(shown_bottom > shown_top ? PanelRect{m + P, shown_top, W - 2.0F * P,
                                                                     shown_bottom - shown_top}
                                                         : kHiddenPanelRect);
  }

  if (view.selected < geometry.rows.size() && layout.item_rects[view.selected].width > 0.0F) {
    const MeasuredPanelRow& row = geometry.rows[view.selected];
    const ToolPanelRow& source = view.rows[view.selected];
    const float top = list_top + geometry.offsets[view.selected] - layout.scroll;
    const float icons_top = view.two_line_rows ? std::round(top + px(6)) : std::round(top + (row.height - px(16)) / 2.0F);
    const float inside = std::min(icons_top + px(16), list_top + V) - std::max(icons_top, list_top);
    // Icons can be hit only when their full height is inside the viewport; a partly scrolled one
    // gets no rectangle.
    if (inside >= px(16) && !source.actions.empty()) {
      float x = m + W - 2.0F * P - row.action_width;
      for (const RowActionKind action : source.actions) {
        layout.row_actions.push_back({view.selected, static_cast<std::uint8_t>(action), {x, icons_top, px(16), px(16)}});
        x += px(16) + px(6);
      }
    }
  }

  float right = m + W - px(12);
  // Also from last to first, so the last footer button stands at the card's right edge.
  for (std::size_t i = view.footer_buttons.size(); i-- > 0;) {
    const float w = footer_button_width(view.footer_buttons[i].label, s);
    right -= w;
    layout.hits.push_back({view.footer_buttons[i].kind, {right, m + H - px(10) - px(20), w, px(20)}});
    right -= px(8);
  }

  layout.header_rect = PanelRect{m, m, W, header};
  layout.list_rect = PanelRect{m, list_top, W, V};
  layout.width = static_cast<std::uint32_t>(std::max(W + 2.0F * m, 1.0F));
  layout.height = static_cast<std::uint32_t>(std::max(H + 2.0F * m, 1.0F));
  // Must follow the rectangles and layout.width, since the mirroring reads both.
  if (view.rtl) mirror_layout(layout);
  return geometry;
}

}  // namespace tavn
