// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window's record over a host window with every child, a signed-in account on
// https://api.example, a batch state the test fills under its lock, an offline package whose mvf
// model the test installs, and a clock the test moves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preview_threads.h"
#include "../../account/account_fixture.h"
#include "batch_ocr_window_fixture.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "font_fixture/font_fixture.h"
#include "ocr/batch/batch_state.h"
#include "offline/runtime.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_window.h"
#include "ui/ui_log.h"

namespace tavn::testdata {

// Prepares a window record that a refresh can work on, with each of its inputs under the test's
// control. Settings and account live in a store in the temporary folder, the job in the batch
// handle, and the time in now_. Tests change one of these, run the code under test, and read
// captions, visibility and enabled state back from the child windows. Messages the window posts to
// itself are collected by drain_messages and not delivered, so a test can check what was asked for
// without its being carried out.
inline constexpr char kRefreshApiBase[] = "https://api.example";

class BatchRefreshTest : public AccountDirTest {
 protected:
  void SetUp() override {
    AccountDirTest::SetUp();
    store_ = open_data_store(dir_ / "data", log_);
    // Theme and language are fixed so that colours and texts do not depend on the defaults.
    edit_settings([](Settings& s) {
      s.api_base_url = kRefreshApiBase;
      s.theme = ThemeMode::Light;
      s.ui_language = UiLanguage::Zh;
    });
    // User 7 is also the default account of set_job, so a job set without naming an account
    // belongs to the signed-in user.
    sign_in(7);
    runtime_ = std::make_shared<OfflineRuntime>();
    // Only the paths are set. The model counts as absent until install_model writes its file.
    runtime_->layout = offline_layout_under(dir_ / "offline");
    handle_ = std::make_shared<BatchHandle>(store_);
    handle_->offline = runtime_;

    register_system_controls();
    (void)register_class(WindowClass{kBatchHostClass, {}, 0});
    install_every_generated_font(folders_);
    window_.fonts = std::make_shared<FontStore>(folders_.store(log_));
    CreateWindowParams host;
    host.class_name = kBatchHostClass;
    host.style = kWsPopup | kWsVisible;
    host.width = 900;
    host.height = 650;
    window_.hwnd = *create_window_ex(host);
    add_batch_test_children(window_);
    window_.context = store_;
    window_.batch = handle_;
    // Reads now_ anew at each call, so a test moves time by assigning to it.
    window_.clock = [this] { return now_; };
  }

  void TearDown() override {
    (void)destroy_window(window_.hwnd);
    // Empties the queue after the window is gone, or leftovers would turn up in the next test on
    // this thread.
    drain_messages();
    AccountDirTest::TearDown();
  }

  void edit_settings(const std::function<void(Settings&)>& edit) {
    // Works on a copy and publishes the result as a whole; the current settings object is not
    // changed in place.
    Settings settings = *current_settings(*store_);
    edit(settings);
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
  }
  void sign_in(std::uint64_t user) {
    **store_->account.record.write() = AccountRecord{token_for_user(user), "", false};
    // The revision tells one sign-in from another, even when the same user signs in twice.
    store_->account.revision.fetch_add(1);
  }
  void sign_out() {
    **store_->account.record.write() = std::nullopt;
    store_->account.revision.fetch_add(1);
  }

  void install_model() {
    const std::filesystem::path folder = runtime_->layout.pkg / "data" / "ocr-data" / "mon_i";
    std::filesystem::create_directories(folder);
    // An empty file is enough to stand at the model's path; it holds nothing that could be run.
    std::ofstream(folder / "ocr_mw_model.tvn") << "";
  }

  static Page page(std::string key, PageState state = PageState::Queued, bool included = true, std::string text = "") {
    Page page;
    page.request_id = key;
    page.input.label = "页 " + key;
    page.state = state;
    page.included = included;
    page.text = std::move(text);
    return page;
  }
  // The state as a load for the current account and server leaves it, with these pages.
  void set_job(std::vector<Page> pages, std::uint64_t account = 7) {
    Job job;
    job.account_id = account;
    job.api_base = kRefreshApiBase;
    job.language = "mvf";
    job.pages = std::move(pages);
    BatchState& state = this->state();
    state.loaded = current_batch_identity(*store_);
    // Must come before the next line, which moves the job away together with its language.
    state.language = job.language;
    state.job = std::move(job);
  }
  BatchState& state() { return **handle_->state->lock(); }

  // The id must be one of the children made in SetUp, since the lookup is dereferenced unchecked.
  WindowHandle child(std::uint64_t id) const { return *batch_ocr_child(window_, id); }
  std::string text_of(std::uint64_t id) const { return window_text(child(id)); }
  bool shown(std::uint64_t id) const { return is_window_visible(child(id)); }
  bool enabled(std::uint64_t id) const { return is_window_enabled(child(id)); }
  std::string ui(std::string_view key) const { return current_ui_text(*store_, key); }

  // The private messages the window posted to itself, taken off the queue.
  std::vector<std::uint32_t> drain_messages() {
    std::vector<std::uint32_t> posted;
    WindowMessage message;
    // Painting is dispatched, or the invalid windows would answer WM_PAINT for ever.
    for (int i = 0; i < 10000 && peek_message(message, true); ++i) {
      // Numbers from 0x8000 up are the application's own range. Those addressed to the host are
      // noted and dropped; the rest are dispatched as usual.
      if (message.window == window_.hwnd && message.message >= 0x8000) {
        posted.push_back(message.message);
      } else {
        (void)dispatch_message(message);
      }
    }
    return posted;
  }

  FontFolders folders_;
  CapturedLog log_;
  // Declared after the log it writes to, so it is destroyed first and the log outlives it.
  ScopedUiLog ui_log_{log_};
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<OfflineRuntime> runtime_;
  std::shared_ptr<BatchHandle> handle_;
  // Starts an hour after the clock's zero, which leaves room to form earlier times without going
  // below it.
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  BatchOcrWindow window_;
  HeldPreviewThreads held_previews_;  // the tests hand in the previews themselves
};

}  // namespace tavn::testdata
