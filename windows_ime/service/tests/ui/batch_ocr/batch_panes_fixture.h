// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's two panes as the window holds them: a host window whose user data is the
// record, the page list (300 × 420: ten rows at 96 DPI) and the result pane (400 × 300) with their
// real procedures, the generated fonts and a settings store of the default interface language.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "preview_threads.h"
#include "font_fixture/font_fixture.h"
#include "log/log_sink.h"
#include "platform/window_system/accessibility_events.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "settings/settings.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_panes.h"
#include "ui/batch_ocr/batch_ocr_record.h"
#include "ui/batch_ocr/batch_ocr_window.h"

namespace tavn::testdata {

// Sets up the page list and the result pane for tests that talk to them by message, without the
// real top-level window. Each pane procedure is registered under a test class name, and both panes
// are made as children of a plain host that carries the record. Tests fill the record's view or
// change its fields, send messages through to_list and to_pane, and read the outcome from the same
// record. No layout pass runs here, so SetUp writes the list's rectangle itself.
inline constexpr char kPanesHostClass[] = "BatchPanesTestHost";
inline constexpr char kPanesListClass[] = "BatchPanesTestList";
inline constexpr char kPanesResultClass[] = "BatchPanesTestResult";

inline constexpr std::int32_t kListWidth = 300;
inline constexpr std::int32_t kListHeight = 420;

class BatchPanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)register_class(WindowClass{kPanesHostClass, {}, 0});
    // Without the double-click class style the system sends a second plain button press instead of
    // a double-click message.
    WindowClass list{kPanesListClass, {}, kCsDblClks};
    list.plain_procedure = batch_ocr_pages_proc;
    (void)register_class(list);
    WindowClass result{kPanesResultClass, {}, kCsDblClks};
    result.plain_procedure = batch_ocr_result_proc;
    (void)register_class(result);
    install_every_generated_font(folders_);
    window_.fonts = std::make_shared<FontStore>(folders_.store(log_));
    // The settings are defaults held in memory; the data paths lie in the temporary folder.
    window_.context = std::make_shared<SettingsStore>(data_paths_in(dir_.path()),
                                                      LoadedSettings{Settings{}, std::nullopt}, log_);

    CreateWindowParams host;
    host.class_name = kPanesHostClass;
    host.style = kWsPopup | kWsVisible;
    host.width = 900;
    host.height = 650;
    window_.hwnd = *create_window_ex(host);
    // Attached before the panes are made, so the record is already in place for the messages of
    // their creation. The host holds a plain pointer and does not own the record.
    store_batch_ocr_record(window_.hwnd, &window_);
    list_ = add_child(kPanesListClass, kBatchPageListId, 0, kListWidth, kListHeight);
    pane_ = add_child(kPanesResultClass, kBatchResultPaneId, 400, 400, 300);
    // Matches the list window's real size; the two must change together or hit tests and painting
    // would disagree.
    window_.layout.list_rect = {0.0F, 0.0F, static_cast<float>(kListWidth), static_cast<float>(kListHeight)};
    reset_key_state();
    // Drops the events raised while the windows were made, leaving a test with those it causes
    // itself.
    clear_automation_event_log();
  }

  void TearDown() override {
    (void)release_capture();
    // Detached before the windows go, so that messages sent during destruction no longer reach the
    // record.
    store_batch_ocr_record(window_.hwnd, nullptr);
    (void)destroy_window(window_.hwnd);
    reset_key_state();
  }

  WindowHandle add_child(const char* class_name, std::uint64_t id, std::int32_t x, std::int32_t width,
                         std::int32_t height) {
    CreateWindowParams child;
    child.class_name = class_name;
    child.style = kWsChild | kWsVisible;
    child.x = x;
    child.width = width;
    child.height = height;
    child.parent = window_.hwnd;
    child.menu_or_id = id;
    const auto made = create_window_ex(child);
    EXPECT_TRUE(made) << class_name;
    // Recorded even if creation failed. The expectation above reports it, and the caller gets an
    // empty handle.
    window_.children.emplace_back(id, made);
    return made.value_or(WindowHandle{});
  }

  // Rows "page 0", "page 1", … with their keys "p0", "p1", …, queued and included.
  void set_rows(std::size_t count) {
    // Replaces the earlier rows, so 0 empties the list. Nothing is repainted, and selection and
    // scroll fields stay as they were.
    window_.view.rows.clear();
    for (std::size_t i = 0; i < count; ++i) {
      BatchOcrViewRow row;
      row.page_key = "p" + std::to_string(i);
      row.label = "page " + std::to_string(i);
      row.status_text = "queued";
      row.state_key = "batch_ocr.queued";
      window_.view.rows.push_back(row);
    }
  }

  std::string text(std::string_view key) const { return current_ui_text(*window_.context, key); }

  static std::intptr_t point(std::int32_t x, std::int32_t y) { return make_point_lparam(x, y); }
  static std::uintptr_t wheel_notches(std::int32_t notches) {
    // A notch is 120, placed in the high word of the wparam. The step through 16 unsigned bits
    // keeps a negative value from spreading upwards: -1 gives -120, which is 0xFF88, and so
    // 0xFF880000.
    return static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120))) << 16;
  }
  std::intptr_t to_list(std::uint32_t message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
    return send_message(list_, message, wparam, lparam);
  }
  std::intptr_t to_pane(std::uint32_t message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0) {
    return send_message(pane_, message, wparam, lparam);
  }

  // First, so that they outlive the record that refers to them.
  TempDir dir_;
  NullLogSink log_;
  FontFolders folders_;
  BatchOcrWindow window_;
  WindowHandle list_;
  WindowHandle pane_;
  HeldPreviewThreads held_previews_;
};

}  // namespace tavn::testdata
