// SPDX-License-Identifier: Apache-2.0
// The translation window as the UI thread keeps it: made into the host's state, taken down with the
// host window, and Tab moving between its controls in the UI loop while it is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "eventually/eventually.h"
#include "log/log_sink.h"
#include "platform/window_system/call_journal.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_objects.h"
#include "platform/window_system/window_types.h"
#include "temp_dir/temp_dir.h"
#include "ui/host_wndproc.h"
#include "ui/translation_window.h"
#include "ui/translation_window_input_steps.h"
#include "ui/ui_log.h"
#include "ui/ui_state.h"
#include "ui_thread_runner.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::UiThread;
using testdata::wait_for_window;
using C = TranslationControl;

// Nothing the window starts leaves the UI thread: a request that would start is refused.
TranslationWindowEnv refusing_env() {
  TranslationWindowEnv env;
  env.start_thread = [](std::string, std::function<void()>) { return false; };
  env.agent = [] { return std::shared_ptr<ApiAgent>(); };
  env.account_token = [] { return std::optional<std::string>(); };
  return env;
}

class TranslationWindowOnTheUiThread : public ::testing::Test {
 protected:
  void SetUp() override {
    use_manual_window_clock();  // the typing pause never ends by itself
    static NullLogSink store_log;  // the state holding the store outlives the loop
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_.path()), LoadedSettings{Settings{}, std::nullopt},
                                             store_log);
    thread_.emplace(ui_, store_);
    host_ = wait_for_window(*ui_);
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(testdata::eventually([&] { return log_.count(LogLevel::Info, "候选窗已创建") == 1; }));
  }
  void TearDown() override {
    thread_.reset();
    use_steady_window_clock();
    set_call_journal(false);
  }

  // The window made into the host's state as the panel dispatcher makes it, opened for the user
  // with text in the input (so that the clear button beside it shows).
  void open_with_text() {
    ASSERT_TRUE(thread_->run(host_->window(), [this](WindowHandle host) {
      UiState& state = *host_ui_state(host);
      state.translation_window = create_translation_window(state.ui, state.store, refusing_env());
      ASSERT_NE(state.translation_window, nullptr);
      TranslationWindowState& window = *state.translation_window;
      open_translation_window(window, std::nullopt, 0, std::nullopt, "", false, false);
      set_window_text_utf8(window.input, "hello");
      main_ = window.hwnd;
      input_ = window.input;
      clear_input_ = translation_child(window, C::clear_input);
    }));
  }

  // Tab pressed in the input, as the keyboard queues it; the focus after the loop took it.
  std::optional<WindowHandle> focus_after_tab_in_input() {
    std::optional<WindowHandle> focus;
    EXPECT_TRUE(thread_->run(host_->window(), [this](WindowHandle) { (void)set_focus(input_); }));
    EXPECT_TRUE(post_message(input_, kWmKeyDown, kVkTab, 0));
    EXPECT_TRUE(thread_->run(host_->window(), [&](WindowHandle) { focus = get_focus(); }));
    return focus;
  }

  testdata::CapturedLog log_;
  ScopedUiLog scoped_{log_};
  testdata::TempDir dir_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::optional<UiThread> thread_;
  std::shared_ptr<HostWindowPoster> host_;
  WindowHandle main_;
  WindowHandle input_;
  WindowHandle clear_input_;
};

TEST_F(TranslationWindowOnTheUiThread, ClosingTheHostWindowDestroysTheTranslationWindow) {
  open_with_text();
  ASSERT_TRUE(is_window(main_));
  set_call_journal(true);
  ASSERT_TRUE(post_message(host_->window(), kWmClose, 0, 0));
  EXPECT_EQ(thread_->ended_within(5s), 0);
  EXPECT_FALSE(is_window(main_));
  EXPECT_FALSE(is_window(input_));
  const std::vector<std::string> journal = call_journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "DestroyWindow TavnTypeTranslationPreviewWindow"),
            journal.end())
      << ::testing::PrintToString(journal);
}

TEST_F(TranslationWindowOnTheUiThread, TabInTheOpenWindowMovesToTheNextTabStop) {
  open_with_text();
  // The clear button comes right after the input among the children made.
  EXPECT_EQ(focus_after_tab_in_input(), clear_input_);
}

TEST_F(TranslationWindowOnTheUiThread, TabInTheClosedWindowIsLeftToTheInput) {
  open_with_text();
  ASSERT_TRUE(thread_->run(host_->window(), [](WindowHandle host) {
    close_translation_session(*host_ui_state(host)->translation_window, std::nullopt, false);
  }));
  EXPECT_EQ(focus_after_tab_in_input(), input_);
}

}  // namespace
}  // namespace tavn
