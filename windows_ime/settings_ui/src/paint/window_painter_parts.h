// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the steps of the window painter share: the frame being painted, the current page's rows
// and values, and the text drawing every step does. Internal to the painter's files.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/dip.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"

namespace tavn::settings_paint {

struct FrameInputs {
  Pixmap& target;
  FontStore& fonts;
  const settings_layout::PageLayout& layout;
  float scale;
  const ToolWindowColors& colours;

  // A design length in whole device pixels.
  float s(float dip) const { return settings_layout::px(dip, scale); }
  bool rtl() const { return layout.rtl; }
};

struct PageInputs {
  std::span<const settings_model::PageRow> rows;
  std::span<const settings_model::RowValue> values;

  // Null for a row past the values.
  const settings_model::RowValue* value(std::size_t row) const { return row < values.size() ? &values[row] : nullptr; }
};

// One line at a baseline, its base direction taken from the text itself.
void draw_text_at(const FrameInputs& frame, std::string_view text, float x, float baseline, float size,
                  const Color& colour, std::uint8_t weight);
void draw_run(const FrameInputs& frame, const settings_layout::TextRun& run, const Color& colour);
// The baseline that centres the text's ink (or its fallback) on y.
float centred_baseline(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float y);
// The middle of the ink of the runs together (of the runs that are not muted when asked); none
// without a run.
std::optional<float> ink_middle(FontStore& fonts, const settings_layout::TextLines& runs, bool unmuted_only);

// Steps 1 to 5: the clear, the navigation column with its band, the header and the entries.
void paint_navigation(const FrameInputs& frame, std::span<const settings_model::SettingsPage> pages,
                      std::size_t current_page);
// The banner, the cards and the rows of the page with their items.
void paint_page_rows(const FrameInputs& frame, const PageInputs& page);
// The interactive items of one row, by hit kind and the row's kind and value.
void paint_row_items(const FrameInputs& frame, const PageInputs& page, std::size_t row,
                     std::span<const settings_layout::HitItem* const> items);
// The status dot and label of the row on the page's title line.
void paint_title_line_status(const FrameInputs& frame, const PageInputs& page);

}  // namespace tavn::settings_paint
