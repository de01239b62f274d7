// SPDX-License-Identifier: Apache-2.0
#include "net_records/clip_upload_queue.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/address_wait.h"

namespace tavn {
namespace {

std::vector<std::string> queued(ClipUploadQueue& queue) {
  auto texts = queue.texts.lock_ignoring_poison();
  return {texts->begin(), texts->end()};
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(ClipUploadQueue, WhichTextsAreQueued) {
  struct Case {
    const char* name;
    std::string text;
    bool queued;
  };
  const Case cases[] = {
      {"a text", "复制", true},
      {"untrimmed as it is", "  a\n", true},
      {"spaces only", " \t\u3000\n", false},
      {"empty", "", false},
      {"5000 characters", repeated("中", 5000), true},
      {"5001 characters", repeated("中", 5001), false},
      {"3000 characters whole", std::string(3000, 'x'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipUploadQueue queue;
    queue_clipboard_upload(queue, c.text);
    EXPECT_EQ(queued(queue), c.queued ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    EXPECT_EQ(queue.wake.load(), c.queued ? 1u : 0u);
  }
}

TEST(ClipUploadQueue, NineCopiesWhileNobodyTakesLeaveTheLastEight) {
  ClipUploadQueue queue;
  std::vector<std::string> expected;
  for (int i = 1; i <= 9; ++i) {
    queue_clipboard_upload(queue, "copy " + std::to_string(i));
    if (i > 1) expected.push_back("copy " + std::to_string(i));
  }
  EXPECT_EQ(queued(queue), expected);
  EXPECT_EQ(queue.wake.load(), 9u);
}

TEST(ClipUploadQueue, ABrokenLockPushesNothingButStillWakes) {
  ClipUploadQueue queue;
  try {
    auto guard = queue.texts.lock();
    throw 1;
  } catch (int) {
  }
  queue_clipboard_upload(queue, "a");
  EXPECT_EQ(queued(queue), std::vector<std::string>{});
  EXPECT_EQ(queue.wake.load(), 1u);
}

// Whether the thread is asleep in the kernel ("S" in its stat line), so a wake is what ends its wait.
bool sleeping(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] == 'S';
}

// The sync worker may sleep through std::atomic's wait or through the futex wait with a time-out;
// a push wakes either.
TEST(ClipUploadQueue, APushWakesBothKindsOfSleeper) {
  using Wait = std::function<void(ClipUploadQueue&)>;
  const Wait waits[] = {
      [](ClipUploadQueue& queue) { queue.wake.wait(0); },
      [](ClipUploadQueue& queue) {
        while (queue.wake.load() == 0) wait_on_address(queue.wake, 0, std::chrono::hours(1));
      },
  };
  for (const Wait& wait : waits) {
    ClipUploadQueue queue;
    std::atomic<pid_t> tid{0};
    std::future<void> woken = std::async(std::launch::async, [&] {
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      wait(queue);
    });
    while (tid.load() == 0 || !sleeping(tid.load())) std::this_thread::yield();
    queue_clipboard_upload(queue, "a");
    const bool ended = woken.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the push left the sleeper asleep";
    if (!ended) {
      // Set it free so the test ends with its failure.
      queue.wake.notify_all();
      wake_by_address_all(queue.wake);
    }
    woken.get();
    EXPECT_EQ(queue.wake.load(), 1u);
  }
}

}  // namespace
}  // namespace tavn
