// SPDX-License-Identifier: Apache-2.0
#pragma once
// Time as the timers of the timed HUD items see it in tests: it moves only when the test moves it,
// and a timer's sleep ends once the clock has reached the end of its wait.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "shared_state/ui_handle.h"

namespace tavn::testdata {

class NoticeClock {
 public:
  void sleep(std::chrono::nanoseconds wait) {
    std::unique_lock lock(mutex_);
    const auto until = wait > std::chrono::nanoseconds::max() - now_ ? std::chrono::nanoseconds::max() : now_ + wait;
    waits_.push_back(wait);
    const auto entry = wakes_.insert(until);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= until; });
    wakes_.erase(entry);
  }

  void advance_to(std::chrono::nanoseconds at) {
    std::lock_guard guard(mutex_);
    now_ = at;
    changed_.notify_all();
  }

  // The timers whose wait has not ended yet; one the clock has passed counts no more, even before
  // its thread has woken.
  std::size_t sleeping() {
    std::lock_guard guard(mutex_);
    return static_cast<std::size_t>(std::distance(wakes_.upper_bound(now_), wakes_.end()));
  }

  // Every wait asked for, in order.
  std::vector<std::chrono::nanoseconds> waits() {
    std::lock_guard guard(mutex_);
    return waits_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::nanoseconds now_{0};
  std::multiset<std::chrono::nanoseconds> wakes_;
  std::vector<std::chrono::nanoseconds> waits_;
};

// A handle's timers on a clock of their own for as long as this lives; at its end every timer
// still waiting is let go.
class NoticeTimers {
 public:
  explicit NoticeTimers(UiHandle& ui) {
    ui.notice_sleeper = [clock = clock_](std::chrono::nanoseconds wait) { clock->sleep(wait); };
  }
  ~NoticeTimers() { clock_->advance_to(std::chrono::nanoseconds::max()); }
  NoticeTimers(const NoticeTimers&) = delete;
  NoticeTimers& operator=(const NoticeTimers&) = delete;

  NoticeClock& clock() { return *clock_; }

 private:
  std::shared_ptr<NoticeClock> clock_ = std::make_shared<NoticeClock>();
};

// The notice the HUD's voice item shows, with the wait of the latest timer to start waiting.
struct ShownNotice {
  std::string text;
  std::chrono::nanoseconds duration{0};
};

// For a clock that does not move: the notice's timer may still be on its way to its sleep, so
// this waits a while for one to be asleep.
inline std::optional<ShownNotice> shown_notice(UiHandle& ui, NoticeClock& clock) {
  const std::optional<HudVoiceRecord> record = ui.voice.lock_ignoring_poison()->record;
  if (!record || record->state != HudVoiceState::Notice) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (clock.sleeping() == 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::vector<std::chrono::nanoseconds> waits = clock.waits();
  return ShownNotice{record->text, waits.empty() ? std::chrono::nanoseconds{0} : waits.back()};
}

}  // namespace tavn::testdata
