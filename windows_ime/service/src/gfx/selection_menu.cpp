// SPDX-License-Identifier: Apache-2.0
#include "gfx/selection_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "gfx/menu_metrics.h"
#include "gfx/paint.h"
#include "gfx/path.h"
#include "gfx/picture_size.h"
#include "gfx/rect_fill.h"
#include "gfx/rounded_rect.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The menu's lengths at scale s, each rounded to whole pixels (half away from zero).
struct MenuMetrics {
  float row_height;
  float padding;
  float separator;
  float inset;
  float check_column;
  float radius;
  float row_radius;
  float check_box;
  float line;
  float label_size;  // not rounded
};

MenuMetrics menu_metrics(float s) {
  const MenuSpec& menu = menu_spec();
  return {std::round(menu.row_height * s),       std::round(menu.padding * s),
          std::round(menu.separator_height * s), std::round(menu.horizontal_inset * s),
          std::round(menu.check_column * s),     std::round(menu.radius * s),
          std::round(menu.row_radius * s),       std::round(12.0F * s),
          std::max(std::round(s), 1.0F),         menu.label_size * s};
}

// The longest prefix of whole characters that fits with "…" after it; "…" alone when none does.
std::string cut_label(FontStore& store, std::string_view text, float size, float available) {
  std::vector<std::size_t> ends{0};  // ends[k]: the bytes of the first k characters
  for (std::size_t at = 0; at < text.size();) {
    at += char_length_at(text.substr(at));
    ends.push_back(at);
  }
  const auto with_ellipsis = [&](std::size_t k) {
    std::string label(text.substr(0, ends[k]));
    label += kEllipsis;
    return label;
  };
  std::size_t low = 0;
  std::size_t high = ends.size() - 1;
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (text_advance(store, with_ellipsis(middle), size, 0) <= available) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return with_ellipsis(low);
}

}  // namespace

float menu_scale(std::uint32_t dpi) { return static_cast<float>(std::max(dpi, 48U)) / 96.0F; }

MenuLayout layout_selection_menu(std::span<const std::string> items, bool has_separator, unsigned separator_index,
                                 bool rtl, std::uint32_t dpi, float max_width, float max_height, FontStore& store) {
  const MenuSpec& menu = menu_spec();
  const float s = menu_scale(dpi);
  const MenuMetrics m = menu_metrics(s);
  const float f = m.label_size;

  std::vector<float> advances;
  advances.reserve(items.size());
  float widest = 0.0F;
  for (const std::string& item : items) {
    advances.push_back(text_advance(store, item, f, 0));
    widest = std::fmax(widest, advances.back());
  }
  const float chrome = 2.0F * m.inset + m.check_column + 2.0F * m.padding;
  const float natural = std::fmax(std::round(menu.minimum_width * s), std::ceil(chrome + widest));
  // Room for at least one em of text, however narrow the work area.
  const float limit = std::fmax(max_width, f + chrome);

  MenuLayout layout;
  layout.scale = s;
  layout.rtl = rtl;
  layout.width = std::fmin(natural, limit);
  const float available = layout.width - chrome;
  layout.labels.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    layout.labels.push_back(advances[i] <= available ? items[i] : cut_label(store, items[i], f, available));
  }

  layout.rows.reserve(items.size());
  float y = 0.0F;
  for (std::size_t j = 0; j < items.size(); ++j) {
    // Never before the first row: an index of 0 places no separator.
    const bool separator = j > 0 && has_separator && j == separator_index;
    if (separator) y += m.separator;
    layout.rows.push_back(MenuRow{y, m.row_height, separator});
    y += m.row_height;
  }
  layout.content_height = y;
  // Never beyond the work area, but always one row; taller content scrolls.
  const float one_row = m.row_height + 2.0F * m.padding;
  layout.height = std::fmin(layout.content_height + 2.0F * m.padding, std::fmax(max_height, one_row));
  layout.margin = std::ceil(4.5F * s);
  return layout;
}

MenuRowBox menu_row_box(const MenuLayout& layout, std::size_t i, float scroll) {
  const MenuMetrics m = menu_metrics(layout.scale);
  const MenuRow& row = layout.rows[i];
  MenuRowBox box;
  box.x = layout.margin + m.padding;
  box.y = row.y + layout.margin + m.padding - scroll;
  box.width = layout.width - 2.0F * m.padding;
  box.height = row.height;
  // A row just below the card may still draw the separator above it.
  box.shown = !(box.y + box.height < layout.margin || box.y - m.separator > layout.margin + layout.height);
  return box;
}

namespace {

// What the painter measures of a label: its width, for a right-to-left menu, and its ink.
struct LabelMeasure {
  float advance = 0.0F;
  std::optional<InkExtent> ink;
};

LabelMeasure measure_label(FontStore& store, std::string_view label, float size, bool rtl) {
  return {rtl ? text_advance(store, label, size, 0) : 0.0F, measure_ink_extent(store, label, size, 0)};
}

MenuRowPlacement place_row(const MenuLayout& layout, std::size_t i, float scroll, const MenuMetrics& m,
                           const LabelMeasure& label) {
  MenuRowPlacement p;
  p.row = menu_row_box(layout, i, scroll);
  const MenuRowBox& r = p.row;
  p.check_size = m.check_box;
  p.check_stroke = 1.6F * layout.scale;
  p.check_x = layout.rtl ? r.x + r.width - m.inset - m.check_box : r.x + m.inset;
  p.check_y = r.y + (r.height - m.check_box) / 2.0F;
  // A right-to-left label ends before the check column.
  p.label_x = layout.rtl ? r.x + r.width - m.inset - m.check_column - label.advance : r.x + m.inset + m.check_column;
  if (label.ink) {
    p.baseline = std::round(r.y + r.height / 2.0F - (label.ink->top + label.ink->bottom) / 2.0F);  // the ink centred
  } else {
    p.baseline = std::round(r.y + r.height / 2.0F + 0.35F * m.label_size);
  }
  return p;
}

// The labels of the menu this thread painted last, measured once: its window repaints the same
// layout on every hover, press and scroll. Kept for the store and the size they were measured with.
class LastMenuLabels {
 public:
  std::span<const LabelMeasure> of(const MenuLayout& layout, float size, FontStore& store) {
    if (!(store_ == &store && size_ == size && rtl_ == layout.rtl && labels_ == layout.labels &&
          installation_ == store.installation_fonts_dir() && system_ == store.system_fonts_dir())) {
      store_ = &store;
      size_ = size;
      rtl_ = layout.rtl;
      labels_ = layout.labels;
      installation_ = store.installation_fonts_dir();
      system_ = store.system_fonts_dir();
      measures_.clear();
      for (const std::string& label : labels_) measures_.push_back(measure_label(store, label, size, rtl_));
    }
    return measures_;
  }

 private:
  const FontStore* store_ = nullptr;
  float size_ = 0.0F;
  bool rtl_ = false;
  std::vector<std::string> labels_;
  std::filesystem::path installation_;
  std::optional<std::filesystem::path> system_;
  std::vector<LabelMeasure> measures_;
};

// The rows picture and the clip of the last paint on this thread, kept for the next one of the
// same size (the clip also of the same card), so that a repaint allocates only its result.
struct RowsScratch {
  std::optional<Pixmap> rows;
  std::optional<Mask> clip;
  std::array<float, 4> clip_card{};  // margin, width, height, radius
};

thread_local LastMenuLabels last_menu_labels;
thread_local RowsScratch rows_scratch;

Pixmap* cleared_rows(PictureSize size) {
  std::optional<Pixmap>& rows = rows_scratch.rows;
  if (rows && rows->width() == size.width && rows->height() == size.height) {
    fill_rect(*rows, Rect{0.0F, 0.0F, static_cast<float>(size.width), static_cast<float>(size.height)},
              Paint{Color{0.0F, 0.0F, 0.0F, 0.0F}, BlendMode::Clear, false});
  } else {
    rows = Pixmap::create(size.width, size.height);
  }
  return rows ? &*rows : nullptr;
}

// The card's inside, one pixel in from its edge, as coverage.
const Mask* card_clip(PictureSize size, const MenuLayout& layout, float radius) {
  std::optional<Mask>& clip = rows_scratch.clip;
  const std::array<float, 4> card{layout.margin, layout.width, layout.height, radius};
  if (clip && clip->width() == size.width && clip->height() == size.height && rows_scratch.clip_card == card) {
    return &*clip;
  }
  clip = Mask::create(size.width, size.height);
  if (!clip) return nullptr;
  rows_scratch.clip_card = card;
  const float margin = layout.margin;
  if (const auto inside = rounded_rect_path_alt(margin + 1.0F, margin + 1.0F, layout.width - 2.0F,
                                                layout.height - 2.0F, radius - 1.0F)) {
    fill_mask(*clip, *inside, true);
  }
  return &*clip;
}

void paint_row(Pixmap& rows, const MenuLayout& layout, const MenuPaintState& state, std::size_t i,
               const MenuMetrics& m, const LabelMeasure& label, FontStore& store) {
  const MenuRowPlacement p = place_row(layout, i, state.scroll, m, label);
  const MenuRowBox& r = p.row;
  const ToolWindowColors& colors = state.colors;
  if (layout.rows[i].separator_before) {
    const float ly = std::round(r.y - m.separator / 2.0F - m.line / 2.0F);
    fill_rect_path(rows, r.x + m.inset, ly, r.width - 2.0F * m.inset, m.line, colors.separator);
  }
  if (state.hover_index == i) {
    fill_rounded_rect_paint(rows, r.x, r.y, r.width, r.height, m.row_radius,
                            state.mouse_down ? colors.pressed : colors.hovered);
  }
  const bool checked = state.checked_index == i;
  if (checked) {
    const float j = p.check_size;
    PathBuilder mark;
    mark.move_to(p.check_x + 0.12F * j, p.check_y + 0.54F * j);
    mark.line_to(p.check_x + 0.40F * j, p.check_y + 0.80F * j);
    mark.line_to(p.check_x + 0.90F * j, p.check_y + 0.24F * j);
    if (const auto path = std::move(mark).finish()) {
      stroke_path(rows, *path, Paint{colors.accent, BlendMode::SourceOver, true},
                  Stroke{p.check_stroke, 4.0F, LineCap::Round, LineJoin::Round});
    }
  }
  draw_text_line(rows, store, layout.labels[i], p.label_x, p.baseline, m.label_size,
                 checked ? colors.accent : colors.text, BaseDirection::Automatic, 0);
}

}  // namespace

MenuRowPlacement menu_row_placement(const MenuLayout& layout, std::size_t i, float scroll, FontStore& store) {
  const MenuMetrics m = menu_metrics(layout.scale);
  const std::string_view label = i < layout.labels.size() ? std::string_view(layout.labels[i]) : std::string_view();
  return place_row(layout, i, scroll, m, measure_label(store, label, m.label_size, layout.rtl));
}

std::optional<Pixmap> paint_menu_rows(const MenuLayout& layout, const MenuPaintState& state, FontStore& store) {
  const float margin = layout.margin;
  const auto size = picture_size_at_least_one(layout.width + 2.0F * margin, layout.height + 2.0F * margin);
  if (!size) return std::nullopt;
  auto card = Pixmap::create(size->width, size->height);
  if (!card) return std::nullopt;
  const MenuMetrics m = menu_metrics(layout.scale);
  Pixmap* rows = cleared_rows(*size);
  const Mask* clip = card_clip(*size, layout, m.radius);
  if (rows == nullptr || clip == nullptr) return std::nullopt;

  const ToolWindowColors& colors = state.colors;
  paint_shadow_card(*card, margin, margin, layout.width, layout.height, m.radius, colors.surface, colors.border,
                    colors.theme.dark, layout.scale);
  const std::span<const LabelMeasure> labels = last_menu_labels.of(layout, m.label_size, store);
  const std::size_t count = std::min(layout.rows.size(), labels.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (menu_row_box(layout, i, state.scroll).shown) paint_row(*rows, layout, state, i, m, labels[i], store);
  }
  // Through the inside of the card: hover fills, separators and rows scrolled under its edge never
  // cover the border or the shadow.
  draw_pixmap(*card, 0, 0, *rows, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, Transform{}, clip);
  return card;
}

}  // namespace tavn
