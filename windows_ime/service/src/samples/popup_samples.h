// SPDX-License-Identifier: Apache-2.0
#pragma once
// The popups' pictures for review: the tooltip and a wrapped multi-script tooltip, the selection
// menu left to right and right to left, the emoji window's frame with its search box ring, and the
// HUD's language pills, each in light then dark mode. Every painter is reached through a seam so a
// test can make one of them give nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/hud_painter.h"
#include "gfx/pixmap.h"
#include "samples/sample_output.h"
#include "gfx/selection_menu.h"
#include "gfx/theme_palette.h"
#include "gfx/tooltip_painter.h"

namespace tavn {

// Each defaults to the real painter: chrome to paint_panel_chrome, hud to paint_hud with the zh
// interface texts.
struct PopupSamplePainters {
  std::function<std::optional<TooltipPaint>(std::string_view, const ToolWindowColors&, std::uint32_t, FontStore&)>
      tooltip = paint_tooltip;
  std::function<std::optional<Pixmap>(const MenuLayout&, const MenuPaintState&, FontStore&)> menu = paint_menu_rows;
  // width, height, radius, fill, outline, dark, dpi → the frame picture and its margin
  std::function<std::optional<std::pair<Pixmap, float>>(float, float, float, const Color&, const Color&, bool,
                                                        std::uint32_t)>
      chrome;
  // The transparent picture the emoji frame is composed on, W × H.
  std::function<std::optional<Pixmap>(std::uint32_t, std::uint32_t)> canvas = Pixmap::create;
  std::function<HudFrame(const HudView&, FontStore&)> hud;
  PopupSamplePainters();
};

// Writes the picture into the folder and adds its line "✓ <name padded to 34> W×H  <description>"
// to the lines; the write's failure text otherwise.
Result<void> write_popup_sample(const std::filesystem::path& folder, std::vector<std::string>& lines,
                                std::string_view file_name, const Pixmap& picture, std::string_view description);

// The 18 pictures, light then dark, and their lines; the first failure ends the run and its text
// is the answer (pictures written before it stay).
SampleReport render_popup_samples(const std::filesystem::path& folder, FontStore& store,
                                  const PopupSamplePainters& painters = {});

}  // namespace tavn
