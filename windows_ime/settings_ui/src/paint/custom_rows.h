// SPDX-License-Identifier: Apache-2.0
#pragma once
// The rows whose body is drawn on its own: the sync banner, the account and offline avatars, the
// version logo, the file drop zone, notices, tags, progress, key rows, long-text blocks, the
// candidate-window preview and the button inside a text field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/path.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "language/language.h"
#include "layout/page_layout.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "render/candidate_painter.h"

namespace tavn::settings_paint {

using settings_layout::Rect;

// Three devices with chevrons from the monitor to the other two, centred in the banner.
void paint_sync_banner(Pixmap& target, const Rect& banner, float scale, const ToolWindowColors& palette);

// The banner's shapes in device pixels: the device bodies (filled), the monitor's chin, neck and
// foot (filled) and the outlines with the chevrons (stroked outline_width wide). One banner unit
// is min(scale, banner width / 280).
struct SyncBannerShapes {
  std::optional<Path> bodies;
  std::optional<Path> monitor_base;
  std::optional<Path> outlines;
  float unit = 1.0F;
  float outline_width = 1.0F;
};
SyncBannerShapes sync_banner_shapes(const Rect& banner, float scale);

// The rows painted by id: "account.summary", "offline.status", "about.version" and the drop zone
// "offline.tools". False for any other row.
bool paint_custom_row(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                       const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette);

// The drop target's look, at rest or while files are dragged over it.
struct DropTargetLook {
  float fill_alpha = 0.0F;
  float outline_alpha = 0.0F;
  float outline_width = 0.0F;
  friend bool operator==(const DropTargetLook&, const DropTargetLook&) = default;
};
DropTargetLook drop_target_look(bool dark, bool file_drag_over, float scale);

// The bodies of KeyCaps, ToggleKeys, Notice, TagList and Progress rows and the text block of any
// row that has one; value is the row's, or null.
void paint_row_kind_body(Pixmap& target, FontStore& fonts, const settings_model::PageRow& row, std::size_t row_index,
                         const settings_model::RowValue* value, const settings_layout::PageLayout& layout, float scale,
                         const ToolWindowColors& palette);

// What the candidate preview takes from the page's rows and the interface language.
struct CandidatePreviewSettings {
  std::uint8_t skin = 0;
  std::uint8_t theme_mode = 0;  // 0 follows the system, 1 light, 2 dark
  bool vertical = false;
  std::uint8_t font_size = 18;  // DIP
  std::uint8_t corner_radius = 8;
  std::uint8_t padding = 10;
  bool correction_mark = true;
  Language language = Language::Zh;
  friend bool operator==(const CandidatePreviewSettings&, const CandidatePreviewSettings&) = default;
};
CandidatePreviewSettings candidate_preview_settings(std::span<const settings_model::PageRow> rows,
                                                    std::span<const settings_model::RowValue> values,
                                                    std::size_t row_index, std::string_view ui_code);

// The nine sample candidates in their fixed order; the second carries the correction mark when
// asked.
std::vector<CandidateEntry> candidate_preview_samples(bool correction_mark);

// The miniature candidate window, laid out width_dip wide at most and drawn at the scale; none
// when the candidate painter gives no picture.
std::optional<Pixmap> candidate_preview_image(FontStore& fonts, const CandidatePreviewSettings& settings,
                                              float width_dip, float scale);

// Where the image lies in the row: scaled down to fit 8 s inside each edge (never enlarged),
// centred, its corner on whole pixels. The size is the scaled image's.
Rect candidate_preview_image_box(float image_width, float image_height, const Rect& row, float scale);

// The candidate preview row: its gradient panel and a miniature candidate window with the
// settings of the page's sibling rows.
void paint_candidate_preview_row(Pixmap& target, FontStore& fonts, std::span<const settings_model::PageRow> rows,
                                 std::span<const settings_model::RowValue> values, std::size_t row_index,
                                 const settings_layout::PageLayout& layout, float scale,
                                 const ToolWindowColors& palette);

// The button inside a text field's row, over the item at `button`.
void paint_field_button(Pixmap& target, const settings_model::PageRow& row, std::size_t row_index, const Rect& button,
                        const settings_layout::PageLayout& layout, float scale, const ToolWindowColors& palette,
                        FontStore& fonts);

}  // namespace tavn::settings_paint
