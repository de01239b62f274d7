// SPDX-License-Identifier: Apache-2.0
// A single choice as a vertical list, one full-width line per option. An option may carry a
// second text after a TAB (a language's native name), which the painter draws and which makes
// the line taller when it stands vertically.
#include <algorithm>
#include <cmath>

#include "gfx/text_shaping.h"
#include "layout/dip.h"
#include "layout/row_layout_parts.h"
#include "layout/text_fitting.h"
#include "layout/text_run_placement.h"

namespace tavn::settings_layout {
namespace {

struct RadioOption {
  std::string_view name;
  std::string_view second;
};

RadioOption split_option(std::string_view option) {
  const std::size_t tab = option.find('\t');
  if (tab == std::string_view::npos) return {option, {}};
  return {option.substr(0, tab), option.substr(tab + 1)};
}

// The room the second text takes on the line, 0 without one.
float second_text_height(FontStore& fonts, std::string_view second, float scale) {
  if (second.empty()) return 0.0F;
  if (!has_mongolian_letters(second)) return px(18, scale);
  const float length = std::min(std::ceil(text_advance(fonts, second, px(14, scale), 0)), px(58, scale));
  return std::max(length + px(6, scale), px(15.5F, scale));
}

}  // namespace

float layout_radio_list(PageLayout& layout, const settings_model::row_kind::RadioList& list, const RowFrame& frame,
                        FontStore& fonts) {
  const float scale = frame.scale;
  const float name_width = frame.inner_width - px(16, scale) - px(12, scale);
  RowEntries entries;
  float top = frame.y;
  for (std::size_t i = 0; i < list.options.size(); ++i) {
    const RadioOption option = split_option(list.options[i]);
    const float inset = px(option.second.empty() ? 13.0F : 11.0F, scale);
    const float height = std::max(px(16, scale), second_text_height(fonts, option.second, scale)) + 2.0F * inset;
    TextLines name{TextRun{ellipsize_text(fonts, option.name, name_width, px(13, scale), 0), frame.inner_x, 0.0F,
                           px(13, scale), 0, 0}};
    ink_centre_lines(fonts, name, top + height / 2.0F);
    entries.labels.push_back(std::move(name.front()));
    layout.items.push_back(
        HitItem{HitKind::OptionHit, frame.index, i, Rect{frame.inner_x, top, frame.inner_width, height}});
    top += height;
  }
  entries.rect = Rect{frame.inner_x, frame.y, frame.inner_width, top - frame.y};
  append_row_entries(layout, std::move(entries));
  return top;
}

}  // namespace tavn::settings_layout
