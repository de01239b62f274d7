// SPDX-License-Identifier: Apache-2.0
// The service's update-check step with clocks that move only when a test moves them: when the
// cache stands in for a check, when the server is asked, and when the next decision is due.
#include "net/update_schedule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crash_slot/crash_slot.h"
#include "loopback_server/loopback_server.h"
#include "update_check_fixture.h"

namespace tavn {
namespace {

using testdata::entry_members;
using testdata::kNowSeconds;
using testdata::LoopbackReply;
using testdata::manifest;
using testdata::UpdateCheckFolder;

constexpr std::uint64_t kSecond = 1'000'000'000;

void write_cache(const UpdateCheckFolder& folder, std::string_view api, std::string_view channel, std::int64_t at) {
  testdata::write_file(folder.file(), version_check_json(UpdateCheck{std::string(api), std::string(channel),
                                                                     static_cast<std::uint64_t>(at), std::nullopt}));
}

std::string current_manifest() { return manifest("windows_mongolian", entry_members("10199")); }

TEST(UpdateSchedule, AFreshCacheOfThisBaseAndMachineStandsInForTheCheck) {
  const struct {
    const char* name;
    NativeMachine machine;
    std::string cached_api_suffix;  // after the server's base
    std::string channel;
    std::int64_t age;
    bool asks;
    std::int64_t delay;
  } cases[] = {
      {"23 h old", NativeMachine::X64, "", "windows_mongolian", 23 * 3600, false, 3600},
      {"just written", NativeMachine::X64, "", "windows_mongolian", 0, false, 86'400},
      {"a second short of a day", NativeMachine::X64, "", "windows_mongolian", 86'399, false, 1},
      {"a day old", NativeMachine::X64, "", "windows_mongolian", 86'400, true, 86'400},
      {"in the future", NativeMachine::X64, "", "windows_mongolian", -10, true, 86'400},
      {"base with a slash", NativeMachine::X64, "/", "windows_mongolian", 60, true, 86'400},
      {"other channel", NativeMachine::X64, "", "windows_arm64_mongolian", 60, true, 86'400},
      {"arm64 cache", NativeMachine::Arm64, "", "windows_arm64_mongolian", 60, false, 86'400 - 60},
      // No channel key: never a valid cache, and the check fails.
      {"x86", NativeMachine::X86, "", "windows_mongolian", 60, true, 3600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, current_manifest())}));
    UpdateCheckFolder folder(c.machine);
    write_cache(folder, server.base_url() + c.cached_api_suffix, c.channel, kNowSeconds - c.age);
    UpdateSchedule schedule;
    run_update_check_step(schedule, server.base_url(), true, false, folder.env());
    EXPECT_EQ(server.requests().size(), c.asks ? 1U : 0U);
    EXPECT_EQ(schedule.api_base, server.base_url());
    EXPECT_EQ(schedule.due_ns, folder.monotonic_now + static_cast<std::uint64_t>(c.delay) * kSecond);
  }
}

TEST(UpdateSchedule, ASuccessIsDueAgainInADayAFailureInAnHourWithoutALogLine) {
  const struct {
    LoopbackReply reply;
    std::int64_t delay;
  } cases[] = {
      {LoopbackReply(200, current_manifest()), 86'400},
      {LoopbackReply(503, ""), 3600},
      {LoopbackReply(200, "{}"), 3600},  // no release for this machine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    UpdateCheckFolder folder;
    testdata::take_crash_messages();
    UpdateSchedule schedule;
    run_update_check_step(schedule, server.base_url(), true, false, folder.env());
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(schedule.due_ns, folder.monotonic_now + static_cast<std::uint64_t>(c.delay) * kSecond);
    EXPECT_TRUE(testdata::take_crash_messages().empty());
  }
}

TEST(UpdateSchedule, SwitchedOffOrOfflineItNeitherReadsTheFileNorAsksTheServer) {
  const struct {
    bool auto_check;
    bool offline;
  } cases[] = {{false, false}, {true, true}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.auto_check << c.offline);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, current_manifest())}));
    UpdateCheckFolder folder;
    UpdateSchedule schedule;
    run_update_check_step(schedule, server.base_url(), c.auto_check, c.offline, folder.env());
    EXPECT_TRUE(server.requests().empty());
    // Judging a cache takes the machine and the calendar; a schedule takes the monotonic clock.
    EXPECT_EQ(folder.machine_asked + folder.wall_read + folder.monotonic_read, 0);
    EXPECT_FALSE(schedule.api_base.has_value());
    EXPECT_FALSE(std::filesystem::exists(folder.file()));
  }
}

TEST(UpdateSchedule, TheSameBaseWaitsForItsDueInstantAndAnotherBaseDecidesAtOnce) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(500, "")}));
  UpdateCheckFolder folder;
  UpdateSchedule schedule;
  const UpdateCheckEnv env = folder.env();
  run_update_check_step(schedule, server.base_url(), true, false, env);
  ASSERT_EQ(server.requests().size(), 1U);
  const UpdateSchedule after_first = schedule;

  folder.monotonic_now = after_first.due_ns - 1;
  run_update_check_step(schedule, server.base_url(), true, false, env);
  EXPECT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(schedule.due_ns, after_first.due_ns);

  run_update_check_step(schedule, server.base_url() + "/", true, false, env);
  EXPECT_EQ(server.requests().size(), 2U);
  EXPECT_EQ(schedule.api_base, server.base_url() + "/");

  folder.monotonic_now = schedule.due_ns;
  run_update_check_step(schedule, server.base_url() + "/", true, false, env);
  EXPECT_EQ(server.requests().size(), 3U);
}

TEST(UpdateSchedule, TheCacheLeftByACheckCarriesTheNextCycle) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, current_manifest())}));
  UpdateCheckFolder folder;
  const UpdateCheckEnv env = folder.env();
  UpdateSchedule first;
  run_update_check_step(first, server.base_url(), true, false, env);
  ASSERT_EQ(server.requests().size(), 1U);
  // A restarted service: a new schedule, two hours later on the calendar.
  folder.now_seconds += 7200;
  UpdateSchedule restarted;
  run_update_check_step(restarted, server.base_url(), true, false, env);
  EXPECT_EQ(server.requests().size(), 1U);
  EXPECT_EQ(restarted.due_ns, folder.monotonic_now + (86'400 - 7200) * kSecond);
}

}  // namespace
}  // namespace tavn
