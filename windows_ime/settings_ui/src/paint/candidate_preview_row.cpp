// SPDX-License-Identifier: Apache-2.0
// The candidate preview row: a panel with a soft accent gradient and, centred in it, the candidate
// window the service would draw with the page's current settings, scaled down to fit.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "gfx/paint.h"
#include "layout/dip.h"
#include "paint/candidate_miniature.h"
#include "paint/candidate_preview_settings.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_rows.h"
#include "render/candidate_layout.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::px;
using settings_model::RowValue;

// Turns the page's current row values into a picture of the candidate window. The values of
// sibling rows are looked up by row id and gathered into preview settings, with a default for each
// one missing; these and the fixed samples become a miniature request. Painting a row draws the
// panel first, then takes the picture from the thread's miniature cache and scales it into the
// row. Rows and values are parallel lists joined by index, so they must come from the same page in
// the same order.
constexpr std::array<std::string_view, 9> kSamples{
    "你好", "Монгол", "བཀྲ་ཤིས", "ياخشى", "输入法", "Сайн", "ཐུགས་རྗེ", "رەھمەت", "Қазақ",
};
// Zero-based: the second sample is the one that can carry the correction mark.
constexpr std::size_t kCorrectedSample = 1;
constexpr float kMaxPreviewWidthDip = 560.0F;
// The highest skin index accepted; a larger one falls back to skin 0.
constexpr std::uint8_t kHighestSkin = 12;

// The value of the page's first row with that id; null when there is none or it has no value.
const RowValue* sibling_value(std::span<const settings_model::PageRow> rows, std::span<const RowValue> values,
                              std::string_view id) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id != id) continue;
    // The value list may be shorter than the row list; such a row counts as having no value.
    return i < values.size() ? &values[i] : nullptr;
  }
  return nullptr;
}

// Applies the reader to the sibling's value, or gives the reader's default-constructed result, an
// empty optional for the readers used here. The call inside decltype is never run; it only names
// the type.
template <class Read>
auto sibling(std::span<const settings_model::PageRow> rows, std::span<const RowValue> values, std::string_view id,
             Read read) -> decltype(read(RowValue{})) {
  const RowValue* value = sibling_value(rows, values, id);
  return value != nullptr ? read(*value) : decltype(read(RowValue{})){};
}

std::optional<std::int64_t> sibling_number(std::span<const settings_model::PageRow> rows,
                                           std::span<const RowValue> values, std::string_view id) {
  return sibling(rows, values, id, [](const RowValue& v) { return v.as_number(); });
}

std::uint8_t preview_skin(std::span<const settings_model::PageRow> rows, std::span<const RowValue> values,
                          std::size_t row_index) {
  std::optional<std::size_t> skin;
  // The preview row's own choice comes first; the row with id "skin" is asked only when this one
  // has none.
  if (row_index < values.size()) skin = values[row_index].as_choice();
  if (!skin) skin = sibling(rows, values, "skin", [](const RowValue& v) { return v.as_choice(); });
  if (!skin || *skin > kHighestSkin) return 0;
  return static_cast<std::uint8_t>(*skin);
}

std::uint8_t low_byte(std::optional<std::int64_t> number, std::uint8_t missing) {
  // Keeps the low eight bits without clamping: 300 becomes 44 and -1 becomes 255. The default
  // applies only when there is no number.
  return number ? static_cast<std::uint8_t>(static_cast<std::uint64_t>(*number) & 0xFFU) : missing;
}

// The panel's path: the row's rectangle, its top corners rounded when it opens its card.
std::optional<Path> panel_path(const Rect& row, float radius) {
  // Limits the radius to half the row's width and height so that the corner curves cannot cross.
  // With radius 0 both curves shrink to the corner points and the path is a plain rectangle.
  const float r = std::clamp(std::min({radius, row.width / 2, row.height / 2}), 0.0F, radius);
  PathBuilder panel;
  panel.move_to(row.x, row.y + r);
  panel.quad_to(row.x, row.y, row.x + r, row.y);
  panel.line_to(row.right() - r, row.y);
  panel.quad_to(row.right(), row.y, row.right(), row.y + r);
  panel.line_to(row.right(), row.bottom());
  panel.line_to(row.x, row.bottom());
  panel.close();
  return std::move(panel).finish();
}

bool opens_its_card(const settings_layout::PageLayout& layout, std::size_t row_index, const Rect& row) {
  if (row_index >= layout.row_groups.size()) return false;
  const std::int64_t group = layout.row_groups[row_index];
  // A negative group means the row belongs to no card; it must be ruled out before the cast, which
  // would turn it into a huge index.
  if (group < 0 || static_cast<std::size_t>(group) >= layout.group_rects.size()) return false;
  // The row opens its card when their top edges meet; half a pixel of tolerance absorbs rounding
  // in the layout.
  return std::fabs(row.y - layout.group_rects[static_cast<std::size_t>(group)].y) <= 0.5F;
}

void paint_panel(Pixmap& target, const Rect& row, bool rounded, float scale, const ToolWindowColors& palette) {
  const auto path = panel_path(row, rounded ? px(10, scale) : 0.0F);
  if (!path) return;
  LinearGradient gradient;
  // The gradient runs along the diagonal, from the top left corner to the bottom right.
  gradient.start = {row.x, row.y};
  gradient.end = {row.right(), row.bottom()};
  gradient.stops = {{0.0F, soft_accent_tint(palette)}, {1.0F, faint_accent_tint(palette)}};
  fill_path(target, *path, Paint{std::move(gradient)});
}

}  // namespace

CandidatePreviewSettings candidate_preview_settings(std::span<const settings_model::PageRow> rows,
                                                    std::span<const RowValue> values, std::size_t row_index,
                                                    std::string_view ui_code) {
  CandidatePreviewSettings s;
  s.skin = preview_skin(rows, values, row_index);
  s.theme_mode = current_theme_mode(rows, values);
  // Only choice 1 means vertical. A missing value is an empty optional, which never equals 1, so
  // the preview falls back to the horizontal row.
  s.vertical = sibling(rows, values, "win_candidate_layout", [](const RowValue& v) { return v.as_choice(); }) == 1U;
  const auto font_size = sibling_number(rows, values, "win_font_size");
  // Clamped before narrowing, so 300 gives 255 rather than wrapping round as the two values below
  // do.
  s.font_size = font_size ? static_cast<std::uint8_t>(std::clamp<std::int64_t>(*font_size, 0, 255)) : 18;
  s.corner_radius = low_byte(sibling_number(rows, values, "panel_corner_radius"), 8);
  s.padding = low_byte(sibling_number(rows, values, "panel_padding"), 10);
  // A missing value shows the mark; only an explicit off hides it.
  s.correction_mark = sibling(rows, values, "correction_mark", [](const RowValue& v) { return v.as_toggle(); })
                          .value_or(true);
  s.language = preview_language(ui_code);
  return s;
}

std::vector<CandidateEntry> candidate_preview_samples(bool correction_mark) {
  std::vector<CandidateEntry> samples;
  samples.reserve(kSamples.size());
  for (std::size_t i = 0; i < kSamples.size(); ++i) {
    CandidateEntry entry;
    entry.text = std::string(kSamples[i]);
    // Switching the mark off changes this entry, and with it the request, so the cache does not
    // answer with the marked picture.
    entry.marker = i == kCorrectedSample && correction_mark ? 1 : 0;
    samples.push_back(std::move(entry));
  }
  return samples;
}

namespace {

// The one place where settings become a request, shared by the cached row painting and the
// uncached image function, so both ask for the same picture.
MiniatureRequest candidate_preview_request(const CandidatePreviewSettings& settings, float width_dip, float scale) {
  MiniatureRequest request;
  request.skin = skin_palette_for_mode(settings.theme_mode, settings.skin);
  request.candidates = candidate_preview_samples(settings.correction_mark);
  request.language = settings.language;
  request.arrangement = settings.vertical ? CandidateArrangement::List : CandidateArrangement::Row;
  request.font_size = settings.font_size;
  // A skin without a bubble sets no minimums, which is passed as 0.
  request.metrics = pack_layout_metrics(settings.padding, settings.corner_radius,
                                        request.skin.bubble ? request.skin.bubble->min_vertical_padding : 0,
                                        request.skin.bubble ? request.skin.bubble->min_item_gap : 0);
  // The width limit stays in DIP; the scale enters only through the dpi below, so it must not be
  // multiplied in here as well.
  request.width_limit = width_dip;
  request.dpi = miniature_dpi(scale);
  return request;
}

}  // namespace

std::optional<Pixmap> candidate_preview_image(FontStore& fonts, const CandidatePreviewSettings& settings,
                                              float width_dip, float scale) {
  // Paints afresh on each call, without the cache.
  return paint_miniature(fonts, candidate_preview_request(settings, width_dip, scale));
}

Rect candidate_preview_image_box(float image_width, float image_height, const Rect& row, float scale) {
  // The inset is the total per axis, so a picture shrunk to fit keeps about 8 DIP free on either
  // side.
  return fit_image_in(image_width, image_height, row, px(16, scale));
}

void paint_candidate_preview_row(Pixmap& target, FontStore& fonts, std::span<const settings_model::PageRow> rows,
                                 std::span<const RowValue> values, std::size_t row_index,
                                 const settings_layout::PageLayout& layout, float scale,
                                 const ToolWindowColors& palette) {
  if (row_index >= layout.row_rects.size()) return;
  const Rect& row = layout.row_rects[row_index];
  // Drawn before the picture is asked for, so the panel is there even when no picture can be made.
  paint_panel(target, row, opens_its_card(layout, row_index, row), scale, palette);
  const CandidatePreviewSettings settings =
      candidate_preview_settings(rows, values, row_index, interface_code(current_ui_string_tables()));
  // The row's width comes in pixels and is turned back into DIP: at scale 1 a row of 632 leaves
  // 600, which the cap cuts to 560, while a row of 432 gives 400.
  const float width_dip = std::min((row.width - px(32, scale)) / scale, kMaxPreviewWidthDip);
  const auto image = cached_miniature(fonts, candidate_preview_request(settings, width_dip, scale));
  if (!image) return;
  const Rect box = candidate_preview_image_box(static_cast<float>(image->width()),
                                               static_cast<float>(image->height()), row, scale);
  // Recovers the factor chosen by the fit. One axis is enough because the fit scales both alike.
  const float k = box.width / static_cast<float>(image->width());
  // The position arguments are 0 because the transform does both the scaling and the move to the
  // box's corner.
  draw_pixmap(target, 0, 0, *image, 1.0F, BlendMode::SourceOver, FilterQuality::Bicubic,
              Transform{k, 0.0F, 0.0F, k, box.x, box.y});
}

}  // namespace tavn::settings_paint
