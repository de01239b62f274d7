// SPDX-License-Identifier: Apache-2.0
// The tool panels show what the user copied and saved (any text: clipboard entries, phrases and
// their shortcuts, another computer's name) and the emoji panel's cells and tabs come from the
// catalog, the recents file and the search: any bytes as row texts, badges, sources, time labels
// and emoji labels, at any scroll, selection and DPI, paint within the picture or give none.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "emoji/catalog_emoji_set.h"
#include "gfx/emoji_panel.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel.h"
#include "log/log_sink.h"
#include "support/fuzz_input.h"

namespace {

tavn::FontStore& fonts() {
  static tavn::NullLogSink log;
  // The system folder is the same folder: no system font lookup, which keeps the run to what it reads.
  static tavn::FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

const tavn::CatalogEmojiSet& catalog() {
  static const tavn::CatalogEmojiSet set = [] {
    tavn::CatalogEmojiSet s;
    for (const char* emoji : {"😀", "👍", "❤️", "🇨🇳", "👨‍👩‍👧"}) s.insert(emoji);
    return s;
  }();
  return set;
}

// The text split at 0x1F into fields.
std::vector<std::string> fields_of(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at = text.find('\x1F'); at != std::string_view::npos; at = text.find('\x1F', start)) {
    fields.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  fields.emplace_back(text.substr(start));
  return fields;
}

bool inside(const tavn::PanelRect& rect, const tavn::Pixmap& picture) {
  if (rect.width <= 0.0F) return true;
  return rect.x >= -0.5F && rect.y >= -0.5F && rect.x + rect.width <= static_cast<float>(picture.width()) + 0.5F &&
         rect.y + rect.height <= static_cast<float>(picture.height()) + 0.5F;
}

void check(const tavn::Pixmap& picture, const tavn::ToolPanelLayout& layout) {
  if (picture.width() != layout.width || picture.height() != layout.height) __builtin_trap();
  for (const tavn::PanelRect& rect : layout.item_rects) {
    if (!inside(rect, picture)) __builtin_trap();
  }
  for (const tavn::PanelHit& hit : layout.hits) {
    if (!inside(hit.rect, picture)) __builtin_trap();
  }
  if (!(layout.scroll >= 0.0F && layout.scroll <= layout.max_scroll)) __builtin_trap();
}

}  // namespace

// Byte 0: the DPI over 2; byte 1: flags (emoji panel 1, dark 2, rtl 4, two-line rows 8, reveal 16,
// tabs 32, search focused 64, pinned rows 128); byte 2: the scroll; byte 3: the selection; byte 4:
// the columns or the hovered button; the rest: fields split at 0x1F. The tool panel takes them
// four a row (text, badge, source, time label); the emoji panel the first as its tabs' and cells'
// source, each field a cell and every third a tab.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  if (size < 5) return 0;
  const std::uint32_t dpi = std::uint32_t{data[0]} * 2;
  const std::uint8_t flags = data[1];
  const bool dark = (flags & 2) != 0;
  const ToolWindowColors colors = tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
  const std::vector<std::string> fields = fields_of(fuzz::as_text(data + 5, size - 5));

  if ((flags & 1) != 0) {
    EmojiPanelView view;
    view.colors = colors;
    view.dpi = dpi;
    view.rtl = (flags & 4) != 0;
    view.reveal_selected = (flags & 16) != 0;
    view.show_tabs = (flags & 32) != 0;
    view.search_focused = (flags & 64) != 0;
    view.scroll = fuzz::scroll_byte(data[2], 8.0F);
    view.tab_scroll = fuzz::scroll_byte(static_cast<std::uint8_t>(data[2] ^ 0x5A), 8.0F);
    view.selected = data[3];
    view.columns = data[4] % 12;
    view.title = "Emoji";
    view.search_hint = fields.front();
    for (std::size_t i = 0; i < fields.size(); ++i) {
      view.cells.push_back(fields[i]);
      if (i % 3 == 0) view.tabs.push_back(fields[i]);
    }
    if (const auto painted = paint_emoji_panel(view, fonts(), catalog())) check(painted->first, painted->second);
    return 0;
  }

  ToolPanelView view;
  view.title = "Panel";
  view.colors = colors;
  view.dpi = dpi;
  view.rtl = (flags & 4) != 0;
  view.two_line_rows = (flags & 8) != 0;
  view.reveal_selected = (flags & 16) != 0;
  view.scroll = fuzz::scroll_byte(data[2], 8.0F);
  view.selected = data[3];
  view.hovered_button = data[4] % 7;
  view.header_buttons = {1, 2};
  // The footer's labels are the catalog's own words, not outside input.
  if (view.two_line_rows) view.footer_buttons = {{4, "Cancel"}, {5, "Clear"}};
  for (std::size_t i = 0; i + 1 < fields.size() || i == 0; i += 4) {
    ToolPanelRow row;
    row.text = fields[i];
    if (i + 1 < fields.size()) row.badge = fields[i + 1];
    if (i + 2 < fields.size()) row.source = fields[i + 2];
    if (i + 3 < fields.size()) row.time_label = fields[i + 3];
    row.pinned = (flags & 128) != 0;
    row.actions = {RowActionKind::Pin, RowActionKind::Edit, RowActionKind::Delete};
    view.rows.push_back(std::move(row));
  }
  if (const auto painted = paint_tool_panel(view, fonts())) check(painted->first, painted->second);
  return 0;
}
