// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window as the workers see it: a window of the stand-in, owned by the test's
// thread, that keeps the records posted to it in the order they came, freeing each as the real
// window does.
#include <chrono>
#include <cstdint>
#include <thread>
#include <variant>
#include <vector>

#include "net/translation_result.h"
#include "ocr/capture_ocr.h"
#include "platform/window_system/message_loop.h"
#include "shared_state/posted_record.h"

namespace tavn::testdata {

using PostedRecord = std::variant<CaptureFinishedMsg, CaptureOcrResultMsg, TranslationResultMsg>;

struct Posted {
  std::uint32_t message = 0;
  PostedRecord record;
};

class RecordingWindow {
 public:
  RecordingWindow() : window_(create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; })) {}
  ~RecordingWindow() {
    while (take_one()) {
    }
    (void)destroy_window(window_);
  }
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  WindowHandle handle() const { return window_; }

  // What has been posted until count records came or the patience passed, then whatever else
  // is already queued.
  std::vector<Posted> wait_for(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (received_.size() < count && std::chrono::steady_clock::now() < deadline) {
      if (!take_one()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (take_one()) {
    }
    return std::move(received_);
  }

  // What is queued now and what comes within the while.
  std::vector<Posted> take(std::chrono::milliseconds a_while) {
    const auto deadline = std::chrono::steady_clock::now() + a_while;
    do {
      while (take_one()) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::move(received_);
  }

 private:
  bool take_one() {
    WindowMessage message;
    if (!peek_message(message, true)) return false;
    if (message.window != window_) return true;
    switch (message.message) {
      case kCaptureFinishedMessage:
        received_.push_back({message.message, *adopt_record<CaptureFinishedMsg>(message.lparam)});
        break;
      case kCaptureOcrResultMessage:
        received_.push_back({message.message, *adopt_record<CaptureOcrResultMsg>(message.lparam)});
        break;
      case kTranslationResultMessage:
        received_.push_back({message.message, *adopt_translation_result(message.lparam)});
        break;
      default: break;
    }
    return true;
  }

  WindowHandle window_;
  std::vector<Posted> received_;
};

}  // namespace tavn::testdata
