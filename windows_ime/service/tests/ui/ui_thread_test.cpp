#include "ui/ui_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "shared_state/ui_post.h"
#include "ui/host_window_poster.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;

// ui_thread_main on a thread of its own, as the service's main thread runs it.
class UiThread {
 public:
  explicit UiThread(std::shared_ptr<UiHandle> ui) : ui_(std::move(ui)) {
    std::packaged_task<int()> task([ui = ui_] { return ui_thread_main(ui, nullptr, nullptr); });
    result_ = task.get_future();
    thread_ = std::thread(std::move(task));
  }
  ~UiThread() {
    // A loop that missed its quit would keep the thread forever; a quit now lets it end.
    if (result_.valid() && result_.wait_for(0s) != std::future_status::ready) post_ui_quit(*ui_);
    thread_.join();
  }
  // The code, or none when the loop has not ended within the time.
  std::optional<int> ended_within(std::chrono::milliseconds time) {
    if (result_.wait_for(time) != std::future_status::ready) return std::nullopt;
    return result_.get();
  }

 private:
  std::shared_ptr<UiHandle> ui_;
  std::future<int> result_;
  std::thread thread_;
};

std::shared_ptr<HostWindowPoster> wait_for_window(UiHandle& ui) {
  for (int i = 0; i < 500; ++i) {
    if (auto poster = std::dynamic_pointer_cast<HostWindowPoster>(ui.host_window.load())) return poster;
    std::this_thread::sleep_for(2ms);
  }
  return nullptr;
}

bool wait_for_redraw_handled(UiHandle& ui) {
  for (int i = 0; i < 500; ++i) {
    if (!ui.redraw_pending.load()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

TEST(UiThreadMain, PublishesItsWindowHandlesRedrawsAndReturnsZeroOnQuit) {
  auto ui = std::make_shared<UiHandle>();
  UiThread thread(ui);
  const std::shared_ptr<HostWindowPoster> host = wait_for_window(*ui);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(window_owner_process(host->window()).has_value());

  // Each handled repaint clears the flag, so every later request is posted again.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(wait_for_redraw_handled(*ui)) << round;
    request_redraw(*ui);
  }
  EXPECT_TRUE(wait_for_redraw_handled(*ui));
  EXPECT_EQ(thread.ended_within(50ms), std::nullopt);

  post_ui_quit(*ui);
  EXPECT_EQ(thread.ended_within(5s), 0);
  // The window went with the loop: the watchdog and later posts find nothing.
  EXPECT_FALSE(window_owner_process(host->window()).has_value());
}

TEST(UiThreadMain, AQuitAskedBeforeTheWindowExistsEndsTheLoopOnceItDoes) {
  auto ui = std::make_shared<UiHandle>();
  post_ui_quit(*ui);
  UiThread thread(ui);
  EXPECT_EQ(thread.ended_within(5s), 0);
}

}  // namespace
}  // namespace tavn
