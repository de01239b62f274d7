// SPDX-License-Identifier: Apache-2.0
// Rendering the emoji window: the painter's picture and layout kept for painting and hit tests,
// the window placed by the caret once per opening, the search box laid into its painted place.
#include <algorithm>
#include <cmath>
#include <utility>

#include "emoji/emoji_keyword.h"
#include "gfx/emoji_panel.h"
#include "gfx/emoji_tab_strip.h"
#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_brushes.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_painting.h"
#include "text_catalog/ui_strings.h"
#include "ui/emoji_window_steps.h"
#include "ui/panel_window.h"
#include "ui/ui_snapshots.h"
#include "ui/work_area.h"

namespace tavn {
namespace {

inline constexpr std::string_view kTitleKey = "item.key.emoji";
inline constexpr std::string_view kSearchEmptyKey = "emoji.search_empty";
inline constexpr std::string_view kRecentEmptyKey = "emoji.recent_empty";
float emoji_size_of(const EmojiView& view, bool searching) {
  if (searching) return 22.0F;
  switch (view.tab.kind) {
    case EmojiTabKind::Recent: return 20.0F;
    case EmojiTabKind::Group: return 22.0F;
    case EmojiTabKind::Symbols: return 18.0F;
    case EmojiTabKind::Kaomoji: break;
  }
  return 13.0F;
}

struct RenderContext {
  CaretPlacement caret;
  Language language = Language::Zh;
  UiTables tables;
};

RenderContext read_context(EmojiWindowState& state) {
  RenderContext context;
  std::shared_ptr<const Settings> settings = std::make_shared<const Settings>();
  if (state.ui) {
    context.caret = candidate_window_state_query(*state.ui).caret;
    context.language = state.ui->current_language.load();
    settings = ui_settings_snapshot(*state.ui);
  } else {
    context.caret = CandidateWindowView{}.caret;
  }
  context.tables = ui_string_tables(settings->ui_language);
  state.palette = panel_colors(*settings);
  return context;
}

void renew_brush(EmojiWindowState& state) {
  if (state.search_box_brush != 0) (void)delete_brush(state.search_box_brush);
  state.search_box_brush = create_solid_brush(colour_ref(tool_color(state.palette, kSearchBoxColour)));
}

EmojiPanelView panel_view(EmojiWindowState& state, const EmojiView& view, const UiTables& tables) {
  const EmojiCatalog& catalog = state.services.emoji.catalog_in_use();
  const bool searching = !normalize_keyword(view.query).empty();
  EmojiPanelView out;
  out.hovered_cell = state.hovered_cell;
  out.title = localized_text(tables, kTitleKey);
  EmojiTabStrip strip = emoji_tab_strip(view);
  out.tabs = std::move(strip.labels);
  out.selected_tab = strip.selected;
  out.cells = view.items;
  out.empty_text = localized_text(tables, searching ? kSearchEmptyKey : kRecentEmptyKey);
  out.colors = state.palette;
  out.columns = emoji_grid_columns(view, catalog);
  out.selected = view.selected;
  out.emoji_size = emoji_size_of(view, searching);
  out.scroll = state.scroll;
  out.tab_scroll = state.tab_scroll;
  out.dpi = state.dpi;
  out.show_tabs = !searching;
  out.search_focused = state.search_focused;
  out.reveal_selected = std::exchange(state.reveal_selected, false);
  out.rtl = tables.table != nullptr && tables.table->rtl;
  out.hovered_button = state.hovered_button;
  return out;
}

// The painter's pixels, red-green-blue-alpha, as the window copies them: blue-green-red-alpha.
void keep_picture(EmojiWindowState& state, const Pixmap& pixmap, const ToolPanelLayout& layout) {
  state.pixmap.resize(std::size_t{pixmap.width()} * pixmap.height() * 4);
  std::size_t at = 0;
  for (std::uint32_t y = 0; y < pixmap.height(); ++y) {
    for (std::uint32_t x = 0; x < pixmap.width(); ++x) {
      const Rgba8 p = pixmap.pixel(x, y);
      state.pixmap[at++] = p.b;
      state.pixmap[at++] = p.g;
      state.pixmap[at++] = p.r;
      state.pixmap[at++] = p.a;
    }
  }
  state.pixmap_width = pixmap.width();
  state.pixmap_height = pixmap.height();
  state.tab_rects = layout.tab_rects;
  state.item_rects = layout.item_rects;
  state.hits = layout.hits;
  state.search_rect = layout.search_rect;
  state.header_rect = layout.header_rect;
  state.scroll = layout.scroll;
  state.tab_scroll = layout.tab_scroll;
  state.max_scroll = layout.max_scroll;
  state.tab_max_scroll = layout.tab_max_scroll;
}

// Below the caret, above it when the work area's bottom is too near, always inside the work area.
void place_by_caret(EmojiWindowState& state, const CaretPlacement& caret) {
  state.positioned = true;
  const WindowRect area = work_area_near(WindowPoint{caret.x, caret.y});
  const auto width = static_cast<std::int32_t>(state.pixmap_width);
  const auto height = static_cast<std::int32_t>(state.pixmap_height);
  const std::int32_t x = std::clamp(caret.x, area.left, std::max(area.left, area.right - width));
  std::int32_t y = caret.y + caret.h + static_cast<std::int32_t>(4 * state.dpi / 96);
  if (y + height > area.bottom) y = caret.y - height;
  y = std::clamp(y, area.top, std::max(area.top, area.bottom - height));
  (void)set_window_pos(state.window, ZPlace::Topmost, x, y, width, height, kSwpNoActivate);
  rounded_window_region(state, x, y, width, height);
}

void place_search_box(EmojiWindowState& state) {
  if (!state.search_rect) return;
  const PanelRect& r = *state.search_rect;
  const float s = static_cast<float>(state.dpi) / 96.0F;
  const float inset = panel_px(10.0F, s);
  const float height = std::max(1.0F, r.height - panel_px(8.0F, s));
  const auto left = static_cast<std::int32_t>(r.x + inset);
  const auto width = static_cast<std::int32_t>(r.width - 2.0F * inset);
  const auto top = static_cast<std::int32_t>(r.y + (r.height - height) / 2.0F);
  (void)set_window_pos(state.search_box, ZPlace::Keep, left, top, width, static_cast<std::int32_t>(height),
                       kSwpNoZOrder | kSwpNoActivate);
}

}  // namespace

void render_emoji_window(EmojiWindowState& state) {
  ++state.render_count;
  state.pressed_cell.reset();
  const RenderContext context = read_context(state);
  renew_brush(state);
  state.dpi = context.caret.dpi < 97 ? 96 : context.caret.dpi;
  apply_native_edit_font(state.fonts, state.search_box, context.language, state.dpi);

  if (state.panel.emoji && state.font_store) {
    const EmojiPanelView view = panel_view(state, *state.panel.emoji, context.tables);
    const auto painted = paint_emoji_panel(view, *state.font_store, state.services.emoji.catalog_in_use().emoji_set);
    if (painted) {
      keep_picture(state, painted->first, painted->second);
      if (!state.positioned) place_by_caret(state, context.caret);
      place_search_box(state);
    }
  }

  const std::string title = localized_text(context.tables, kTitleKey);
  (void)send_message(state.window, kWmSetText, 0, reinterpret_cast<std::intptr_t>(title.c_str()));
  (void)invalidate_rect(state.search_box, std::nullopt, true);
  (void)invalidate_rect(state.window, std::nullopt, false);
}

}  // namespace tavn
