// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the settings window's state, procedure and loop tests share: fonts without any font file
// (every width an estimate, made fast), the window state read from a test folder's settings.json
// and client-config.json, small pages, and a real settings window of the test thread whose
// WM_CREATE installs the state into this thread's cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../layout/text_test_fonts.h"
#include "model/page_model.h"
#include "platform/registry.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_painting.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"
#include "window/settings_wndproc.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window::testing {

// A store over empty font folders, one per call; the folders live for the test program.
inline FontStore empty_fonts() {
  static auto* const store = new settings_layout::testing_fonts::EmptyFontStore;
  return store->folders.store(store->log);
}

inline AppsTheme apps_dark() { return {true, 0}; }
inline AppsTheme apps_light() { return {true, 1}; }
inline AppsTheme apps_unknown() { return {false, 0}; }

inline settings_model::PageRow plain_row(std::string_view id, std::string label = "Row") {
  settings_model::PageRow row;
  row.id = id;
  row.kind = settings_model::row_kind::Toggle{};
  row.label = std::move(label);
  return row;
}

// "row.<i>", kept for the test program: a row's id is a view that must outlive the row.
inline std::string_view numbered_row_id(std::size_t i) {
  static std::deque<std::string> ids;
  while (ids.size() <= i) ids.push_back("row." + std::to_string(ids.size()));
  return ids[i];
}

inline settings_model::SettingsPage plain_page(std::string_view id, std::string title, std::size_t rows = 2) {
  settings_model::SettingsPage page;
  page.id = id;
  page.title = std::move(title);
  for (std::size_t i = 0; i < rows; ++i) page.rows.push_back(plain_row(numbered_row_id(i)));
  return page;
}

// Three pages a navigation target can name: input, phrase and about.
inline settings_model::PageModel navigable_pages() {
  return {plain_page("input", "Input"), plain_page("phrase", "Phrases"), plain_page("about", "About")};
}

// The index of the page with that id, or the page count when there is none.
inline std::size_t page_position(const settings_model::PageModel& pages, std::string_view id) {
  std::size_t i = 0;
  while (i < pages.size() && pages[i].id != id) ++i;
  return i;
}

// Runs f on the thread's state under a borrow; the state must be there.
template <class F>
auto with_state(F&& f) {
  StateBorrow state = window_state_cell().borrow("test");
  // Thrown, so that the test fails where it asked rather than crashing.
  if (!state) throw std::runtime_error("no window state installed");
  return std::forward<F>(f)(*state.get());
}

// Takes every message queued for this thread's windows without running it, so that a window a
// test destroyed leaves no quit behind for the next one; bounded, since a window with something
// to paint answers WM_PAINT again.
inline std::vector<WindowMessage> take_queued_messages() {
  std::vector<WindowMessage> taken;
  WindowMessage message;
  for (int i = 0; i < 256 && peek_message(message, true); ++i) {
    if (message.message == kWmPaint) (void)validate_rect(message.window);
    taken.push_back(message);
  }
  return taken;
}

// A fresh folder whose settings.json and client-config.json the window state is read from.
class StateSourcesTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    (void)take_queued_messages();
    use_apps_theme(apps_light);
  }
  void TearDown() override {
    replace_window_state_sources(std::nullopt);
    clear_scripted_failures();
    (void)take_queued_messages();
    TempDirTest::TearDown();
  }

  std::filesystem::path settings_path() const { return dir_ / "settings.json"; }
  std::filesystem::path client_config_path() const { return dir_ / "client-config.json"; }
  void write_settings(std::string_view json) const { testdata::write_file(settings_path(), json); }
  void write_client_config(std::string_view json) const { testdata::write_file(client_config_path(), json); }

  WindowStateSources sources(AppsTheme (*apps_theme)()) const {
    return WindowStateSources{
        .settings_path = settings_path(),
        .client_config_path = client_config_path(),
        .read_apps_theme = apps_theme,
        .make_fonts = [] { return empty_fonts(); },
    };
  }
  // What WM_CREATE builds with from now on.
  void use_apps_theme(AppsTheme (*apps_theme)()) const { replace_window_state_sources(sources(apps_theme)); }
};

// client-config.json for the settings' default API base, offering the offline feature on the
// platforms listed (none: no offline_sdk record).
inline std::string client_config_json(std::string_view api_base, bool enabled, std::string_view platforms) {
  return std::string(R"({"api_base": ")") + std::string(api_base) +
         R"(", "config": {"schema": 1, "config_version": 1, "offline_sdk": {"enabled": )" +
         (enabled ? "true" : "false") + R"(, "platforms": [)" + std::string(platforms) + "]}}}";
}

// A settings window of the test thread on the real procedure, 1016 × 728 at (100, 100): a client
// area of 1000 × 720 at 96 DPI, the sizing border at the sides and the bottom only.
class SettingsWindowTest : public StateSourcesTest {
 protected:
  static constexpr std::string_view kClass = "SettingsWindowUnderTest";

  void SetUp() override {
    StateSourcesTest::SetUp();
    ASSERT_TRUE(register_class(WindowClass{.name = std::string(kClass), .plain_procedure = settings_wndproc}));
  }
  void TearDown() override {
    if (is_window(window_)) (void)destroy_window(window_);
    // A test that took the state out leaves the cell empty; one that failed early may leave it full.
    if (window_state_cell().present()) discard_window_state();
    (void)unregister_class(kClass);
    StateSourcesTest::TearDown();
  }

  WindowHandle create(std::uint32_t style = kWsOverlappedWindow) {
    CreateWindowParams params;
    params.class_name = std::string(kClass);
    params.title = "Settings";
    params.style = style;
    params.x = 100;
    params.y = 100;
    params.width = 1016;
    params.height = 728;
    window_ = create_window_ex(params).value_or(WindowHandle{});
    EXPECT_NE(window_.value, 0U);
    EXPECT_TRUE(window_state_cell().present()) << "WM_CREATE installs the state";
    return window_;
  }

  // A client point as the non-client messages carry it, in screen coordinates.
  std::intptr_t screen_lparam(WindowPoint client) const {
    const WindowPoint screen = client_to_screen(window_, client).value_or(WindowPoint{});
    return make_point_lparam(screen.x, screen.y);
  }

  WindowHandle window_;
};

}  // namespace tavn::settings_window::testing
