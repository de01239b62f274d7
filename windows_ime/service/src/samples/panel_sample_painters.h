// SPDX-License-Identifier: Apache-2.0
#pragma once
// The painters the panel samples call, one member per call, each the real painter unless a test
// puts in one that gives nothing, so that every failure of a run can be brought about.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "emoji/catalog_emoji_set.h"
#include "gfx/emoji_panel.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_panel.h"
#include "gfx/tool_panel_layout.h"
#include "gfx/translation_shell/translation_shell.h"

namespace tavn {

struct PanelSamplePainters {
  std::function<std::optional<std::pair<Pixmap, ToolPanelLayout>>(const EmojiPanelView&, FontStore&,
                                                                  const CatalogEmojiSet&)>
      emoji_panel = paint_emoji_panel;
  std::function<std::optional<std::pair<Pixmap, float>>(float, float, float, const Color&, const Color&, bool,
                                                        std::uint32_t)>
      panel_chrome = paint_panel_chrome;
  std::function<std::optional<std::pair<Pixmap, ToolPanelLayout>>(const ToolPanelView&, FontStore&)> tool_panel =
      [](const ToolPanelView& view, FontStore& store) { return paint_tool_panel(view, store); };
  std::function<std::optional<Pixmap>(const TranslationStrings&, const ShellSnapshot&, const ToolWindowColors&,
                                      FontStore&)>
      translation_shell = paint_translation_shell;
  // Every picture the samples compose onto: the emoji and translation images and the canvases.
  std::function<std::optional<Pixmap>(std::uint32_t, std::uint32_t)> picture = Pixmap::create;
};

}  // namespace tavn
