// SPDX-License-Identifier: Apache-2.0
#pragma once
// The floating status bar's pictures for review: nine fixed states, every backdrop in light and
// dark mode, a backdrop at 200 % with a pressed button, and the expand animation's compact,
// expanded and half-way frames in each mode; then the popups' pictures into the same folder. The
// painters are reached through seams so a test can make one of them give nothing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "gfx/font_store.h"
#include "samples/popup_samples.h"
#include "samples/sample_output.h"
#include "gfx/status_bar_cross_fade.h"
#include "gfx/status_bar_painter.h"

namespace tavn {

struct StatusBarSamplePainters {
  // input, store, collapsed, mirrored
  std::function<std::optional<StatusBarPaint>(const StatusBarInput&, FontStore&, bool, bool)> status_bar =
      paint_status_bar;
  // collapsed, expanded, progress, anchored right, dpi
  std::function<std::optional<StatusBarPaint>(const StatusBarPaint&, const StatusBarPaint&, float, bool,
                                              std::uint32_t)>
      cross_fade = cross_fade_status_bar;
  PopupSamplePainters popups;
};

// The status bar's 38 pictures and their lines, then the popups' lines. A state the painter
// refuses is skipped with a line saying so; a failed animation frame, a failed popup or a file
// that cannot be written ends the run with its text (pictures written before it stay).
SampleReport render_statusbar_samples(const std::filesystem::path& folder, FontStore& store,
                                      const StatusBarSamplePainters& painters = {});

}  // namespace tavn
