// SPDX-License-Identifier: Apache-2.0
#include "shared_state/popup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "shared_state/ui_post.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// Runs timed popups on real timers and watches the handle's notice slot until it empties, while
// the poster lists the messages sent. Posts can come from a timer's thread as well as from the
// test, hence the mutex around the list. Since real time passes, the checks use bounds and
// generous limits instead of exact moments.
class CountingPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    std::lock_guard guard(mutex);
    messages.push_back(message);
    return true;
  }
  std::vector<std::uint32_t> taken() {
    std::lock_guard guard(mutex);
    return messages;
  }
  std::mutex mutex;
  std::vector<std::uint32_t> messages;
};

// Returns a copy, and the temporary guard is gone once the statement ends, so callers never hold
// the state lock.
std::optional<Popup> current_popup(UiHandle& ui) { return ui.state.lock().value()->notice; }

bool popup_clears_within(UiHandle& ui, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (!current_popup(ui)) return true;
    // The lock is free during this pause, so the timer can take it and clear the slot.
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(TimedPopup, ShowsThenClearsAfterItsTimeWithARepaintEachWay) {
  auto ui = std::make_shared<UiHandle>();
  auto poster = std::make_shared<CountingPoster>();
  ui->host_window.store(poster);
  const auto shown_at = std::chrono::steady_clock::now();
  show_timed_popup(ui, Popup{"英文", 1, 0}, 1, 50'000'000);
  ASSERT_TRUE(current_popup(*ui).has_value());
  EXPECT_EQ(current_popup(*ui)->text, "英文");
  EXPECT_EQ(current_popup(*ui)->duration, 1050ms);
  EXPECT_EQ(poster->taken(), std::vector<std::uint32_t>{kUiRepaintMessage});
  clear_ui_repaint_pending(*ui);  // the UI thread painted it
  EXPECT_TRUE(popup_clears_within(*ui, 4s));
  // The record's duration is the timer's wait: never cleared sooner.
  EXPECT_GE(std::chrono::steady_clock::now() - shown_at, 1050ms);
  // The slot may be seen empty before the timer has posted its repaint, so the post gets a moment
  // to arrive.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(poster->taken(), (std::vector<std::uint32_t>{kUiRepaintMessage, kUiRepaintMessage}));
}

TEST(TimedPopup, AnOlderTimerLeavesANewerPopupInPlace) {
  auto ui = std::make_shared<UiHandle>();
  show_timed_popup(ui, Popup{"first", 0, 0}, 0, 30'000'000);
  show_timed_popup(ui, Popup{"second", 0, 0}, 0, 400'000'000);
  // After 150 ms the 30 ms timer is over and the 400 ms one is still waiting.
  std::this_thread::sleep_for(150ms);
  ASSERT_TRUE(current_popup(*ui).has_value());
  EXPECT_EQ(current_popup(*ui)->text, "second");
  // Two shows make generation 2, and the outdated timer must not have changed it.
  EXPECT_EQ(ui->state.lock().value()->notice_generation, 2u);
  EXPECT_TRUE(popup_clears_within(*ui, 3s));
}

// The request made without a window is dropped, not kept: one message is there at the end, not
// two.
TEST(UiPost, QuitIsPostedAsItsOwnMessage) {
  UiHandle ui;
  auto poster = std::make_shared<CountingPoster>();
  post_ui_quit(ui);  // no window yet: nothing
  ui.host_window.store(poster);
  post_ui_quit(ui);
  EXPECT_EQ(poster->taken(), std::vector<std::uint32_t>{kUiQuitMessage});
}

}  // namespace
}  // namespace tavn
