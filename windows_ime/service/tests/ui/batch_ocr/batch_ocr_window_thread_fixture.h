// SPDX-License-Identifier: Apache-2.0
#pragma once
// The batch OCR window built as its thread builds it, but on the test's thread: a settings store
// over a fresh data folder, the window made with one waiting request, the loop's dialog handling
// run by hand.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../../account/account_fixture.h"
#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_objects.h"
#include "preview_threads.h"
#include "store/account_state.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_creation.h"

namespace tavn::testdata {

class BatchOcrThreadTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_key_state();
    store_ = open_data_store(dir_ / "data", log_);
    auto channel = make_message_channel<BatchOcrOpenRequest>();
    sender_.emplace(std::move(channel.sender));
    ASSERT_TRUE(sender_->send(BatchOcrOpenRequest{}));
    window_ = build_batch_ocr_window(std::move(channel.receiver), store_);
    ASSERT_NE(window_, nullptr);
    // A card of its own size: the thread's popup fonts stay unloaded for the tests after these.
    window_->tooltip->painter = [](std::string_view, const ToolWindowColors&, std::uint32_t) {
      return std::optional<TooltipPaint>(TooltipPaint{*Pixmap::create(8, 8), 0.0F});
    };
  }
  void TearDown() override {
    if (window_) tear_down_batch_ocr_window(std::move(window_));
    (void)process_queued_messages();
    reset_key_state();
    TempDirTest::TearDown();
  }

  WindowHandle child(std::uint64_t id) const { return batch_ocr_child(*window_, id).value_or(WindowHandle{}); }

  void sign_in(std::uint64_t user) {
    **store_->account.record.write() = AccountRecord{token_for_user(user), "", false};
    store_->account.revision.fetch_add(1);
  }

  // A key press as the window's loop takes it: the dialog manager first, then the focused window.
  void press(std::uint32_t key, std::intptr_t lparam = 0) {
    const WindowMessage message{get_focus().value_or(window_->hwnd), kWmKeyDown, key, lparam};
    if (!is_dialog_message(window_->hwnd, message)) (void)dispatch_message(message);
    (void)process_queued_messages();
  }

  CapturedLog log_;
  std::shared_ptr<SettingsStore> store_;
  std::optional<MessageSender<BatchOcrOpenRequest>> sender_;
  std::unique_ptr<BatchOcrWindow> window_;
  HeldPreviewThreads held_previews_;
};

}  // namespace tavn::testdata
