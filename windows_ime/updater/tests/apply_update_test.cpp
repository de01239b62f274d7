// SPDX-License-Identifier: Apache-2.0
#include "shutdown/apply_update.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_service_stop_os.h"

namespace tavn::updater {
namespace {

using testing::FakeServiceStopOs;
using testing::kNewcomer;
using testing::kService;
using namespace std::chrono_literals;
using Lock = FakeServiceStopOs::Lock;

// Runs apply_update against a scripted fake of the OS and checks both its result and what it left
// behind. Each table entry starts from a running, installed service, changes it through its
// script, at once or at a later moment, and states the exact failure text or success. The
// parameterized test applies the optional expectations and, for each entry, checks that handles
// and the lock are given back. The separate tests below cover the number of probes, the time
// limits, read from the fake's clock, and the order of taking the lock and probing.
struct Case {
  // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::function<void(FakeServiceStopOs&)> script;  // over a running installed service
  std::optional<std::string> error;                 // nullopt: success
  RegistryView view = RegistryView::Bits64;
  // Left nullopt, this field and the two below are not checked.
  std::optional<bool> service_runs_after;           // the held service's state at the end
  std::optional<int> companion_runs;
  // Shows how far the run came: the registry is first read in verified_companion, after the
  // process has been identified.
  std::optional<bool> registry_read;
};

FakeServiceStopOs::Process other_service(std::filesystem::path image) { return {true, 1000, 7, std::move(image)}; }

// The values after each script are, in order: error, view, service still running, companion runs,
// registry read.
const Case kCases[] = {
    {"NoSocketNoLockIsDoneWithoutTheRegistry",
     [](auto& os) {
       os.end_process(kService);
       os.lock = Lock::Missing;
       os.registry.clear();
     },
     std::nullopt, RegistryView::Bits64, std::nullopt, 0, false},
    {"LockFreedWithoutSocketIsDone",
     [](auto& os) {
       // The lock is still held at first, so wait_starting_or_ending polls. At 2 s, well inside
       // its 15 s, the process ends, the lock is acquired and the second probe finds no socket:
       // success without identifying anyone.
       os.pipe_server.reset();
       os.at(2s, [](auto& w) { w.end_process(kService); });
     },
     std::nullopt, RegistryView::Bits64, false, 0, false},
    {"LockFreedButSocketBack",
     [](auto& os) {
       os.pipe_server.reset();
       os.at(1s, [](auto& w) { w.end_process(kService); });
       // Puts the newcomer between taking the lock and the probe that follows it, the one moment
       // that second probe is there for.
       os.on_lock_taken = [](auto& w) { w.serve(kNewcomer, other_service("/opt/tavn/1.1.99/tavn_service")); };
     },
     "单实例持有线程已退出，但服务管道再次出现；安装停止", RegistryView::Bits64, false, 0, false},
    {"StartingServiceThatComesToServeIsStopped",
     [](auto& os) {
       os.pipe_server.reset();
       // The connection found at 3 s is handed to identify, and the ordinary stop follows, hence
       // one companion run.
       os.at(3s, [](auto& w) { w.pipe_server = kService; });
     },
     std::nullopt, RegistryView::Bits64, false, 1, true},
    {"InstalledServiceIsStoppedByItsCompanion", [](auto&) {}, std::nullopt, RegistryView::Bits64, false, 1, true},
    {"ServiceOfAnotherUser", [](auto& os) { os.processes.at(kService).uid = 1001; },
     "当前管道服务 100 属于其他登录会话，安装停止", RegistryView::Bits64, true, 0, false},
    {"ServiceOfAnotherLoginSession", [](auto& os) { os.processes.at(kService).audit_session = 8; },
     "当前管道服务 100 属于其他登录会话，安装停止", RegistryView::Bits64, true, 0, false},
    {"AuditSessionKnownOnOneSideOnly", [](auto& os) { os.processes.at(kService).audit_session.reset(); },
     std::nullopt, RegistryView::Bits64, false, 1, true},
    {"ServiceOutsideTheRoot",
     [](auto& os) {
       // The file has to exist for its path to resolve; otherwise the run would fail before the
       // root comparison.
       os.files.insert("/home/u/tavn/tavn_service");
       os.processes.at(kService).image = "/home/u/tavn/tavn_service";
     },
     "管道所属进程不是机器安装根目录内的 Tavn 服务：/home/u/tavn/tavn_service", RegistryView::Bits64, true, 0, true},
    {"RootDifferingInCaseIsAnotherFolder",
     [](auto& os) {
       // Made a real directory so that the root itself passes its checks and the exact path
       // comparison decides.
       os.directories.insert("/opt/Tavn");
       os.registry.insert_or_assign(RegistryView::Bits64, "/opt/Tavn");
     },
     "管道所属进程不是机器安装根目录内的 Tavn 服务：/opt/tavn/1.1.99/tavn_service", RegistryView::Bits64, true, 0, true},
    {"ExecutableOfAnotherName",
     [](auto& os) {
       // The process image keeps its usual path, but resolves to another name. It is still inside
       // the root, so only the file name check refuses it.
       os.links["/opt/tavn/1.1.99/tavn_service"] = "/opt/tavn/1.1.99/tavn_service.old";
     },
     "管道所属进程不是机器安装根目录内的 Tavn 服务：/opt/tavn/1.1.99/tavn_service.old", RegistryView::Bits64, true, 0,
     true},
    {"View32AskedWithOnlyThe64Key", [](auto&) {},
     "机器安装根目录 HKLM\\SOFTWARE\\TavnType\\InstallRoot（32 位视图）不可验证：WIN32_ERROR(2)", RegistryView::Bits32,
     true, 0, true},
    {"RootNotAString", [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, std::unexpected(1630L)); },
     "机器安装根目录 HKLM\\SOFTWARE\\TavnType\\InstallRoot（64 位视图）不可验证：WIN32_ERROR(1630)",
     RegistryView::Bits64, true, 0, true},
    {"RootEmpty", [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, ""); },
     "机器安装根目录 HKLM\\SOFTWARE\\TavnType\\InstallRoot（64 位视图）不可验证：WIN32_ERROR(0)", RegistryView::Bits64,
     true, 0, true},
    {"RootAboveTheValueBuffer",
     [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, "/" + std::string(32767, 'a')); },
     "机器安装根目录 HKLM\\SOFTWARE\\TavnType\\InstallRoot（64 位视图）不可验证：WIN32_ERROR(0)", RegistryView::Bits64,
     true, 0, true},
    {"RootFillingTheValueBuffer",
     [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, "/" + std::string(32766, 'a')); },
     "机器安装根目录不存在或不是绝对目录", RegistryView::Bits64, true, 0, true},
    {"RootWithANulInside",
     [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, std::string("/opt/tavn\0x", 11)); },
     "机器安装根目录不是完整路径字符串", RegistryView::Bits64, true, 0, true},
    {"RootRelative",
     [](auto& os) {
       // Exists as a directory, so the refusal can only come from the path being relative.
       os.directories.insert("opt/tavn");
       os.registry.insert_or_assign(RegistryView::Bits64, "opt/tavn");
     },
     "机器安装根目录不存在或不是绝对目录", RegistryView::Bits64, true, 0, true},
    {"RootMissing", [](auto& os) { os.registry.insert_or_assign(RegistryView::Bits64, "/opt/gone"); },
     "机器安装根目录不存在或不是绝对目录", RegistryView::Bits64, true, 0, true},
    {"ServiceEndsWhileLookedAt", [](auto& os) { os.on_image_read = [](auto& w) { w.end_process(kService); }; },
     std::nullopt, RegistryView::Bits64, false, 0, false},
    {"ServiceEndsWhileLookedAtAndAnotherServes",
     [](auto& os) {
       // The service ends inside verified_companion, before the registry is read. That function's
       // error is dropped because the process is gone, and confirm_service_gone then finds process
       // 200 on the socket.
       os.on_image_read = [](auto& w) {
         w.end_process(kService);
         w.serve(kNewcomer, other_service("/opt/tavn/1.1.99/tavn_service"));
       };
     },
     "原服务进程 100 已退出，但管道现在属于进程 200；不追随新进程，安装停止", RegistryView::Bits64, false, 0, false},
    {"HangingCompanion", [](auto& os) { os.companion_exit.reset(); os.on_companion = nullptr; },
     "配套更新器未在 30 秒内结束；没有强杀，安装停止", RegistryView::Bits64, true, 1, true},
    {"CompanionFails", [](auto& os) { os.companion_exit = 1; os.on_companion = nullptr; },
     "配套更新器退出失败，退出码 1；安装停止", RegistryView::Bits64, true, 1, true},
    {"ServiceOutlivesTheCompanion", [](auto& os) { os.on_companion = nullptr; },
     "原服务进程 100 未在 15 秒内退出；安装停止", RegistryView::Bits64, true, 1, true},
    {"NewServerAtTheEnd",
     [](auto& os) {
       os.on_companion = [](auto& w) {
         // The change comes after the companion has been started, while the updater waits. The old
         // process ends as wanted, yet the final probe meets a new server, which is reported and
         // not stopped.
         w.at(300ms, [](auto& x) {
           x.end_process(kService);
           x.serve(kNewcomer, other_service("/opt/tavn/1.1.99/tavn_service"));
         });
       };
     },
     "原服务进程 100 已退出，但管道现在属于进程 200；不追随新进程，安装停止", RegistryView::Bits64, false, 1, true},
    {"RunningServiceWithoutLockFile", [](auto& os) { os.lock = Lock::Missing; },
     "运行中的服务 100 没有可保留的单实例对象，安装停止", RegistryView::Bits64, true, 0, false},
    {"SocketGoneWhileServiceRuns", [](auto& os) { os.on_image_read = [](auto& w) { w.pipe_server.reset(); }; },
     "原服务进程 100 仍在运行，但管道已消失；安装停止", RegistryView::Bits64, true, 0, true},
    {"AnotherServerBeforeTheStop",
     [](auto& os) {
       os.on_image_read = [](auto& w) {
         // Unlike the case above, process 100 keeps running and only the socket changes hands.
         // reconfirm_identity compares 200 with 100 and fails before a companion is started.
         w.processes[kNewcomer] = other_service("/opt/tavn/1.1.99/tavn_service");
         w.pipe_server = kNewcomer;
       };
     },
     "服务身份在退出前改变（原进程 100，现进程 200）；安装停止", RegistryView::Bits64, true, 0, true},
    {"CompanionNotBesideTheService",
     [](auto& os) {
       os.directories.insert("/opt/tavn/other");
       os.files.insert("/opt/tavn/other/tavn_updater");
       // The target is a regular file of the right name inside the root; only the comparison with
       // the service's own folder fails.
       os.links["/opt/tavn/1.1.99/tavn_updater"] = "/opt/tavn/other/tavn_updater";
     },
     "配套更新器不属于相同的已安装版本目录：/opt/tavn/other/tavn_updater", RegistryView::Bits64, true, 0, true},
    {"CompanionIsAFolder",
     [](auto& os) {
       os.files.erase("/opt/tavn/1.1.99/tavn_updater");
       // The path still resolves, so the regular file check is what refuses it, not the lookup.
       os.directories.insert("/opt/tavn/1.1.99/tavn_updater");
     },
     "配套更新器不属于相同的已安装版本目录：/opt/tavn/1.1.99/tavn_updater", RegistryView::Bits64, true, 0, true},
    {"CompanionMissing", [](auto& os) { os.files.erase("/opt/tavn/1.1.99/tavn_updater"); },
     "已运行版本的配套更新器不可用：No such file or directory (os error 2)", RegistryView::Bits64, true, 0, true},
    {"SocketBusyPastThreeSeconds", [](auto& os) { os.busy_until = os.clock + 10s; },
     "探测当前用户服务管道失败：等待当前用户服务管道超时", RegistryView::Bits64, true, 0, false},
    {"SocketBusyForASecond", [](auto& os) { os.busy_until = os.clock + 1s; }, std::nullopt, RegistryView::Bits64,
     false, 1, true},
    {"ServerIdZero",
     [](auto& os) {
       // Process 0 gets a full entry, so the refusal comes from the id check and not from a
       // process that cannot be found.
       os.processes[0] = os.processes.at(kService);
       os.pipe_server = 0;
     },
     "服务管道返回了无效进程身份", RegistryView::Bits64, std::nullopt, 0, false},
};

class ApplyUpdate : public ::testing::TestWithParam<Case> {};

TEST_P(ApplyUpdate, Branch) {
  const Case& c = GetParam();
  FakeServiceStopOs os;
  testing::install_running_service(os);
  // Runs after the installation because scripts alter or remove what it set up.
  c.script(os);
  const Result<void> result = apply_update(os, c.view);
  if (c.error) {
    // ASSERT ends the test here on an unexpected success, where reading error() would be
    // undefined.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), *c.error);
  } else {
    EXPECT_TRUE(result) << result.error();
  }
  if (c.service_runs_after) EXPECT_EQ(os.running(kService), *c.service_runs_after);
  if (c.companion_runs) EXPECT_EQ(os.companion_runs, *c.companion_runs);
  if (c.registry_read) EXPECT_EQ(os.registry_reads > 0, *c.registry_read);
  // apply_update has returned, so its ServiceHold is already destroyed; a count above 0 means some
  // branch kept a handle.
  EXPECT_EQ(os.open_handles, 0) << "every handle is given back";
  EXPECT_NE(os.lock, Lock::Ours) << "a lock taken is released at the end";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyUpdate, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// With neither the socket nor the lock file there is nothing to wait for: one probe, no lock.
TEST(ApplyUpdateNothingRunning, OneProbeAndNoLockTested) {
  FakeServiceStopOs os;
  testing::install_running_service(os);
  os.end_process(kService);
  os.lock = Lock::Missing;
  EXPECT_TRUE(apply_update(os, RegistryView::Bits64));
  // The fake notes the lock's state at each probe, so the size is the number of probes. A second
  // one would mean the wait loop had been entered.
  EXPECT_EQ(os.lock_at_probes.size(), 1u);
  EXPECT_EQ(os.lock_tests, 0);
}

// The service runs and holds its lock but never serves the socket, so neither way out of
// wait_starting_or_ending is taken and the deadline ends it.
TEST(ApplyUpdateTiming, LockHeldWithoutSocketGivesUpAfterFifteenSecondsOfShortPolls) {
  FakeServiceStopOs os;
  testing::install_running_service(os);
  os.pipe_server.reset();
  const auto start = os.clock;
  const Result<void> result = apply_update(os, RegistryView::Bits64);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "服务持有单实例对象，但未在时限内建立管道或退出；安装停止");
  EXPECT_GE(os.clock - start, 15s);
  // 600 polls of 25 ms make 15 s, and the last sleep is cut to the time left; the 30 ms leave room
  // for about one poll more.
  EXPECT_LT(os.clock - start, 15s + 30ms);
  for (const auto sleep : os.sleeps) EXPECT_LE(sleep, 25ms);
  EXPECT_TRUE(os.running(kService));
  // The wait fails before there is a connection to identify, so the install root is not looked up.
  EXPECT_EQ(os.registry_reads, 0);
}

TEST(ApplyUpdateTiming, HangingCompanionIsWaitedThirtySecondsAndLeftRunning) {
  FakeServiceStopOs os;
  testing::install_running_service(os);
  // Without an exit code the companion does not end, and without its hook the service is not
  // stopped either.
  os.companion_exit.reset();
  os.on_companion = nullptr;
  const auto start = os.clock;
  ASSERT_FALSE(apply_update(os, RegistryView::Bits64));
  // Exact, as the whole limit goes to a single wait_companion call and nothing else in this run
  // takes time.
  EXPECT_EQ(os.clock - start, 30s);
  EXPECT_TRUE(os.companion_running);
}

TEST(ApplyUpdateTiming, StoppedServiceLockIsTakenBeforeTheFinalProbe) {
  // A service started after the old one ended must find the lock taken.
  FakeServiceStopOs os;
  testing::install_running_service(os);
  ASSERT_TRUE(apply_update(os, RegistryView::Bits64));
  ASSERT_FALSE(os.lock_at_probes.empty());
  // Ours at the last probe shows that confirm_service_gone tested the lock first. With the two
  // steps swapped, a service could start between them unnoticed.
  EXPECT_EQ(os.lock_at_probes.back(), Lock::Ours);
  // Closing the lock file in ServiceHold's destructor released it, so the next service can start.
  EXPECT_EQ(os.lock, Lock::Free);
}

}  // namespace
}  // namespace tavn::updater
