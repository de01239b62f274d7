// SPDX-License-Identifier: Apache-2.0
#pragma once
// An edit under a recording parent on the test thread, with a font of known metrics, for the
// edit control's tests.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system/text_drawing.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_fonts.h"
#include "window_test_support.h"

namespace tavn::testdata {

inline constexpr std::uintptr_t kEditId = 0x2010;
// Ten pixels a character, twenty a line (and what the font asks between lines on top).
inline constexpr std::int32_t kEditCharWidth = 10;
inline constexpr std::int32_t kEditFontHeight = 20;

// What the edit asked the text painter to draw.
struct DrawnText {
  std::string text;
  WindowRect rect;
  std::uint32_t format = 0;
  std::uint32_t colour = 0;
};

class EditFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    use_manual_window_clock();
    reset_key_state();
    register_system_controls();
    parent_ = parents_.make(1000, 1000, 400, 300, kWsPopup | kWsVisible);
    parents_.answer([this](WindowHandle w, std::uint32_t m, std::uintptr_t wp,
                           std::intptr_t lp) -> std::optional<std::intptr_t> {
      if (w != parent_ || m != kWmCtlColorEdit || !colours_) return std::nullopt;
      return colours_(DeviceContext{wp}, WindowHandle{static_cast<std::uint64_t>(lp)});
    });
    set_text_draw_provider([this](WindowImage&, TextDrawRequest& request) {
      drawn_.push_back({std::string(request.text), request.rect, request.format, request.colour});
      return request.rect.height();
    });
    (void)process_queued_messages();
  }
  void TearDown() override {
    parents_.answer({});
    set_text_draw_provider({});
    (void)set_focus(WindowHandle{});
    (void)set_active_window(WindowHandle{});
    set_font_metrics_provider({});
    reset_key_state();
    use_steady_window_clock();
  }

  WindowHandle make_edit(std::uint32_t style, WindowRect place, std::uint32_t ex_style = 0) {
    CreateWindowParams params;
    params.class_name = std::string(kEditClass);
    params.style = kWsChild | kWsVisible | style;
    params.ex_style = ex_style;
    params.x = place.left;
    params.y = place.top;
    params.width = place.width();
    params.height = place.height();
    params.parent = parent_;
    params.menu_or_id = kEditId;
    const auto made = create_window_ex(params);
    (void)process_queued_messages();
    return made.value_or(WindowHandle{});
  }

  // A font of the test's metrics with the leading given, set into the edit.
  FontHandle give_font(WindowHandle edit, std::int32_t height = kEditFontHeight, std::int32_t leading = 0) {
    set_font_metrics_provider([height, leading](std::string_view, std::int32_t) {
      FontMetrics metrics{height, height * 4 / 5, height - height * 4 / 5, kEditCharWidth};
      metrics.external_leading = leading;
      return metrics;
    });
    const FontHandle font = create_font("Test Sans", height, 400, false);
    (void)send_message(edit, kWmSetFont, font.value, 0);
    return font;
  }

  // The parent's WM_CTLCOLOREDIT: the context and the edit → the brush answered.
  void answer_colours(std::function<std::intptr_t(DeviceContext, WindowHandle)> colours) {
    colours_ = std::move(colours);
  }

  RecordingClass parents_{"EditFixtureParent"};
  WindowHandle parent_;
  std::vector<DrawnText> drawn_;
  std::function<std::intptr_t(DeviceContext, WindowHandle)> colours_;
};

inline void select_range(WindowHandle edit, std::int32_t start, std::int32_t end) {
  (void)send_message(edit, kEmSetSel, static_cast<std::uintptr_t>(start), end);
}

inline std::intptr_t first_line_shown(WindowHandle edit) { return send_message(edit, kEmGetFirstVisibleLine, 0, 0); }

inline WindowRect caret_now() {
  const auto info = get_gui_thread_info();
  return info ? info->caret : WindowRect{};
}

inline std::uint32_t pixel_of(const WindowImage& image, std::int32_t x, std::int32_t y) {
  return image.words[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
}

}  // namespace tavn::testdata
