// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_opener.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "log/service_log.h"
#include "threads/message_channel.h"
#include "threads/named_thread.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_creation.h"
#include "ui/batch_ocr/batch_ocr_opener_state.h"

namespace tavn {
namespace {

constexpr std::string_view kOpenFailedText = "打开文件识字失败：";

struct OpenerState {
  // Covers the send, the start of a thread and the replacement of the stored
  // sender.
  std::mutex mutex;
  std::optional<MessageSender<BatchOcrOpenRequest>> sender;
  BatchOcrThreadStarter starter = start_batch_ocr_thread;
  // Written by the window's thread, read by openers only to post the wake-up.
  std::atomic<std::uint64_t> published{0};
};

OpenerState& opener() {
  static OpenerState state;
  return state;
}

}  // namespace

Result<void> start_batch_ocr_thread(std::function<void()> body) {
  return start_named_thread_with_stack(kBatchOcrThreadName, kWorkerStackBytes, std::move(body));
}

BatchOcrThreadStarter set_batch_ocr_thread_starter(BatchOcrThreadStarter starter) {
  OpenerState& state = opener();
  std::lock_guard guard(state.mutex);
  return std::exchange(state.starter, std::move(starter));
}

void publish_batch_ocr_window(std::optional<WindowHandle> window) {
  opener().published.store(window ? window->value : 0, std::memory_order_release);
}

std::optional<WindowHandle> published_batch_ocr_window() {
  const std::uint64_t value = opener().published.load(std::memory_order_acquire);
  if (value == 0) return std::nullopt;
  return WindowHandle{value};
}

bool open_batch_ocr_window(std::shared_ptr<SettingsStore> context, BatchOcrOpenRequest request) {
  OpenerState& state = opener();
  std::lock_guard guard(state.mutex);
  if (state.sender) {
    std::optional<BatchOcrOpenRequest> returned = state.sender->try_send(std::move(request));
    if (!returned) {
      if (const auto window = published_batch_ocr_window()) {
        (void)post_message(*window, kBatchOpenRequestsMessage, 0, 0);
      }
      return true;
    }
    // The last window thread has ended: this request starts the next one.
    request = std::move(*returned);
  }
  MessageChannel<BatchOcrOpenRequest> channel = make_message_channel<BatchOcrOpenRequest>();
  (void)channel.sender.send(std::move(request));
  // The thread's body owns the receiving end; a refused thread drops it with
  // the body.
  auto receiver = std::make_shared<std::optional<MessageReceiver<BatchOcrOpenRequest>>>(std::move(channel.receiver));
  const Result<void> started = state.starter([receiver, context = std::move(context)]() mutable {
    MessageReceiver<BatchOcrOpenRequest> requests = std::move(**receiver);
    receiver->reset();
    create_batch_ocr_window(std::move(requests), std::move(context));
  });
  if (!started) {
    report_error(std::string(kOpenFailedText) + started.error());
    return false;
  }
  state.sender.emplace(std::move(channel.sender));
  return true;
}

}  // namespace tavn
