// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/message_loop.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/window_system/call_journal.h"
#include "platform/window_system/desktop_state.h"
#include "platform/window_system/scripted_failures.h"
#include "platform/window_system/system_errors.h"
#include "platform/window_system/window_clock.h"
#include "platform/window_system/window_hooks.h"
#include "platform/window_system/window_input.h"

namespace tavn {
namespace window_system {
namespace {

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
    if (window && (s->task || s->window != *window)) return false;
    failed.push_back(s);
    return true;
  });
  if (window) {
    queue.needs_paint.erase(window->value);
  } else {
    queue.needs_paint.clear();
  }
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

std::atomic<std::uint64_t> last_thread_id{0};

// The calling thread's queue, made on first use; its windows go when the thread ends.
class ThreadQueueOwner {
 public:
  ThreadQueueOwner() = default;
  ThreadQueueOwner(const ThreadQueueOwner&) = delete;
  ThreadQueueOwner& operator=(const ThreadQueueOwner&) = delete;
  ~ThreadQueueOwner() {
    if (queue_) close();
  }

  const std::shared_ptr<ThreadQueue>& shared() {
    if (!queue_) {
      queue_ = std::make_shared<ThreadQueue>();
      queue_->thread = this_thread_id();
      Desktop& d = desktop();
      std::lock_guard lock(d.mutex);
      std::erase_if(d.queues, [](const std::weak_ptr<ThreadQueue>& q) { return q.expired(); });
      d.queues.push_back(queue_);
    }
    return queue_;
  }
  bool exists() const { return queue_ != nullptr; }

 private:
  void close() {
    std::vector<std::shared_ptr<PendingSend>> failed;
    std::vector<WindowHandle> gone;
    {
      Desktop& d = desktop();
      std::unique_lock table_lock(d.table_mutex);
      std::lock_guard desktop_lock(d.mutex);
      for (const auto& [handle, record] : queue_->own_windows) {
        d.windows.erase(handle);
        record->destroyed = true;
        gone.push_back(record->handle);
        std::erase(d.z_order, record->handle);
      }
      std::lock_guard queue_lock(queue_->mutex);
      queue_->closed = true;
      failed = take_queued_for(*queue_, std::nullopt);
      queue_->timers.clear();
    }
    fail_all(failed);
    for (const WindowHandle window : gone) forget_input_state_of(window);
    // The procedures (and what they hold) go after the locks are released.
    auto windows = std::move(queue_->own_windows);
  }

  std::shared_ptr<ThreadQueue> queue_;
};

thread_local ThreadQueueOwner thread_queue;
thread_local std::uint64_t thread_id = 0;
thread_local std::uint64_t last_message_time = 0;

struct TakenMessage {
  PostedMessage message;
  std::shared_ptr<PendingSend> send;  // null for a posted message
  bool quit = false;
};

// Takes the next sent message whose sender still waits; the caller holds the queue's lock.
std::shared_ptr<PendingSend> take_send(ThreadQueue& queue) {
  while (!queue.sent.empty()) {
    std::shared_ptr<PendingSend> send = std::move(queue.sent.front());
    queue.sent.pop_front();
    std::lock_guard lock(send->mutex);
    if (send->state != SendState::Waiting) continue;
    send->state = SendState::Running;
    return send;
  }
  return nullptr;
}

// The earliest due timer, rescheduled an interval from now as Win32 does: an overdue timer gives
// one WM_TIMER, never a backlog. The caller holds the queue's lock.
std::optional<PostedMessage> take_due_timer(ThreadQueue& queue, std::uint64_t now) {
  auto due = queue.timers.end();
  for (auto it = queue.timers.begin(); it != queue.timers.end(); ++it) {
    if (it->second.due <= now && (due == queue.timers.end() || it->second.due < due->second.due)) due = it;
  }
  if (due == queue.timers.end()) return std::nullopt;
  due->second.due = now + due->second.interval;
  return PostedMessage{WindowHandle{due->first.first}, kWmTimer, due->first.second, 0, now, {}, nullptr};
}

// Sends, then posted messages (only those sends when posted is false), the quit, paints, timers;
// the caller holds the queue's lock. remove false leaves a posted message in place.
std::optional<TakenMessage> take_next(ThreadQueue& queue, bool remove = true) {
  if (auto send = take_send(queue)) {
    PostedMessage message{send->window, send->message, send->wparam, send->lparam, 0, {}, nullptr};
    return TakenMessage{message, std::move(send)};
  }
  if (!queue.posted.empty()) {
    TakenMessage taken{queue.posted.front(), nullptr};
    if (remove) queue.posted.pop_front();
    return taken;
  }
  if (queue.quit_code) {
    // Made when it is taken, as a paint is: it carries that time.
    TakenMessage taken{PostedMessage{{}, kWmQuit, static_cast<std::uintptr_t>(*queue.quit_code), 0,
                                     window_clock_now(), {}, nullptr},
                       nullptr, true};
    if (remove) queue.quit_code.reset();
    return taken;
  }
  if (!queue.needs_paint.empty()) {
    // Stays until the window validates, as a Win32 update region does.
    return TakenMessage{
        PostedMessage{WindowHandle{*queue.needs_paint.begin()}, kWmPaint, 0, 0, window_clock_now(), {}, nullptr},
        nullptr};
  }
  if (auto timer = take_due_timer(queue, window_clock_now())) return TakenMessage{*timer, nullptr};
  return std::nullopt;
}

std::optional<std::uint64_t> next_timer_due(const ThreadQueue& queue) {
  std::optional<std::uint64_t> next;
  for (const auto& [key, timer] : queue.timers) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

// Runs one send on this thread: the task, or the window's procedure with the send hooks.
void run_send(const std::shared_ptr<PendingSend>& send) {
  std::intptr_t result = 0;
  try {
    if (send->task) {
      result = send->task();
    } else {
      const auto record = own_window(send->window);
      if (!record) {
        // Destroyed after the message was taken out of the queue.
        finish_send(*send, SendState::Failed);
        return;
      }
      result = deliver_sent(record, send->message, send->wparam, send->lparam);
    }
  } catch (...) {
    // The sender learns at once that no answer comes.
    finish_send(*send, SendState::Failed);
    throw;
  }
  finish_send(*send, SendState::Answered, result);
}

WindowMessage to_window_message(const PostedMessage& m) {
  return WindowMessage{m.window, m.message, m.wparam, m.lparam, m.time, m.point.x, m.point.y};
}

// Waits until the queue has something for get_message; the caller holds its lock.
void wait_for_message(ThreadQueue& queue, std::unique_lock<std::mutex>& lock) {
  queue.owner_waiting = true;
  const auto next = next_timer_due(queue);
  if (next && !window_clock_is_manual()) {
    const std::uint64_t now = window_clock_now();
    queue.ready.wait_for(lock, std::chrono::milliseconds(*next > now ? *next - now : 0));
  } else {
    queue.ready.wait(lock);
  }
  queue.owner_waiting = false;
  queue.last_looked_at = window_clock_now();
}

// Waits for the receiving thread's answer until the deadline. One not taken by then is withdrawn
// (its thread skips it), so it never runs after its sender has gone; one being run finishes on its
// thread unread.
std::expected<std::intptr_t, SendFailure> await_answer(PendingSend& send,
                                                      std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(send.mutex);
  const auto answered = [&] { return send.state == SendState::Answered || send.state == SendState::Failed; };
  if (!send.finished.wait_until(lock, deadline, answered)) {
    if (send.state == SendState::Waiting) send.state = SendState::Withdrawn;
    return std::unexpected(SendFailure::TimedOut);
  }
  if (send.state == SendState::Failed) return std::unexpected(SendFailure::WindowGone);
  return send.result;
}

// Senders waiting for an answer until a time on the window clock; a move of the clock wakes them.
struct ClockWaiters {
  std::mutex mutex;
  std::vector<std::shared_ptr<PendingSend>> sends;
};

ClockWaiters& clock_waiters() {
  static auto* const waiters = new ClockWaiters;
  return *waiters;
}

void wake_clock_waiters() {
  std::vector<std::shared_ptr<PendingSend>> sends;
  {
    ClockWaiters& w = clock_waiters();
    std::lock_guard lock(w.mutex);
    sends = w.sends;
  }
  for (const auto& send : sends) {
    // Taking the send's lock orders this wake after the sender's look at the clock.
    std::lock_guard lock(send->mutex);
    send->finished.notify_all();
  }
}

// As await_answer, the deadline in window-clock milliseconds.
std::expected<std::intptr_t, SendFailure> await_answer_on_clock(const std::shared_ptr<PendingSend>& send,
                                                               std::uint64_t deadline) {
  ClockWaiters& w = clock_waiters();
  {
    std::lock_guard lock(w.mutex);
    w.sends.push_back(send);
  }
  std::expected<std::intptr_t, SendFailure> answer = std::unexpected(SendFailure::TimedOut);
  {
    std::unique_lock lock(send->mutex);
    for (;;) {
      if (send->state == SendState::Answered) {
        answer = send->result;
        break;
      }
      if (send->state == SendState::Failed) {
        answer = std::unexpected(SendFailure::WindowGone);
        break;
      }
      const std::uint64_t now = window_clock_now();
      if (now >= deadline) {
        if (send->state == SendState::Waiting) send->state = SendState::Withdrawn;
        break;
      }
      if (window_clock_is_manual()) {
        send->finished.wait(lock);
      } else {
        send->finished.wait_for(lock, std::chrono::milliseconds(deadline - now));
      }
    }
  }
  std::lock_guard lock(w.mutex);
  std::erase(w.sends, send);
  return answer;
}

// Queues through fill under the table's shared lock; false when the window is not live.
template <typename Fill>
bool queue_for_window(WindowHandle window, Fill&& fill) {
  Desktop& d = desktop();
  std::shared_lock table_lock(d.table_mutex);
  const auto found = d.windows.find(window.value);
  if (found == d.windows.end()) return false;
  ThreadQueue& queue = *found->second->queue;
  bool wake = false;
  {
    std::lock_guard lock(queue.mutex);
    fill(queue);
    wake = queue.owner_waiting;
  }
  if (wake) queue.ready.notify_one();
  return true;
}

// A message taken by get_message or peek_message: sends run here; posted ones pass the
// WH_GETMESSAGE hooks, which may change them.
std::optional<WindowMessage> next_message(bool wait, bool remove) {
  ThreadQueue& queue = this_thread_queue();
  for (;;) {
    std::optional<TakenMessage> taken;
    {
      std::unique_lock lock(queue.mutex);
      queue.last_looked_at = window_clock_now();
      while (!(taken = take_next(queue, remove))) {
        if (!wait) return std::nullopt;
        wait_for_message(queue, lock);
      }
    }
    if (taken->send) {
      run_send(taken->send);
      continue;
    }
    if (remove && taken->message.keys) take_thread_key_table(taken->message.keys);
    WindowMessage message = to_window_message(taken->message);
    if (!taken->quit) run_get_message_hooks(message, remove);
    return message;
  }
}

}  // namespace

Desktop& desktop() {
  static auto* const the_desktop = new Desktop;
  return *the_desktop;
}

std::uint64_t this_thread_id() {
  if (thread_id == 0) thread_id = last_thread_id.fetch_add(1, std::memory_order_relaxed) + 1;
  return thread_id;
}

ThreadQueue& this_thread_queue() { return *thread_queue.shared(); }
std::shared_ptr<ThreadQueue> this_thread_queue_shared() { return thread_queue.shared(); }
bool this_thread_has_queue() { return thread_queue.exists(); }

std::shared_ptr<WindowRecord> own_window(WindowHandle window) {
  if (!thread_queue.exists()) return nullptr;
  const auto& windows = this_thread_queue().own_windows;
  const auto found = windows.find(window.value);
  return found == windows.end() ? nullptr : found->second;
}

std::shared_ptr<WindowRecord> find_window(WindowHandle window) {
  Desktop& d = desktop();
  std::shared_lock table_lock(d.table_mutex);
  const auto found = d.windows.find(window.value);
  return found == d.windows.end() ? nullptr : found->second;
}

void wake_queue(ThreadQueue& queue) {
  bool wake = false;
  {
    std::lock_guard lock(queue.mutex);
    wake = queue.owner_waiting;
  }
  if (wake) queue.ready.notify_one();
}

void wake_every_queue() {
  std::vector<std::shared_ptr<ThreadQueue>> queues;
  {
    Desktop& d = desktop();
    std::lock_guard lock(d.mutex);
    for (const auto& weak : d.queues) {
      if (auto queue = weak.lock()) queues.push_back(std::move(queue));
    }
  }
  for (const auto& queue : queues) wake_queue(*queue);
  wake_clock_waiters();
}

bool post_stamped(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                  std::shared_ptr<const KeyTable> keys, bool next) {
  const std::uint64_t now = window_clock_now();
  const WindowPoint cursor = cursor_position();
  if (!keys) keys = key_table_now();
  return queue_for_window(window, [&](ThreadQueue& queue) {
    PostedMessage posted{window, message, wparam, lparam, now, cursor, std::move(keys)};
    if (next) {
      queue.posted.push_front(std::move(posted));
    } else {
      queue.posted.push_back(std::move(posted));
    }
  });
}

std::optional<std::intptr_t> run_on_thread(const std::shared_ptr<ThreadQueue>& queue,
                                           std::function<std::intptr_t()> task,
                                           std::chrono::milliseconds timeout) {
  if (thread_queue.exists() && queue.get() == thread_queue.shared().get()) return task();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto send = std::make_shared<PendingSend>();
  send->task = std::move(task);
  bool wake = false;
  {
    std::lock_guard lock(queue->mutex);
    if (queue->closed) return std::nullopt;
    queue->sent.push_back(send);
    wake = queue->owner_waiting;
  }
  if (wake) queue->ready.notify_one();
  const auto answer = await_answer(*send, deadline);
  if (!answer) return std::nullopt;
  return *answer;
}

// Closes a window's queue entries when it is destroyed; called under the table's exclusive lock.
std::vector<std::shared_ptr<PendingSend>> take_queued_for_window(ThreadQueue& queue, WindowHandle window) {
  std::lock_guard queue_lock(queue.mutex);
  forget_timers_of(queue, window);
  return take_queued_for(queue, window);
}

void fail_sends(const std::vector<std::shared_ptr<PendingSend>>& sends) { fail_all(sends); }

}  // namespace window_system

using namespace window_system;

bool post_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  const bool posted = queue_for_window(window, [&](ThreadQueue& queue) {
    queue.posted.push_back({window, message, wparam, lparam, window_clock_now(), {}, nullptr});
  });
  if (!posted) set_last_error(kErrorInvalidWindowHandle);
  return posted;
}

std::expected<std::intptr_t, SendFailure> send_message_timeout(WindowHandle window, std::uint32_t message,
                                                               std::uintptr_t wparam, std::intptr_t lparam,
                                                               std::chrono::milliseconds timeout) {
  if (const auto record = own_window(window)) return deliver_sent(record, message, wparam, lparam);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto send = std::make_shared<PendingSend>();
  send->window = window;
  send->message = message;
  send->wparam = wparam;
  send->lparam = lparam;
  const bool queued = queue_for_window(window, [&](ThreadQueue& queue) { queue.sent.push_back(send); });
  if (!queued) return std::unexpected(SendFailure::WindowGone);
  return await_answer(*send, deadline);
}

std::expected<std::intptr_t, SendFailure> send_message_timeout_on_clock(WindowHandle window, std::uint32_t message,
                                                                        std::uintptr_t wparam, std::intptr_t lparam,
                                                                        std::chrono::milliseconds timeout,
                                                                        SendTimeoutFlags flags) {
  if (const auto record = own_window(window)) return deliver_sent(record, message, wparam, lparam);
  const std::uint64_t now = window_clock_now();
  const std::uint64_t deadline = now + static_cast<std::uint64_t>(std::max<std::int64_t>(timeout.count(), 0));
  auto send = std::make_shared<PendingSend>();
  send->window = window;
  send->message = message;
  send->wparam = wparam;
  send->lparam = lparam;
  bool hung = false;
  const bool queued = queue_for_window(window, [&](ThreadQueue& queue) {
    hung = flags.abort_if_hung && !queue.owner_waiting && now >= queue.last_looked_at &&
           now - queue.last_looked_at >= kHungThreadMs;
    if (!hung) queue.sent.push_back(send);
  });
  if (!queued) return std::unexpected(SendFailure::WindowGone);
  if (hung) return std::unexpected(SendFailure::TimedOut);
  return await_answer_on_clock(send, deadline);
}

std::intptr_t send_message(WindowHandle window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
  if (const auto record = own_window(window)) return deliver_sent(record, message, wparam, lparam);
  // A day stands for no time-out: a sender without one waits for its answer.
  return send_message_timeout(window, message, wparam, lparam, std::chrono::hours(24)).value_or(0);
}

std::optional<std::int64_t> window_owner_process(WindowHandle window) {
  if (!find_window(window)) return std::nullopt;
  return static_cast<std::int64_t>(getpid());
}

void post_quit_message(int code) {
  journal_call("PostQuitMessage");
  ThreadQueue& queue = this_thread_queue();
  std::lock_guard lock(queue.mutex);
  queue.quit_code = code;
}

bool get_message(WindowMessage& message) {
  message = *next_message(true, true);
  last_message_time = message.time;
  return message.message != kWmQuit;
}

int get_message_result(WindowMessage& message) {
  if (const auto failure = window_system::take_scripted_failure(FailingCall::GetMessage)) {
    set_last_error(*failure);
    return -1;
  }
  return get_message(message) ? 1 : 0;
}

bool peek_message(WindowMessage& message, bool remove) {
  const auto next = next_message(false, remove);
  if (!next) return false;
  message = *next;
  if (remove) last_message_time = message.time;
  return true;
}

std::uint64_t message_time() { return last_message_time; }

std::intptr_t dispatch_message(const WindowMessage& message) {
  const auto record = own_window(message.window);
  if (!record) return 0;
  if (message.message == kWmTimer && !timer_is_set(message.window, message.wparam)) return 0;
  if (take_by_move_loop(record, message)) return 0;
  return call_window_chain(record, message.message, message.wparam, message.lparam);
}

int run_message_loop() {
  WindowMessage message;
  while (get_message(message)) {
    (void)translate_message(message);
    (void)dispatch_message(message);
  }
  return static_cast<int>(message.wparam);
}

std::size_t process_queued_messages(const std::function<bool(const WindowMessage&)>& taken_first) {
  if (!thread_queue.exists()) return 0;
  ThreadQueue& queue = this_thread_queue();
  std::size_t ran = 0;
  for (;;) {
    std::optional<TakenMessage> taken;
    {
      std::lock_guard lock(queue.mutex);
      // A quit stays for the loop: only what comes before it runs here.
      if (queue.sent.empty() && queue.posted.empty() && queue.quit_code) return ran;
      taken = take_next(queue);
    }
    if (!taken) return ran;
    if (taken->send) {
      run_send(taken->send);
    } else {
      if (taken->message.keys) take_thread_key_table(taken->message.keys);
      WindowMessage message = to_window_message(taken->message);
      run_get_message_hooks(message, true);
      if (!taken_first || !taken_first(message)) {
        (void)translate_message(message);
        (void)dispatch_message(message);
      }
    }
    ++ran;
  }
}

}  // namespace tavn
