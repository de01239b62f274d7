// SPDX-License-Identifier: Apache-2.0
#include "crash_report/crash_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "../dirs/scoped_env.h"
#include "crash_report/panic_hook.h"
#include "crash_slot/crash_slot.h"
#include "log/service_log.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// Feeds timed messages through a CrashQueue into runtime_log_loop and counts the files that appear
// in a temporary folder. This shows which messages are dropped as repeats, for want of table space
// or because the folder is full. Time is simulated: a message carries the monotonic reading that
// the loop is given for it. The CrashQueue tests then check the queue's own limits and the
// process-wide slot, which has to be emptied with take_crash_messages before anything is counted.
struct Sent {
  std::string_view kind;
  std::string summary;
  std::string detail;
  std::chrono::seconds at;  // the monotonic time at which the writer takes it
};

// RuntimeLogTest runs the loop on the test's own thread wherever run() is used, so the folder can
// be inspected as soon as run() returns.
class RuntimeLogTest : public testdata::TempDirTest {
 protected:
  // Runs the writer over the messages, each taken at its time; before_take(i) runs just before the
  // i-th message is looked at.
  void run(const std::vector<Sent>& messages, const std::function<void(std::size_t)>& before_take = {}) {
    // The queue is filled before anything reads it, so its capacity has to exceed the number of
    // messages.
    CrashQueue queue(messages.size() + 1);
    for (const Sent& m : messages) ASSERT_TRUE(queue.try_send({m.kind, m.summary, m.detail}));
    // A closed queue still hands out what it holds and then ends the loop; left open, the loop
    // would wait for more and run() would not return.
    queue.close();
    std::size_t taken = 0;
    const auto start = steady_clock::time_point(1000h);
    // The loop reads this clock once for each message, which is why the clock can also count the
    // messages and call before_take. The final check on taken confirms that none was skipped.
    runtime_log_loop(queue, "service", target(), [&] {
      if (before_take) before_take(taken);
      return start + messages[taken++].at;
    });
    EXPECT_EQ(taken, messages.size());
  }

  // The record's time comes from the real system clock, separate from the simulated monotonic one
  // that drives the repeat test.
  CrashRecordTarget target() const {
    return CrashRecordTarget{dir_, [] { return std::string(32, 'a'); }, [] { return std::chrono::system_clock::now(); }};
  }

  // Counts whatever lies in the folder, not just crash records; tests that put other files there
  // have to allow for them.
  std::size_t records() const { return entries().size(); }
};

TEST_F(RuntimeLogTest, SamePairIsWrittenOncePerMinute) {
  // The limit is exact: at 59 s the pair is still a repeat, at 60 s it is written again.
  const struct {
    std::chrono::seconds second_at;
    std::size_t files;
  } cases[] = {{10s, 1}, {59s, 1}, {60s, 2}, {61s, 2}};
  for (const auto& c : cases) {
    for (const std::string& name : entries()) std::filesystem::remove(dir_ / name);
    run({{kCrashKindError, "HTTP sync", "code=500", 0s}, {kCrashKindError, "HTTP sync", "code=500", c.second_at}});
    EXPECT_EQ(records(), c.files) << c.second_at.count();
  }
}

TEST_F(RuntimeLogTest, DuplicateWindowCountsFromTheLastAcceptance) {
  // 0 s written; 50 s dropped (and not refreshed); 61 s written again; 100 s dropped.
  run({{kCrashKindError, "s", "d", 0s}, {kCrashKindError, "s", "d", 50s}, {kCrashKindError, "s", "d", 61s},
       {kCrashKindError, "s", "d", 100s}});
  // Had the drop at 50 s renewed the entry, the message at 61 s would be only 11 s old and one
  // file would remain.
  EXPECT_EQ(records(), 2u);
}

TEST_F(RuntimeLogTest, EntryFromTheFutureStaysUntilItAges) {
  // A monotonic reading below the entry's (as a clock stepped back would give) is no age at all.
  run({{kCrashKindError, "s", "d", 100s}, {kCrashKindError, "s", "d", 0s}, {kCrashKindError, "s", "d", 170s}});
  // The entry is made at 100 s, the reading of 0 s is dropped as a repeat, and at 170 s the entry
  // is 70 s old and the pair is written.
  EXPECT_EQ(records(), 2u);
}

TEST_F(RuntimeLogTest, KindPlaysNoPartInTheDuplicateTest) {
  run({{kCrashKindError, "s", "d", 0s}, {kCrashKindWatchdog, "s", "d", 1s}, {kCrashKindError, "s", "other", 2s}});
  // The watchdog message is dropped because its summary and detail match the first; the third
  // differs in its detail.
  EXPECT_EQ(records(), 2u);
}

TEST_F(RuntimeLogTest, TableOf128RecentPairsDropsThe129th) {
  std::vector<Sent> messages;
  for (int i = 0; i < 129; ++i) messages.push_back({kCrashKindError, "m" + std::to_string(i), "", 1s});
  // Once the 129th arrives its predecessors are younger than a minute; a pair after they aged goes in.
  messages.push_back({kCrashKindError, "late", "", 62s});
  run(messages, [this](std::size_t i) {
    // The folder is emptied first, so only the table can refuse the 129th.
    if (i == 128) {
      // Runs before the message with index 128, the 129th, is looked at. The single file left at
      // the end is then the late one.
      for (const std::string& name : entries()) std::filesystem::remove(dir_ / name);
    }
  });
  ASSERT_EQ(records(), 1u);
  EXPECT_NE(testdata::read_file(dir_ / entries()[0]).find("\"summary\":\"late\""), std::string::npos);
}

TEST_F(RuntimeLogTest, FullFolderTakesNoErrorRecordButAPanicRecord) {
  // The 128 places are counted over all files, whatever their names.
  for (int i = 0; i < 128; ++i) testdata::write_file(dir_ / ("other-" + std::to_string(i) + ".txt"), "x");
  run({{kCrashKindError, "e", "d", 0s}, {kCrashKindWatchdog, "主线程无响应", "observed_ms=1000", 1s}});
  EXPECT_EQ(records(), 128u);

  const testdata::ScopedEnv data_dir("TAVN_DATA_DIR", dir_.c_str());
  const auto folder = dir_ / "logs" / "crash_queue";
  std::filesystem::create_directories(folder);
  // These names hold one dash, whereas a real record's name, such as
  // panic-1700000000123-4242-0.json, holds three. The loop below tells them apart by that.
  for (int i = 0; i < 128; ++i) testdata::write_file(folder / ("panic-" + std::to_string(i) + ".json"), "{}");
  install_panic_hook("service");
  run_panic_hook(PanicInfo{std::source_location::current(), "boom", "0: frame"});
  std::size_t records_written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    records_written += name.starts_with("panic-") && std::count(name.begin(), name.end(), '-') == 3;
  }
  EXPECT_EQ(records_written, 1u);
}

TEST_F(RuntimeLogTest, OldTemporariesGiveUpTheirPlace) {
  const struct {
    std::chrono::minutes age;
    bool written;
  } cases[] = {{11min, true}, {9min, false}};
  for (const auto& c : cases) {
    for (const std::string& name : entries()) std::filesystem::remove(dir_ / name);
    // With the temporary below the folder holds 128 files and is full, so a record fits only if
    // the temporary is removed. That happens at 11 minutes of age but not at 9.
    for (int i = 0; i < 127; ++i) testdata::write_file(dir_ / ("other-" + std::to_string(i) + ".txt"), "x");
    const auto temporary = dir_ / ".error-1-2-3.json.abcd.tmp";
    testdata::write_file(temporary, "{\"summ");
    std::filesystem::last_write_time(temporary, std::filesystem::file_time_type::clock::now() - c.age);
    run({{kCrashKindError, "e", "d", 0s}});
    EXPECT_EQ(std::filesystem::exists(temporary), !c.written) << c.age.count();
    bool record = false;
    for (const std::string& name : entries()) record |= name.starts_with("error-");
    EXPECT_EQ(record, c.written) << c.age.count();
  }
}

// A program that leaves right after reporting an error waits for its record first.
TEST_F(RuntimeLogTest, AWaitEndsOnceTheWriterHasDealtWithWhatWasQueued) {
  CrashQueue queue;
  // With nothing queued there is nothing to wait for, even with a timeout of zero.
  EXPECT_TRUE(queue.wait_until_handled(0ms));
  ASSERT_TRUE(queue.try_send({kCrashKindError, "运行错误", "a.cpp:1"}));
  ASSERT_TRUE(queue.try_send({kCrashKindError, "运行错误", "a.cpp:1"}));  // dropped as a repeat: dealt with too
  EXPECT_FALSE(queue.wait_until_handled(20ms));  // no writer yet
  // Declared after the queue, so the thread is joined before the queue is destroyed.
  std::jthread writer([&] {
    runtime_log_loop(queue, "settings", target(), [] { return steady_clock::now(); });
  });
  EXPECT_TRUE(queue.wait_until_handled(5s));
  EXPECT_EQ(records(), 1u);
  // Ends the loop; without it the join at the end of the scope would wait for a writer that is
  // still waiting for messages.
  queue.close();
}

TEST(CrashQueue, HoldsAtMost128AndNothingAfterClosing) {
  CrashQueue queue;
  for (int i = 0; i < 128; ++i) EXPECT_TRUE(queue.try_send({kCrashKindError, std::to_string(i), ""}));
  EXPECT_FALSE(queue.try_send({kCrashKindError, "129", ""}));
  EXPECT_EQ(queue.receive()->summary, "0");
  EXPECT_TRUE(queue.try_send({kCrashKindError, "room again", ""}));
  queue.close();
  EXPECT_FALSE(queue.try_send({kCrashKindError, "closed", ""}));
  std::size_t left = 0;
  while (queue.receive()) ++left;
  // Of the first 128 one was received and one added, and closing discards none of them.
  EXPECT_EQ(left, 128u);
}

TEST(CrashQueue, StalledWriterCostsSendersNothing) {
  testdata::take_crash_messages();
  constexpr int kThreads = 8;
  constexpr int kCalls = 10'000;
  const auto start = steady_clock::now();
  {
    // The inner scope joins all the senders, so the time taken covers the full 80,000 calls.
    std::vector<std::jthread> senders;
    for (int t = 0; t < kThreads; ++t) {
      senders.emplace_back([] {
        for (int i = 0; i < kCalls; ++i) queue_crash_record(kCrashKindError, "HTTP sync", "code=0");
      });
    }
  }
  const auto took = steady_clock::now() - start;
  EXPECT_LT(took, 50ms) << std::chrono::duration_cast<std::chrono::microseconds>(took).count() << " us";
  // Calls beyond the capacity were dropped without waiting for room.
  EXPECT_EQ(testdata::take_crash_messages().size(), kCrashQueueCapacity);
}

// The log knows no crash code: a filled slot is what makes report_error queue an error record.
TEST(CrashQueue, AFilledSlotTakesTheRecordsOfReportedErrors) {
  testdata::take_crash_messages();
  // Names the line of the report_error call, so the two statements have to stay on neighbouring
  // lines.
  const unsigned line = __LINE__ + 1;
  report_error("an error with user text");
  const std::vector<CrashMessage> queued = testdata::take_crash_messages();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, kCrashKindError);
  EXPECT_EQ(queued[0].summary, "运行错误");
  // The record carries a fixed summary and the place of the call; the reported text itself does
  // not enter it.
  EXPECT_EQ(queued[0].detail, std::string(__FILE__) + ":" + std::to_string(line));
}

}  // namespace
}  // namespace tavn
