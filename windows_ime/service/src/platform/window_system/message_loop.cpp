#include "platform/window_system/message_loop.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace tavn {
namespace {

enum class SendState : std::uint8_t { Waiting, Running, Answered, Failed, Withdrawn };

// One sent message, shared by its sender and the window's thread.
struct PendingSend {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  std::mutex mutex;
  std::condition_variable finished;
  SendState state = SendState::Waiting;
  std::intptr_t result = 0;
};

struct PostedMessage {
  WindowHandle window;
  std::uint32_t message = 0;
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
};

struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::shared_ptr<PendingSend>> sent;
  std::deque<PostedMessage> posted;
  bool owner_waiting = false;
  // Only the owning thread reads or writes these.
  std::unordered_map<std::uint64_t, std::shared_ptr<const WindowProcedure>> procedures;
  std::optional<int> quit_code;
};

// Every live window and the queue of its thread. A post or send looks the window up and queues its
// message under the shared lock, and a window leaves the table under the exclusive lock together
// with what was queued for it: nothing can be queued for a window once it is gone.
struct WindowTable {
  std::shared_mutex mutex;
  std::unordered_map<std::uint64_t, std::shared_ptr<ThreadQueue>> windows;
  std::atomic<std::uint64_t> last_handle{0};
};

// Never destroyed: threads may still post while the process exits.
WindowTable& window_table() {
  static auto* const table = new WindowTable;
  return *table;
}

void finish_send(PendingSend& send, SendState state, std::intptr_t result = 0) {
  {
    std::lock_guard lock(send.mutex);
    send.state = state;
    send.result = result;
  }
  send.finished.notify_all();
}

// Removes what waits in the queue for window (every window when none is given); the caller holds
// the queue's lock. The sends taken out are failed by the caller once the locks are released.
std::vector<std::shared_ptr<PendingSend>> take_queued_for(ThreadQueue& queue, std::optional<WindowHandle> window) {
  std::vector<std::shared_ptr<PendingSend>> failed;
  std::erase_if(queue.posted, [&](const PostedMessage& m) { return !window || m.window == *window; });
  std::erase_if(queue.sent, [&](const std::shared_ptr<PendingSend>& s) {
    if (window && s->window != *window) return false;
    failed.push_back(s);
    return true;
  });
  return failed;
}

void fail_all(const std::vector<std::shared_ptr<PendingSend>>& sends) {
  for (const auto& send : sends) {
    {
      std::lock_guard lock(send->mutex);
      // A sender that gave up already needs no answer.
      if (send->state != SendState::Waiting) continue;
      send->state = SendState::Failed;
    }
    send->finished.notify_all();
  }
}

// The calling thread's queue, made on first use; its windows go when the thread ends.
class ThreadQueueOwner {
 public:
  ThreadQueueOwner() = default;
  ThreadQueueOwner(const ThreadQueueOwner&) = delete;
  ThreadQueueOwner& operator=(const ThreadQueueOwner&) = delete;
  ~ThreadQueueOwner() {
    if (queue_) close();
  }

  ThreadQueue& queue() {
    if (!queue_) queue_ = std::make_shared<ThreadQueue>();
    return *queue_;
  }
  const std::shared_ptr<ThreadQueue>& shared() {
    (void)queue();
    return queue_;
  }
  bool exists() const { return queue_ != nullptr; }

 private:
  void close() {
    std::vector<std::shared_ptr<PendingSend>> failed;
    {
      WindowTable& table = window_table();
      std::unique_lock table_lock(table.mutex);
      for (const auto& [handle, procedure] : queue_->procedures) table.windows.erase(handle);
      std::lock_guard queue_lock(queue_->mutex);
      failed = take_queued_for(*queue_, std::nullopt);
    }
    fail_all(failed);
    // The procedures (and what they hold) go after the locks are released.
    auto procedures = std::move(queue_->procedures);
  }

  std::shared_ptr<ThreadQueue> queue_;
};

thread_local ThreadQueueOwner this_thread_queue;

// The procedure of one of the calling thread's windows; null when it has none of that handle.
std::shared_ptr<const WindowProcedure> own_procedure(WindowHandle window) {
  if (!this_thread_queue.exists()) return nullptr;
  const auto& procedures = this_thread_queue.queue().procedures;
  const auto found = procedures.find(window.value);
  return found == procedures.end() ? nullptr : found->second;
}

struct TakenMessage {
  PostedMessage message;
  std::shared_ptr<PendingSend> send;  // null for a posted message
};

// The next message for the thread, sends first, skipping sends whose senders gave up; the caller
// holds the queue's lock.
std::optional<TakenMessage> take_next(ThreadQueue& queue) {
  while (!queue.sent.empty()) {
    std::shared_ptr<PendingSend> send = std::move(queue.sent.front());
    queue.sent.pop_front();
    std::lock_guard lock(send->mutex);
    if (send->state != SendState::Waiting) continue;
    send->state = SendState::Running;
    PostedMessage message{send->window, send->message, send->wparam, send->lparam};
    return TakenMessage{message, std::move(send)};
  }
  if (queue.posted.empty()) return std::nullopt;
  TakenMessage taken{queue.posted.front(), nullptr};
  queue.posted.pop_front();
  return taken;
}

void dispatch(const TakenMessage& taken) {
  const std::shared_ptr<const WindowProcedure> procedure = own_procedure(taken.message.window);
  if (!procedure) {
    // Destroyed after the message was taken out of the queue.
    if (taken.send) finish_send(*taken.send, SendState::Failed);
    return;
  }
  std::intptr_t result = 0;
  try {
    result = (*procedure)(taken.message.message, taken.message.wparam, taken.message.lparam);
  } catch (...) {
    // The sender learns at once that no answer comes.
    if (taken.send) finish_send(*taken.send, SendState::Failed);
    throw;
  }
  if (taken.send) finish_send(*taken.send, SendState::Answered, result);
}

// Queues through fill under the table's shared lock; false when the window is not live.
template <typename Fill>
bool queue_for_window(WindowHandle window, Fill&& fill) {
  WindowTable& table = window_table();
  std::shared_lock table_lock(table.mutex);
  const auto found = table.windows.find(window.value);
  if (found == table.windows.end()) return false;
  ThreadQueue& queue = *found->second;
  bool wake = false;
  {
    std::lock_guard lock(queue.mutex);
    fill(queue);
    wake = queue.owner_waiting;
  }
  if (wake) queue.ready.notify_one();
  return true;
}

}  // namespace

WindowHandle create_window(WindowProcedure procedure) {
  WindowTable& table = window_table();
  const WindowHandle window{table.last_handle.fetch_add(1, std::memory_order_relaxed) + 1};
  const std::shared_ptr<ThreadQueue>& queue = this_thread_queue.shared();
  queue->procedures.emplace(window.value, std::make_shared<const WindowProcedure>(std::move(procedure)));
  std::unique_lock table_lock(table.mutex);
  table.windows.emplace(window.value, queue);
  return window;
}

bool destroy_window(WindowHandle window) {
  if (!own_procedure(window)) return false;
  ThreadQueue& queue = this_thread_queue.queue();
  std::vector<std::shared_ptr<PendingSend>> failed;
  {
    WindowTable& table = window_table();
    std::unique_lock table_lock(table.mutex);
    table.windows.erase(window.value);
    std::lock_guard queue_lock(queue.mutex);
    failed = take_queued_for(queue, window);
  }
  fail_all(failed);
  // A procedure that destroys its own window keeps running on the copy dispatch holds.
  queue.procedures.erase(window.value);
  return true;
}

bool post_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  return queue_for_window(window,
                          [&](ThreadQueue& queue) { queue.posted.push_back({window, message, wparam, lparam}); });
}

std::expected<std::intptr_t, SendFailure> send_message_timeout(WindowHandle window, std::uint32_t message,
                                                               std::uintptr_t wparam, std::intptr_t lparam,
                                                               std::chrono::milliseconds timeout) {
  if (const auto procedure = own_procedure(window)) return (*procedure)(message, wparam, lparam);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto send = std::make_shared<PendingSend>();
  send->window = window;
  send->message = message;
  send->wparam = wparam;
  send->lparam = lparam;
  const bool queued = queue_for_window(window, [&](ThreadQueue& queue) { queue.sent.push_back(send); });
  if (!queued) return std::unexpected(SendFailure::WindowGone);

  std::unique_lock lock(send->mutex);
  const auto answered = [&] { return send->state == SendState::Answered || send->state == SendState::Failed; };
  if (!send->finished.wait_until(lock, deadline, answered)) {
    // Not taken yet: withdrawn (its thread skips it), so it never runs after its sender has gone.
    // One being run finishes on its thread unread.
    if (send->state == SendState::Waiting) send->state = SendState::Withdrawn;
    return std::unexpected(SendFailure::TimedOut);
  }
  if (send->state == SendState::Failed) return std::unexpected(SendFailure::WindowGone);
  return send->result;
}

std::optional<std::int64_t> window_owner_process(WindowHandle window) {
  WindowTable& table = window_table();
  std::shared_lock table_lock(table.mutex);
  if (!table.windows.contains(window.value)) return std::nullopt;
  return static_cast<std::int64_t>(getpid());
}

void post_quit_message(int code) { this_thread_queue.queue().quit_code = code; }

int run_message_loop() {
  ThreadQueue& queue = this_thread_queue.queue();
  for (;;) {
    std::optional<TakenMessage> taken;
    {
      std::unique_lock lock(queue.mutex);
      while (!(taken = take_next(queue))) {
        if (queue.quit_code) {
          const int code = *queue.quit_code;
          queue.quit_code.reset();
          return code;
        }
        queue.owner_waiting = true;
        queue.ready.wait(lock);
        queue.owner_waiting = false;
      }
    }
    dispatch(*taken);
  }
}

std::size_t process_queued_messages() {
  if (!this_thread_queue.exists()) return 0;
  ThreadQueue& queue = this_thread_queue.queue();
  std::size_t ran = 0;
  for (;;) {
    std::optional<TakenMessage> taken;
    {
      std::lock_guard lock(queue.mutex);
      taken = take_next(queue);
    }
    if (!taken) return ran;
    dispatch(*taken);
    ++ran;
  }
}

}  // namespace tavn
