// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the status bar's label and buttons go, and the texts they show.
#include <optional>
#include <string>
#include <vector>

#include "gfx/picture_size.h"
#include "gfx/status_bar_painter.h"

namespace tavn {

struct StatusBarMetrics {
  float s = 1.0F;  // display scale
  float height = 0.0F;
  float pad = 0.0F;
  float gap = 0.0F;
  float icon_width = 0.0F;
  float drag = 0.0F;
  float text_size = 0.0F;
};

StatusBarMetrics status_bar_metrics(std::uint32_t dpi);

struct StatusBarLabel {
  std::string text;
  Language chain;  // Latin, except for "中"
};
StatusBarLabel status_bar_label(const StatusBarInput& input);

// The caption a button shows now; empty for the buttons without one.
std::string status_caption(const StatusBarInput& input, StatusItemKind kind);

struct StatusBarLayout {
  StatusBarMetrics metrics;
  std::vector<StatusItem> items;
  float width = 0.0F;  // W
  float handle_left = 0.0F;
  float handle_right = 0.0F;
  PictureSize picture;
};

std::optional<StatusBarLayout> lay_out_status_bar(const StatusBarInput& input, FontStore& store, bool collapsed,
                                                  bool mirrored);

}  // namespace tavn
