// SPDX-License-Identifier: Apache-2.0
// Opening the batch OCR window from other threads: one window thread for the
// requests that come before its window exists, a hidden window shown again, and
// both kinds of refusal. (Timers are read only on their window's thread: the
// window tests check the restarted one.)
#include "ui/batch_ocr/batch_ocr_opener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "eventually/eventually.h"
#include "log/service_log.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_geometry.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/current_ui_text.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"
#include "ui/batch_ocr/batch_ocr_record.h"

namespace tavn::testdata {
namespace {

class BatchOcrOpenerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    store_ = open_data_store(dir_ / "data", log_);
    set_log_file_path(dir_ / "service.log");
    previous_ = set_batch_ocr_thread_starter([this](std::function<void()> body) {
      ++starts_;
      return start_batch_ocr_thread(std::move(body));
    });
  }
  void TearDown() override {
    end_window();
    (void)set_batch_ocr_thread_starter(previous_);
    clear_scripted_failures();
    TempDirTest::TearDown();
  }

  // Nothing in the service ends the window; a test ends its thread as a
  // destroyed window would.
  static void end_window() {
    if (const auto window = published_batch_ocr_window()) (void)post_message(*window, kWmDestroy, 0, 0);
    EXPECT_TRUE(eventually([] { return !published_batch_ocr_window(); }));
  }

  std::string log_text() const {
    return std::filesystem::exists(dir_ / "service.log") ? read_file(dir_ / "service.log") : std::string();
  }
  bool logged(const std::string& line) const {
    return eventually([&] { return log_text().find(line) != std::string::npos; });
  }

  static std::optional<WindowHandle> shown_window() {
    std::optional<WindowHandle> shown;
    (void)eventually([&] {
      shown = published_batch_ocr_window();
      return shown && is_window_visible(*shown);
    });
    return shown;
  }

  CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  BatchOcrThreadStarter previous_;
  std::atomic<int> starts_{0};
};

TEST_F(BatchOcrOpenerTest, TwoRequestsBeforeTheWindowExistsAreBothHandledByOneWindow) {
  std::vector<std::function<void()>> bodies;
  (void)set_batch_ocr_thread_starter([&](std::function<void()> body) -> Result<void> {
    ++starts_;
    bodies.push_back(std::move(body));
    return {};
  });
  // Nobody is signed in: a request for an account shows the window and says so.
  const AccountIdentity stale{"token", 9, 1};
  EXPECT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{stale, {"/tmp/a.png"}}));
  ASSERT_EQ(starts_, 1);
  ASSERT_EQ(bodies.size(), 1U);
  std::thread window_thread(bodies.front());
  const std::optional<WindowHandle> window = shown_window();
  ASSERT_TRUE(window);
  // Run on the window's thread, so what it did before its loop is done and
  // seen.
  (void)send_message(*window, kWmNull, 0, 0);
  const BatchOcrWindow* record = batch_ocr_record(*window);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->toast) << "the second request was handled too";
  EXPECT_EQ(record->toast->text, current_ui_text(*store_, "offline.st.signed_out"));
  end_window();
  window_thread.join();
}

TEST_F(BatchOcrOpenerTest, ARequestWhileHiddenReachesTheLiveWindowAndShowsIt) {
  ASSERT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  const std::optional<WindowHandle> window = shown_window();
  ASSERT_TRUE(window);
  (void)send_message(*window, kWmClose, 0, 0);
  ASSERT_FALSE(is_window_visible(*window));
  EXPECT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_EQ(shown_window(), window);
  EXPECT_EQ(starts_, 1) << "the live window took it: no second thread";
}

TEST_F(BatchOcrOpenerTest, ARefusedWindowEndsItsThreadAndTheNextRequestStartsANewOne) {
  script_call_failure(FailingCall::CreateWindow, kErrorNotEnoughMemory);
  ASSERT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_TRUE(logged("ERROR 创建文件识字窗口失败"));
  EXPECT_FALSE(published_batch_ocr_window());
  EXPECT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_TRUE(shown_window()) << "the classes a thread registered before are no obstacle";
  EXPECT_EQ(starts_, 2);
}

TEST_F(BatchOcrOpenerTest, ARefusedThreadIsReportedAndAnswersFalse) {
  (void)set_batch_ocr_thread_starter([](std::function<void()>) -> Result<void> {
    return std::unexpected(std::string("Resource temporarily unavailable"));
  });
  EXPECT_FALSE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_TRUE(logged("ERROR 打开文件识字失败：Resource temporarily unavailable"));
  EXPECT_FALSE(published_batch_ocr_window());
  (void)set_batch_ocr_thread_starter(start_batch_ocr_thread);
  EXPECT_TRUE(open_batch_ocr_window(store_, BatchOcrOpenRequest{}));
  EXPECT_TRUE(shown_window());
}

}  // namespace
}  // namespace tavn::testdata
