// SPDX-License-Identifier: Apache-2.0
#include "threads/named_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

#include "ime_core/base/poison_lock.h"
#include "threads/panic.h"

namespace tavn {
namespace {

// Records every panic the hook sees (the previous hook is kept behind it).
struct SeenPanics {
  // Guards panics: the hook adds to it on the thread that panicked while a test reads it on its
  // own.
  std::mutex mutex;
  std::vector<PanicInfo> panics;

  // Tests take this number before they start a thread and pass it to next_after as the place to
  // look from.
  std::size_t count() {
    std::lock_guard lock(mutex);
    return panics.size();
  }
  // The first panic after the first `before`, waiting up to 5 s; none when it never came. Tests in
  // one process share the hook, so each looks only past what came before it.
  std::optional<PanicInfo> next_after(std::size_t before) {
    // 500 rounds of 10 ms make the 5 s.
    for (int i = 0; i < 500; ++i) {
      {
        // The lock ends with this block, before the sleep; held through it, it would keep the hook
        // from adding the panic being waited for.
        std::lock_guard lock(mutex);
        // Index before is the first entry added since the count was taken. It is returned as a
        // copy, since a later push_back may move the elements.
        if (panics.size() > before) return panics[before];
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
};

// The static is set up once, so the hook is chained a single time however many tests ask for it.
SeenPanics& seen_panics() {
  static SeenPanics* seen = [] {
    // Not deleted, because the installed hook keeps this pointer and may run as late as the end of
    // the process.
    auto* made = new SeenPanics;
    chain_panic_hook([made](PanicHook previous) -> PanicHook {
      return [made, previous](const PanicInfo& info) {
        std::lock_guard lock(made->mutex);
        made->panics.push_back(info);
      };
    });
    return made;
  }();
  return *seen;
}

TEST(NamedThread, KernelGetsFifteenBytesTheThreadItsFullName) {
  // The body writes to this promise by reference, and get() below keeps the test from leaving
  // before the names are set.
  std::promise<std::pair<std::string, std::string>> names;
  ASSERT_TRUE(start_named_thread("tavn-model-writer", [&names] {
    // Linux keeps at most 15 bytes of a thread name and a closing zero, so 32 is ample.
    char kernel[32] = {};
    pthread_getname_np(pthread_self(), kernel, sizeof kernel);
    names.set_value({kernel, current_thread_name()});
  }));
  const auto [kernel, full] = names.get_future().get();
  // The full name has 17 characters, and its first 15 end at "writ".
  EXPECT_EQ(kernel, "tavn-model-writ");
  EXPECT_EQ(full, "tavn-model-writer");
  // The name belongs to the thread that was started; the test's own thread has none.
  EXPECT_EQ(current_thread_name(), "");
}

// The connection threads ask for 2 MiB, a quarter of what the process default usually is.
TEST(NamedThread, StackSizedThreadGetsTheStackAskedForItsNameAndItsPanicGuard) {
  constexpr std::size_t kStack = 2 * 1024 * 1024;
  std::promise<std::tuple<std::size_t, std::string, std::string>> seen;
  ASSERT_TRUE(start_named_thread_with_stack("tavn-conn-1234567890", kStack, [&seen] {
    pthread_attr_t attributes;
    std::size_t size = 0;
    // Asks the running thread for its actual stack. If that fails, size stays 0 and the comparison
    // below fails too.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &size);
      pthread_attr_destroy(&attributes);
    }
    char kernel[32] = {};
    pthread_getname_np(pthread_self(), kernel, sizeof kernel);
    seen.set_value({size, kernel, current_thread_name()});
  }));
  const auto [size, kernel, full] = seen.get_future().get();
  EXPECT_EQ(size, kStack);
  EXPECT_EQ(kernel, "tavn-conn-12345");
  EXPECT_EQ(full, "tavn-conn-1234567890");

  SeenPanics& panics = seen_panics();
  // Has to be counted before the thread starts, or its panic could already be among those skipped.
  const std::size_t before = panics.count();
  std::promise<void> ran;
  ASSERT_TRUE(start_named_thread_with_stack("tavn-conn-2", kStack, [&ran] {
    ran.set_value();
    panic("connection thread fault");
  }));
  // This only shows that the body has begun. The panic follows it, so next_after still has to
  // wait.
  ran.get_future().wait();
  const std::optional<PanicInfo> seen_panic = panics.next_after(before);
  ASSERT_TRUE(seen_panic.has_value());
  EXPECT_EQ(seen_panic->message, "connection thread fault");
}

// A stack the system cannot give is refused with its reason, and nothing runs.
TEST(NamedThread, StackSizedThreadRefusedReportsTheSystemsReason) {
  bool ran = false;
  // One byte is below the smallest stack a thread may have, so the system refuses with error 22.
  auto started = start_named_thread_with_stack("tavn-conn-x", 1, [&ran] { ran = true; });
  // error() may be read only when there is no value, hence an assertion.
  ASSERT_FALSE(started.has_value());
  EXPECT_EQ(started.error(), "Invalid argument (os error 22)");
  EXPECT_FALSE(ran);
}

TEST(NamedThread, EscapingExceptionEndsOnlyThatThreadAndBreaksItsLocks) {
  SeenPanics& seen = seen_panics();
  const std::size_t before = seen.count();
  PoisonMutex<int> shared(0);
  const std::source_location started = std::source_location::current();
  std::source_location raised;
  std::promise<void> ended;
  // Outside an assertion macro, whose argument lines all read as the macro's own.
  const bool started_thread = start_named_thread(
      "tavn-test-worker",
      [&] {
        // Declared before the lock guard and so destroyed after it: when the panic unwinds the
        // body, the guard first marks the mutex as poisoned and only then is ended set. The check
        // of is_poisoned below relies on this order.
        struct Ended {
          std::promise<void>& ended;
          ~Ended() { ended.set_value(); }
        } on_exit{ended};
        auto guard = shared.lock();
        // Must stay on the line directly above panic, as the test expects the reported line to be
        // this one plus 1.
        raised = std::source_location::current();
        panic("worker failed");
      },
      started);
  ASSERT_TRUE(started_thread);
  // The thread uses the test's locals by reference, so the test waits here; this also makes raised
  // ready to be read.
  ended.get_future().get();
  const std::optional<PanicInfo> seen_panic = seen.next_after(before);
  // The thread's guard saw the panic leave its scope.
  EXPECT_TRUE(shared.is_poisoned());
  ASSERT_TRUE(seen_panic.has_value());
  EXPECT_EQ(seen_panic->message, "worker failed");
  EXPECT_EQ(seen_panic->location.line(), raised.line() + 1);
  EXPECT_FALSE(seen_panic->trace.empty());
  // One panic is reported once, not again by an outer handler.
  EXPECT_EQ(seen.count(), before + 1);
}

TEST(NamedThread, ExceptionWithoutLocationIsPlacedAtTheStarter) {
  const std::source_location started = std::source_location::current();
  // A runtime_error carries no source location, so the place of the start given as second argument
  // is used.
  const PanicInfo info = panic_info_of(std::make_exception_ptr(std::runtime_error("plain")), started);
  EXPECT_EQ(info.location.line(), started.line());
  EXPECT_EQ(info.message, "plain");
  // An int has no what(), so a fixed text takes the place of the message.
  const PanicInfo unknown = panic_info_of(std::make_exception_ptr(42), started);
  EXPECT_EQ(unknown.message, "unknown exception");
  EXPECT_EQ(unknown.location.line(), started.line());
}

TEST(PanicText, SummaryAndMessage) {
  const std::source_location here = std::source_location::current();
  EXPECT_EQ(panic_summary(here), std::string("panic at ") + here.file_name() + ":" + std::to_string(here.line()));
  // The message text names the thread, then the place, then the message on a line of its own.
  EXPECT_EQ(panic_message_text(PanicInfo{here, "m", ""}, "tavn-accept"),
            std::string("thread 'tavn-accept' panicked at ") + here.file_name() + ":" + std::to_string(here.line()) +
                ":\nm\n");
}

}  // namespace
}  // namespace tavn
