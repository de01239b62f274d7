// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window opened for the user alone, its result view focused: helpers that show a
// result, give the view a scroll range, and press keys, turn the wheel and use the mouse on it as
// a user would, in the view's client pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/window_system/window_input.h"
#include "translation_window_fixture.h"
#include "ui/translation_result_scroll.h"
#include "ui/translation_window_input.h"
#include "ui/translation_window_input_steps.h"

namespace tavn::testdata {

class TranslationResultViewTest : public TranslationWindowTest {
 protected:
  void SetUp() override {
    TranslationWindowTest::SetUp();
    reset_key_state();
    open_translation_window(*state_, std::nullopt, 0, std::nullopt, "", false, false);
    pump();
    (void)set_focus(state_->result_view);
    pump();
  }
  void TearDown() override {
    (void)release_capture();
    reset_key_state();
    TranslationWindowTest::TearDown();
  }

  void show(std::string_view text) {
    set_window_text_utf8(state_->result_view, text);
    pump();
  }
  // As if the content were larger than the view by max_x and max_y, scrolled to (x, y).
  void overflow(float max_x, float max_y, float x = 0.0F, float y = 0.0F) {
    state_->result_scroll_max_x = max_x;
    state_->result_scroll_max_y = max_y;
    state_->result_scroll_x = x;
    state_->result_scroll_y = y;
  }
  void at_dpi(std::uint32_t dpi) {
    relayout_translation_window(*state_, dpi);
    pump();
  }
  WindowRect client() const { return get_client_rect(state_->result_view).value_or(WindowRect{}); }
  float scroll_x() const { return state_->result_scroll_x; }
  float scroll_y() const { return state_->result_scroll_y; }

  // The key with the modifiers held around it.
  void key(std::uint32_t virtual_key, std::initializer_list<std::uint32_t> held = {}) {
    for (const std::uint32_t k : held) key_down(k);
    press_key(virtual_key);
    for (const std::uint32_t k : held) key_up(k);
    pump();
  }
  void point_at(std::int32_t x, std::int32_t y) {
    move_mouse(client_to_screen(state_->result_view, {x, y}).value_or(WindowPoint{}));
  }
  void turn(std::int32_t delta, bool sideways = false, std::initializer_list<std::uint32_t> held = {}) {
    const WindowRect c = client();
    point_at(c.width() / 2, c.height() / 2);
    for (const std::uint32_t k : held) key_down(k);
    if (sideways) {
      horizontal_wheel(delta);
    } else {
      wheel(delta);
    }
    for (const std::uint32_t k : held) key_up(k);
    pump();
  }
  // A single press: far enough from the last one that it is no double click.
  void press_at(std::int32_t x, std::int32_t y) {
    advance_window_clock(kDoubleClickMs + 1);
    point_at(x, y);
    mouse_down(MouseButton::Left);
    pump();
  }
  void drag_to(std::int32_t x, std::int32_t y) {
    point_at(x, y);
    pump();
  }
  void release() {
    mouse_up(MouseButton::Left);
    pump();
  }
  std::uint64_t paints() const { return window_frame_count(state_->result_view); }
};

}  // namespace tavn::testdata
