// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the window painter's tests share: a frame laid out by the real frame layout over pages
// built here and painted with a call recorder installed, the window colours, pixel helpers, and a
// gallery page with one row of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../layout/frame_page_fixture.h"
#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/frame_layout.h"
#include "log/log_sink.h"
#include "model/page_model.h"
#include "model/row_value.h"
#include "paint/paint_calls.h"
#include "paint/settings_window_painter.h"

namespace tavn::settings_paint::window_tests {

namespace kinds = settings_model::row_kind;
using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::PageLayout;
using settings_layout::Rect;
using settings_model::IconKind;
using settings_model::PageRow;
using settings_model::RowAction;
using settings_model::RowActionKind;
using settings_model::RowKind;
using settings_model::RowValue;
using settings_model::SettingsPage;

inline ToolWindowColors window_colours(bool dark) {
  return tool_window_palette(resolve_skin_palette(Skin::Paper, dark), AppTheme::Minimal);
}

// The colour as the window's pixels hold it: premultiplied, rounded to the nearest byte.
inline Rgba8 premultiplied(const Color& c) {
  return {color_byte(c.r * c.a), color_byte(c.g * c.a), color_byte(c.b * c.a), color_byte(c.a)};
}

inline bool near_pixel(Rgba8 a, Rgba8 b, int tolerance) {
  auto close = [tolerance](std::uint8_t x, std::uint8_t y) { return std::abs(int{x} - int{y}) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

using settings_layout::frame_tests::make_row;

inline SettingsPage make_page(std::string_view id, std::string title, std::vector<PageRow> rows = {},
                              IconKind icon = IconKind::Info) {
  SettingsPage page = settings_layout::frame_tests::make_page(id, std::move(title), std::move(rows));
  page.icon = icon;
  return page;
}

struct FrameOptions {
  float width = 1000.0F;
  float height = 800.0F;
  float scale = 1.0F;
  std::uint8_t backdrop = 0;
  bool rtl = false;
  bool dark = false;
  float scroll = 0.0F;
};

struct PaintedFrame {
  PageLayout layout;
  Pixmap pixmap;
  std::vector<PaintCall> calls;
  ToolWindowColors colours;

  Rgba8 at(float x, float y) const {
    return pixmap.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
  }
  std::vector<PaintCall> named(std::string_view routine) const {
    std::vector<PaintCall> found;
    for (const PaintCall& call : calls) {
      if (call.routine == routine) found.push_back(call);
    }
    return found;
  }
  const PaintCall* text(std::string_view drawn) const {
    for (const PaintCall& call : calls) {
      if (call.routine == "text" && call.text == drawn) return &call;
    }
    return nullptr;
  }
  // The calls whose box is the rectangle.
  std::vector<PaintCall> at_box(std::string_view routine, const Rect& box) const {
    std::vector<PaintCall> found;
    for (const PaintCall& call : calls) {
      if (call.routine == routine && call.box == box) found.push_back(call);
    }
    return found;
  }
  const HitItem* item(std::uint64_t row, HitKind kind, std::uint64_t sub = 0) const {
    for (const HitItem& item : layout.items) {
      if (item.row == row && item.kind == kind && item.sub == sub) return &item;
    }
    return nullptr;
  }
};

class WindowPainterTest : public ::testing::Test {
 protected:
  // Laid out with layout_frame, then `adjust` may change the layout before it is painted.
  PaintedFrame paint(const std::vector<SettingsPage>& pages, std::size_t current, const std::vector<RowValue>& values,
                     const FrameOptions& options = {}, const std::function<void(PageLayout&)>& adjust = {}) {
    PageLayout layout = settings_layout::layout_frame(pages, current, options.width, options.height, options.scroll,
                                                      options.scale, fonts(), options.backdrop, options.rtl);
    if (adjust) adjust(layout);
    return paint_layout(pages, current, values, std::move(layout), options);
  }

  PaintedFrame paint_layout(const std::vector<SettingsPage>& pages, std::size_t current,
                            const std::vector<RowValue>& values, PageLayout layout, const FrameOptions& options) {
    const ToolWindowColors colours = window_colours(options.dark);
    auto pixmap = Pixmap::create(static_cast<std::uint32_t>(options.width), static_cast<std::uint32_t>(options.height));
    EXPECT_TRUE(pixmap.has_value());
    PaintCallRecorder recorder;
    paint_settings_window(*pixmap, pages, current, values, layout, options.scale, colours, fonts());
    return {std::move(layout), std::move(*pixmap), recorder.calls(), colours};
  }

  virtual FontStore& fonts() { return empty_fonts_; }

 private:
  NullLogSink log_;
  testdata::FontFolders folders_;
  FontStore empty_fonts_{folders_.store(log_)};
};

// One row of every kind with a value that shows it, in the order of `rows`; labels in English or
// Chinese, with Mongolian, Tibetan and Uyghur where a row shows other scripts.
struct Gallery {
  SettingsPage page;
  std::vector<RowValue> values;

  std::size_t index_of(std::string_view id) const {
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
      if (page.rows[i].id == id) return i;
    }
    ADD_FAILURE() << "no row " << id;
    return 0;
  }
};

}  // namespace tavn::settings_paint::window_tests

#include "window_gallery.h"
