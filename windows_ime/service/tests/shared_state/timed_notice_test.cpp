// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "notice_clock.h"
#include "shared_state/notice_timer.h"
#include "shared_state/popup.h"
#include "shared_state/ui_post.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// The host window: every post it takes, and whether the next one fails.
class RecordingPoster final : public UiPoster {
 public:
  bool post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override {
    std::lock_guard guard(mutex_);
    posts_.push_back({message, wparam, lparam});
    if (fail_next_) {
      fail_next_ = false;
      return false;
    }
    return true;
  }
  void fail_next() {
    std::lock_guard guard(mutex_);
    fail_next_ = true;
  }
  std::size_t repaints() {
    std::lock_guard guard(mutex_);
    std::size_t count = 0;
    for (const Post& post : posts_) count += post.message == kUiRepaintMessage && post.wparam == 0 && post.lparam == 0;
    EXPECT_EQ(count, posts_.size()) << "only repaints, with zero parameters";
    return count;
  }

 private:
  struct Post {
    std::uint32_t message;
    std::uintptr_t wparam;
    std::intptr_t lparam;
  };
  std::mutex mutex_;
  std::vector<Post> posts_;
  bool fail_next_ = false;
};

class TimedNotice : public ::testing::Test {
 protected:
  void SetUp() override { ui_->host_window.store(poster_); }
  // Every timer still waiting ends before the next test.
  void TearDown() override {
    clock_.advance_to(std::chrono::nanoseconds::max());
    EXPECT_TRUE(settled());
  }

  // Until every timer still alive is asleep on the clock: the handle's only other owners are the
  // timer threads, each of which lets its reference go once it has done its work.
  bool settled() {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < until) {
      if (static_cast<std::size_t>(ui_.use_count()) == 1 + clock_.sleeping()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  void advance_to(std::chrono::nanoseconds at) {
    clock_.advance_to(at);
    ASSERT_TRUE(settled()) << "a timer did not end after the clock passed " << at.count() << " ns";
  }

  std::optional<HudVoiceRecord> shown() { return ui_->voice.lock_ignoring_poison()->record; }
  std::uint64_t generation() { return ui_->voice.lock_ignoring_poison()->generation; }
  // What the UI thread does once it has handled WM_APP+1.
  void window_repainted() { clear_ui_repaint_pending(*ui_); }

  static HudVoiceRecord notice(std::string text) { return HudVoiceRecord{std::move(text), HudVoiceState::Notice, 0, 0, {}}; }

  std::shared_ptr<UiHandle> ui_ = std::make_shared<UiHandle>();
  std::shared_ptr<RecordingPoster> poster_ = std::make_shared<RecordingPoster>();
  testdata::NoticeTimers timers_{*ui_};
  testdata::NoticeClock& clock_ = timers_.clock();
};

TEST_F(TimedNotice, ANewerNoticeOutlivesTheOlderOnesTimer) {
  show_timed_notice(ui_, "first", 3, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shown(), notice("first"));
  EXPECT_EQ(poster_->repaints(), 1u);
  window_repainted();

  advance_to(1s);
  show_timed_notice(ui_, "second", 3, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shown(), notice("second"));
  EXPECT_EQ(poster_->repaints(), 2u);
  window_repainted();
  const std::uint64_t second = generation();

  // The first timer ends at 3 s and finds a newer notice: nothing removed, no repaint.
  advance_to(3s);
  EXPECT_EQ(shown(), notice("second"));
  EXPECT_EQ(generation(), second);
  EXPECT_EQ(poster_->repaints(), 2u);

  advance_to(4s - 1ns);
  EXPECT_EQ(shown(), notice("second"));
  advance_to(4s);
  EXPECT_EQ(shown(), std::nullopt);
  EXPECT_EQ(poster_->repaints(), 3u);
  EXPECT_EQ(clock_.waits(), (std::vector<std::chrono::nanoseconds>{3s, 3s}));
}

TEST_F(TimedNotice, TheWaitIsTheSecondsPlusTheNanoseconds) {
  show_timed_notice(ui_, "voice.cancelled", 1, 200'000'000);
  ASSERT_TRUE(settled());
  advance_to(1200ms - 1ns);
  EXPECT_EQ(shown(), notice("voice.cancelled"));
  advance_to(1200ms);
  EXPECT_EQ(shown(), std::nullopt);
  EXPECT_EQ(clock_.waits(), std::vector<std::chrono::nanoseconds>{1200ms});
}

TEST_F(TimedNotice, TheCallersRecordIsShownAsGivenAndTheTextFormIsANoticeOfNobody) {
  HudVoiceRecord own{"没有听到声音", HudVoiceState::Notice, 42, 7, {}};
  show_timed_notice(ui_, own, 2, 0);
  EXPECT_EQ(shown(), own);
  ASSERT_TRUE(settled());  // the timers' waits in the order of the shows
  show_timed_notice(ui_, "已复制");
  EXPECT_EQ(shown(), notice("已复制"));
  // The text form waits 3 s unless told otherwise.
  ASSERT_TRUE(settled());
  EXPECT_EQ(clock_.waits(), (std::vector<std::chrono::nanoseconds>{2s, 3s}));
}

TEST_F(TimedNotice, ABrokenLockDropsTheNoticeAndBothEndsStillAskForARepaint) {
  const HudVoiceRecord before{"", HudVoiceState::Recording, 5, 9, {}};
  ui_->voice.lock_ignoring_poison()->record = before;
  // The generation a show with the lock broken remembers: a timer that took the lock regardless
  // would find it current.
  ui_->voice.lock_ignoring_poison()->generation = 0;
  testdata::break_lock(ui_->voice);

  show_timed_notice(ui_, "not shown", 3, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(poster_->repaints(), 1u);
  window_repainted();

  // Even with the generation still what the show remembered, the timer leaves the slot alone.
  advance_to(3s);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(generation(), 0u);
  EXPECT_EQ(poster_->repaints(), 2u);
}

TEST_F(TimedNotice, NoticesInARowWhileTheWindowIsBusyPostOneRepaint) {
  for (int i = 0; i < 10; ++i) show_timed_notice(ui_, "notice " + std::to_string(i), 3, 0);
  ASSERT_TRUE(settled());
  EXPECT_EQ(shown(), notice("notice 9"));
  EXPECT_EQ(poster_->repaints(), 1u);
  // The last timer's removal is one more request while the first is still queued.
  advance_to(3s);
  EXPECT_EQ(shown(), std::nullopt);
  EXPECT_EQ(poster_->repaints(), 1u);
  window_repainted();
  show_timed_notice(ui_, "after", 3, 0);
  EXPECT_EQ(poster_->repaints(), 2u);
}

TEST_F(TimedNotice, AFailedPostLetsTheNextRequestPost) {
  poster_->fail_next();
  show_timed_notice(ui_, "lost repaint", 3, 0);
  EXPECT_EQ(poster_->repaints(), 1u);
  EXPECT_FALSE(ui_->redraw_pending.load());
  show_timed_notice(ui_, "posted", 3, 0);
  EXPECT_EQ(poster_->repaints(), 2u);
  EXPECT_TRUE(ui_->redraw_pending.load());
  ASSERT_TRUE(settled());
}

TEST_F(TimedNotice, TheTimerKeepsTheHandleAliveUntilItHasRemovedTheNotice) {
  show_timed_notice(ui_, "kept", 3, 0);
  ASSERT_TRUE(settled());
  const std::weak_ptr<UiHandle> handle = ui_;
  const std::shared_ptr<UiHandle> last = handle.lock();
  ui_.reset();  // every other owner of the handle lets it go
  EXPECT_EQ(last.use_count(), 2);
  clock_.advance_to(3s);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (last.use_count() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(last.use_count(), 1);
  EXPECT_EQ(last->voice.lock_ignoring_poison()->record, std::nullopt);
  ui_ = last;
}

TEST(NoticeWait, SecondsAndNanosecondsAddUpWithoutWrappingRound) {
  constexpr std::uint64_t kLongestSeconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000;
  struct Case {
    std::uint64_t seconds;
    std::uint32_t nanoseconds;
    std::chrono::nanoseconds wait;
  };
  const Case cases[] = {
      {3, 0, 3s},
      {1, 200'000'000, 1200ms},
      {0, 999'999'999, 999'999'999ns},
      {0, 1'500'000'000, 1500ms},
      {kLongestSeconds, 854'775'807, std::chrono::nanoseconds::max()},
      {kLongestSeconds, 854'775'808, std::chrono::nanoseconds::max()},
      {kLongestSeconds + 1, 0, std::chrono::nanoseconds::max()},
      {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint32_t>::max(),
       std::chrono::nanoseconds::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notice_wait(c.seconds, c.nanoseconds), c.wait) << c.seconds << " s " << c.nanoseconds << " ns";
  }
}

TEST(TimedPopupTimer, WaitsOnTheHandlesSleeperToo) {
  auto ui = std::make_shared<UiHandle>();
  testdata::NoticeTimers timers(*ui);
  testdata::NoticeClock* clock = &timers.clock();
  show_timed_popup(ui, Popup{"中文", kHudPopup, 0, {}}, 1, 200'000'000);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (clock->sleeping() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(clock->waits(), std::vector<std::chrono::nanoseconds>{1200ms});
  clock->advance_to(1200ms);
  while (ui.use_count() > 1 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(ui->state.lock().value()->notice, std::nullopt);
}

}  // namespace
}  // namespace tavn
