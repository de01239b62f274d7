// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the emoji panel tests share: a store of Debian's fonts (its colour emoji face among them), a
// small catalog of their own, the paper skin's tool colours, and pixels read as opaque colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "emoji/catalog_emoji_set.h"
#include "font_fixture/font_fixture.h"
#include "gfx/emoji_panel.h"
#include "gfx/theme_palette.h"

namespace tavn::testdata {

inline constexpr std::string_view kGrinning = "\U0001F600";
inline constexpr std::string_view kHeart = "\u2764\uFE0F";
inline constexpr std::string_view kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
// In the catalog, but a private-use character no font draws.
inline constexpr std::string_view kGlyphless = "\uE000";

inline CatalogEmojiSet test_catalog() {
  CatalogEmojiSet catalog;
  for (std::string_view e : {kGrinning, kHeart, kFamily, kGlyphless}) catalog.insert(e);
  return catalog;
}

inline ToolWindowColors paper_colors(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
}

// n cells cycling through a few emoji of the catalog.
inline std::vector<std::string> emoji_cells(std::size_t n) {
  const std::string_view pool[] = {kGrinning, kHeart, kFamily};
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < n; ++i) cells.emplace_back(pool[i % 3]);
  return cells;
}

inline EmojiPanelView emoji_view(std::size_t cells = 40, bool dark = false) {
  EmojiPanelView view;
  view.title = "Emoji";
  view.tabs = {std::string(kGrinning), std::string(kHeart), "#", std::string(kFamily)};
  view.cells = emoji_cells(cells);
  view.empty_text = "Nothing found";
  view.colors = paper_colors(dark);
  view.columns = 10;
  view.emoji_size = 20.0F;
  return view;
}

inline Rgba8 opaque(Color c) { return {color_byte(c.r), color_byte(c.g), color_byte(c.b), 255}; }

// `over` laid at alpha a onto the opaque `under`.
inline Rgba8 blended(Color under, Color over, float a) {
  const auto mix = [a](float u, float o) { return u + (o - u) * a; };
  return opaque(Color{mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), 1.0F});
}

// The fonts are parsed once for the whole test program.
inline FontStore& debian_store() {
  static CapturedLog log;
  static FontStore store(build_installation_fonts_dir(), std::nullopt, log);
  return store;
}

inline std::uint32_t at(float v) { return static_cast<std::uint32_t>(v); }

}  // namespace tavn::testdata
