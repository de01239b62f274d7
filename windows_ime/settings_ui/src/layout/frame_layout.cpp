// SPDX-License-Identifier: Apache-2.0
// The frame around a page: caption buttons, the navigation column and the viewport; an open
// sheet's centred panel fitted to its content; the sign-in sheet's fixed card; the mirroring for
// right-to-left interface languages and the clamping of the scroll offset.
#include "layout/frame_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/backdrop_catalog.h"
#include "layout/dip.h"
#include "layout/page_body_layout.h"
#include "layout/page_body_parts.h"
#include "layout/row_layout.h"
#include "layout/text_fitting.h"

namespace tavn::settings_layout {
namespace {

// Minimize, maximize and close at the top right; the same in every layout.
std::array<Rect, 3> caption_buttons(float width, float scale) {
  const float w = px(46, scale);
  const float h = px(32, scale);
  return {Rect{width - 3 * w, 0, w, h}, Rect{width - 2 * w, 0, w, h}, Rect{width - w, 0, w, h}};
}

// The first entry's y: below the backdrop band when there is one, the band shrinking in a short
// window but never below its minimum.
float navigation_top(float height, std::size_t page_count, float entry_height, float scale, std::uint8_t backdrop) {
  if (backdrop == 0) return px(80, scale);
  const SidebarSpec& sidebar = backdrop_catalog().sidebar;
  const float lo = px(sidebar.min_band_height, scale);
  const float hi = std::max(px(sidebar.band_height, scale), lo);
  const float margin = px(kNavigationBottomMarginDip, scale);
  return std::clamp(std::floor(height - static_cast<float>(page_count) * entry_height - margin), lo, hi);
}

void lay_out_navigation(PageLayout& layout, std::span<const settings_model::SettingsPage> pages, float column_width,
                        float height, float scale, FontStore& fonts, std::uint8_t backdrop) {
  const float entry = px(38, scale);
  const float size = px(13.5F, scale);
  // The inset, the icon's inset, the icon and the gap before the label; the painter draws the
  // page icon there.
  const float label_x = px(8, scale) + px(18, scale) + px(10, scale) + px(12, scale);
  const float label_room = column_width - label_x - px(22, scale);
  const float top = navigation_top(height, pages.size(), entry, scale, backdrop);
  layout.nav_top = top;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const float entry_top = top + static_cast<float>(i) * entry;
    std::string label = ellipsize_text(fonts, pages[i].title, label_room, size, 0);
    const float baseline = ink_centred_baseline(fonts, label, size, 0, entry_top + 0.5F * entry);
    layout.frame_items.push_back({HitKind::NavHit, i, 0, {0, entry_top, column_width, entry}});
    layout.nav_labels.push_back({TextRun{std::move(label), label_x, baseline, size, 0, 0}});
  }
}

// A fresh sheet layout over the panel: no navigation, no band.
PageLayout sheet_pass(const settings_model::SettingsPage& sheet, const Rect& panel, float width, float scroll,
                      float scale, FontStore& fonts) {
  PageLayout layout;
  layout.body_rect = panel;
  layout.sheet_rect = panel;
  layout.caption_buttons = caption_buttons(width, scale);
  layout_page_content(layout, sheet, scroll, scale, fonts);
  return layout;
}

// A limit that is not a number leaves the other operand, and a panel is never empty.
float panel_length(float design, float window, float margin) {
  return std::fmax(std::fmin(design, window - margin), 1.0F);
}

float centred(float window, float length) { return nearest((window - length) * 0.5F); }

void mirror_rect(Rect& rect, float width) { rect.x = width - (rect.x + rect.width); }

void mirror_runs(TextLines& runs, float width, FontStore& fonts) {
  for (TextRun& run : runs) run.x = width - run.x - text_width(fonts, run.text, run.size, run.weight);
}

}  // namespace

PageLayout layout_frame(std::span<const settings_model::SettingsPage> pages, std::size_t current_page, float width,
                        float height, float scroll, float scale, FontStore& fonts, std::uint8_t backdrop, bool rtl) {
  PageLayout layout;
  layout.caption_buttons = caption_buttons(width, scale);
  const float caption_height = px(32, scale);
  const float column = std::isnan(width) ? px(224, scale) : std::min(px(224, scale), width);
  layout.nav_rect = {0, 0, column, height};
  layout.body_rect = {column, caption_height, std::fmax(width - column, 0.0F),
                      std::fmax(height - caption_height, 0.0F)};
  lay_out_navigation(layout, pages, column, height, scale, fonts, backdrop);
  layout.backdrop_band = backdrop;
  if (current_page < pages.size()) layout_page_content(layout, pages[current_page], scroll, scale, fonts);
  mirror_layout(layout, width, rtl, fonts);
  return layout;
}

PageLayout layout_sheet(const settings_model::SettingsPage& sheet, float width, float height, float scroll, float scale,
                        FontStore& fonts, bool rtl) {
  if (sheet.id == "login") return layout_login_sheet(sheet, width, height, scale, fonts, rtl);
  const float w = panel_length(px(600, scale), width, px(32, scale));
  const float u = panel_length(px(580, scale), height, px(68, scale));
  const float x = centred(width, w);
  const Rect first_panel{x, centred(height, u), w, u};
  float fitted = 0.0F;
  float most = 0.0F;
  {
    // The first pass only measures: how high the content is below the title, and how far it scrolls.
    const PageLayout first = sheet_pass(sheet, first_panel, width, 0.0F, scale, fonts);
    fitted = std::min(u, first.content_height + (first.body_rect.y - first_panel.y) + px(12, scale));
    most = max_scroll(first);
  }
  PageLayout layout =
      sheet_pass(sheet, {x, centred(height, fitted), w, fitted}, width, std::min(scroll, most), scale, fonts);
  mirror_layout(layout, width, rtl, fonts);
  return layout;
}

PageLayout layout_login_sheet(const settings_model::SettingsPage& sheet, float width, float height, float scale,
                              FontStore& fonts, bool rtl) {
  const float w = panel_length(px(380, scale), width, px(32, scale));
  const float u = panel_length(px(304, scale), height, px(68, scale));
  const float x = centred(width, w);
  const float y = centred(height, u);
  PageLayout layout;
  layout.body_rect = {x, y, w, u};
  layout.sheet_rect = layout.body_rect;
  layout.login_sheet = true;
  layout.caption_buttons = caption_buttons(width, scale);
  const float grow = px(2, scale);
  layout.group_rects.push_back({x - grow, y - grow, w + 2 * grow, u + 2 * grow});

  const float header = px(40, scale);
  const float inset = px(16, scale);
  const float title_size = px(14, scale);
  const float title_room = std::max(w - inset - px(10, scale) - px(24, scale) - px(8, scale), title_size);
  // The header holds one line; the close button takes the rest of it.
  const std::vector<std::string> title = wrap_words(fonts, sheet.title, title_room, title_size, 2);
  if (!title.empty()) {
    const float baseline = ink_centred_baseline(fonts, title.front(), title_size, 2, y + 0.5F * header);
    layout.texts.push_back({title.front(), x + inset, baseline, title_size, 0, 2});
  }

  float cursor = y + header;
  for (std::uint64_t i = 0; i < sheet.rows.size(); ++i) {
    const settings_model::PageRow& row = sheet.rows[i];
    if (row.id == "sheet.close") {
      const float side = px(24, scale);
      const Rect close{x + w - px(10, scale) - side, y + (header - side) * 0.5F, side, side};
      layout.close_row = i;
      layout.items.push_back({HitKind::ButtonHit, i, 0, close});
      append_own_row(layout, close);
      continue;
    }
    layout.row_groups.push_back(0);
    cursor = layout_row(layout, i, row, cursor, x, w, x + inset, w - 2 * inset, scale, fonts);
  }
  // The sign-in form always fits its card.
  layout.content_height = u;
  mirror_layout(layout, width, rtl, fonts);
  return layout;
}

void mirror_layout(PageLayout& layout, float width, bool rtl, FontStore& fonts) {
  layout.rtl = rtl;
  if (!rtl) return;
  if (layout.pinned_item) mirror_rect(layout.pinned_item->rect, width);
  if (layout.inner_scroll) {
    mirror_rect(layout.inner_scroll->side_panel, width);
    mirror_rect(layout.inner_scroll->viewport, width);
  }
  mirror_rect(layout.nav_rect, width);
  mirror_rect(layout.body_rect, width);
  if (layout.banner_rect) mirror_rect(*layout.banner_rect, width);
  for (Rect& rect : layout.group_rects) mirror_rect(rect, width);
  for (Rect& rect : layout.row_rects) mirror_rect(rect, width);
  for (HitItem& item : layout.frame_items) mirror_rect(item.rect, width);
  for (HitItem& item : layout.items) mirror_rect(item.rect, width);
  for (std::optional<Rect>& icon : layout.tip_icons) {
    if (icon) mirror_rect(*icon, width);
  }
  for (RowPanel& panel : layout.panels) mirror_rect(panel.rect, width);
  // Texts keep their right end where their left end was.
  for (TextLines& label : layout.nav_labels) mirror_runs(label, width, fonts);
  mirror_runs(layout.texts, width, fonts);
  for (TextLines& label : layout.row_labels) mirror_runs(label, width, fonts);
}

float max_scroll(const PageLayout& layout) { return std::max(layout.content_height - layout.body_rect.height, 0.0F); }

PageLayout layout_frame_clamped(std::span<const settings_model::SettingsPage> pages, std::size_t current_page,
                                float width, float height, float& scroll, float scale, FontStore& fonts,
                                std::uint8_t backdrop, bool rtl) {
  PageLayout layout = layout_frame(pages, current_page, width, height, scroll, scale, fonts, backdrop, rtl);
  if (const float most = max_scroll(layout); scroll > most) {
    scroll = most;
    layout = {};  // the first layout goes before the second is made
    layout = layout_frame(pages, current_page, width, height, scroll, scale, fonts, backdrop, rtl);
  }
  return layout;
}

PageLayout layout_sheet_clamped(const settings_model::SettingsPage& sheet, float width, float height, float& scroll,
                                float scale, FontStore& fonts, bool rtl) {
  PageLayout layout = layout_sheet(sheet, width, height, scroll, scale, fonts, rtl);
  scroll = std::min(max_scroll(layout), std::max(scroll, 0.0F));
  return layout;
}

}  // namespace tavn::settings_layout
