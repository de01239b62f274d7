// SPDX-License-Identifier: Apache-2.0
// tavn_service run as a child process over a temporary data folder and runtime folder: the modes
// of its command line, the single instance, start-up with folders it cannot make, and shutdown.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../server/pipe_fixture.h"
#include "ime_core/json/json.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_lock.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "product/engine_identity.h"
#include "served_pipe/served_pipe.h"
#include "service_folders.h"
#include "service_run.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using testdata::hello_request;
using testdata::ServiceRun;

// The base fixture puts the folder paths in the environment before a test body runs, and a started
// service inherits them. That is why both helpers can work from runtime_ and data_ alone.
class ServiceMainTest : public testdata::ServiceFoldersTest {
 protected:
  // Whether the service answers a Hello on its socket.
  bool hello_answered() {
    Result<IpcClient> client = fail("not tried");
    // The socket appears some time after the process starts, so the connect is retried. The
    // assignment inside the condition keeps the connection of the successful poll for the call
    // below.
    if (!eventually([&] { return (client = IpcClient::connect(pipe_socket_path(runtime_))).has_value(); })) {
      return false;
    }
    // Holding the right alternative is tested before std::get, which throws on any other response.
    // A refused Hello counts as not answered.
    auto answer = client->call(hello_request(Role::input, "doc"));
    return answer && std::holds_alternative<response::HelloAck>(*answer) &&
           std::get<response::HelloAck>(*answer).accepted;
  }
  // Call this before the ServiceRun that should see the settings. SetUp only names data_, so the
  // folder is made here, and the temporary stream closes the file at the end of its statement.
  void write_settings(const std::string& json) {
    std::filesystem::create_directories(data_);
    std::ofstream(data_ / "settings.json") << json;
  }
};

// Compared as a whole line after ServiceRun::lines() has cut the stamp, so the two spaces behind
// the level count.
const std::string kExitLine = "INFO  服务进程退出";
const std::string kVerifyUsage =
    "需要 contract.json reference.json archive-sha256 report.json [query-contract.json query-reference.json]";

// data_ is named but not created by SetUp, so its absence after a run shows that the service made
// no data folder in these modes.
TEST_F(ServiceMainTest, DeveloperModesEndBeforeAnyStartUp) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    std::string usage;
  };
  const Case cases[] = {
      {{"--verify-core-contract", "a", "b", "c"}, 2, kVerifyUsage},
      {{"--verify-core-contract"}, 2, kVerifyUsage},
      // Four or six paths run the verification; three, five or seven are usage.
      {{"--verify-core-contract", "a", "b", "c", "d", "e"}, 2, kVerifyUsage},
      {{"--verify-core-contract", "a", "b", "c", "d", "e", "f", "g"}, 2, kVerifyUsage},
      {{"--render-panels"}, 2, "用法: tavn_service --render-panels <输出目录>"},
      {{"x", "--render-statusbar"}, 2, "用法: tavn_service --render-statusbar <输出目录>"},
      // The panels come first whatever the order on the line.
      {{"--render-statusbar", "out", "--render-panels"}, 2, "用法: tavn_service --render-panels <输出目录>"},
      {{"--render-skins"}, 2, "用法: tavn_service --render-skins <输出目录>"},
  };
  for (const Case& c : cases) {
    ServiceRun run(c.arguments);
    // exit_within joins the output reader before it returns a code, so the lines read below are
    // complete and need no polling. A run that outlasts the time gives nullopt, which equals no
    // code.
    EXPECT_EQ(run.exit_within(5s), c.code) << c.arguments[0];
    ASSERT_FALSE(run.lines().empty());
    EXPECT_EQ(run.lines(), std::vector<std::string>{c.usage});
    EXPECT_FALSE(run.has_line_starting("INFO")) << c.arguments[0];
    EXPECT_FALSE(std::filesystem::exists(data_)) << c.arguments[0];
  }
}

// The input files are absent on purpose: the verification starts, fails and ends with 1, which
// tells it apart from the usage error's 2.
TEST_F(ServiceMainTest, VerifyOptionWithFourOrSixPathsRunsTheVerificationAndWritesItsReport) {
  const std::filesystem::path report = dir_ / "report.json";
  const std::string missing = (dir_ / "absent.json").string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--verify-core-contract", missing, missing, "0", report.string()},
        {"--verify-core-contract", missing, missing, "0", report.string(), missing, missing}}) {
    // Both rounds write to the same path. Without the removal the second could pass on the report
    // of the first.
    std::filesystem::remove(report);
    ServiceRun run(arguments);
    EXPECT_EQ(run.exit_within(5s), 1) << arguments.size();
    EXPECT_TRUE(run.lines().empty()) << testing::PrintToString(run.lines());
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = parse_json(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    // The pointer leads into parsed, which has to outlive its use.
    const JsonValue* status = parsed->find("status");
    ASSERT_NE(status, nullptr) << text;
    EXPECT_EQ(status->text, "failed");
    EXPECT_NE(parsed->find("error"), nullptr) << text;
    EXPECT_FALSE(std::filesystem::exists(data_));
  }
}

// The identity wins over another mode on the same line: --render-skins without a folder would
// otherwise end with usage and code 2.
TEST_F(ServiceMainTest, TheIdentityOptionAnywherePrintsTheBuildIdentityAndMakesNoFolder) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--core-identity"}, {"a", "b", "--core-identity"}, {"--render-skins", "--core-identity"}}) {
    ServiceRun run(arguments);
    EXPECT_EQ(run.exit_within(5s), 0) << arguments.back();
    ASSERT_EQ(run.lines().size(), 1u) << testing::PrintToString(run.lines());
    const std::string line = run.lines().front();
    // The expected text comes from the function linked into the test itself, so the test and the
    // service must be built with the same identity.
    EXPECT_EQ(line, engine_identity_json());
    auto parsed = parse_json(line);
    ASSERT_TRUE(parsed.has_value()) << line;
    ASSERT_TRUE(parsed->is_object());
    // Adding or removing a member of the identity object means changing this count.
    EXPECT_EQ(parsed->members.size(), 7u);
    EXPECT_FALSE(std::filesystem::exists(data_));
  }
}

// Behind another argument the verify option is not taken as a mode, and the service starts
// normally.
TEST_F(ServiceMainTest, VerifyOptionAsThirdArgumentStartsTheServiceAndSigtermShutsItDown) {
  ServiceRun run({"a", "--verify-core-contract", "b", "c", "d"});
  EXPECT_TRUE(hello_answered());
  // The output is read on a thread of its own: these lines may come after the Hello's answer.
  EXPECT_TRUE(eventually([&] { return run.has_line("INFO  启动 tavn_service/1.1.99"); }, 5000ms));
  EXPECT_TRUE(eventually([&] { return run.has_line("INFO  管道：" + pipe_socket_path(runtime_).string()); }, 5000ms));
  // These two checks do not poll: the folders and the log file must exist by the time the service
  // has answered and logged its pipe.
  EXPECT_TRUE(std::filesystem::is_directory(data_ / "packs"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "logs" / "service.log"));
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
  EXPECT_TRUE(run.has_line(kExitLine));
}

// Render options match only by exact spelling: neither another case nor a value joined with "="
// selects the mode, and the named folder is never made.
TEST_F(ServiceMainTest, ALookAlikeOfARenderOptionStartsTheService) {
  const std::string folder = (dir_ / "x").string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--Render-panels", folder}, {"--render-panels=" + folder}}) {
    ServiceRun run(arguments);
    ASSERT_TRUE(hello_answered()) << arguments.front();
    EXPECT_TRUE(eventually([&] { return run.has_line("INFO  启动 tavn_service/1.1.99"); }, 5000ms));
    // The result is dereferenced unchecked, which relies on the ASSERT above having just connected
    // to the same socket.
    IpcClient control = std::move(*IpcClient::connect(pipe_socket_path(runtime_)));
    ASSERT_TRUE(control.call(hello_request(Role::control, "")).has_value());
    // Sent without waiting for a reply; the exit code and the exit line below are the evidence
    // that it was acted on.
    ASSERT_TRUE(control.send(Request{request::Control{ControlAction{control_action::Shutdown{}}}}).has_value());
    EXPECT_EQ(run.exit_within(5s), 0) << arguments.front();
    EXPECT_TRUE(run.has_line(kExitLine));
    EXPECT_FALSE(std::filesystem::exists(folder)) << arguments.front();
  }
}

// The kernel's names of the process's threads (their first 15 bytes).
std::set<std::string> thread_names(std::int64_t pid) {
  std::set<std::string> names;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  // With the error argument, a process that is already gone gives an empty range instead of an
  // exception, and so an empty set.
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    // A thread that ends between the listing and this read leaves the name empty, and the empty
    // string is then inserted. Threads that share a name become one entry.
    std::getline(comm, name);
    names.insert(name);
  }
  return names;
}

TEST_F(ServiceMainTest, StartUpLogsInOrderAndRunsItsNamedThreads) {
  ServiceRun run({});
  ASSERT_TRUE(hello_answered());
  // Longer names stand here as the kernel cuts them: "tavn-runtime-lo" is exactly 15 bytes. A
  // thread renamed in the service must be cut the same way here.
  const std::set<std::string> expected = {"tavn-runtime-lo", "tavn-crash-repo", "tavn-config-wat", "tavn-accept",
                                          "tavn-time-limit", "tavn-ui-watchdo", "tavn-signal",     "tavn-sync",
                                          "tavn-sync-ws"};
  std::set<std::string> names;
  EXPECT_TRUE(eventually([&] {
    names = thread_names(run.pid());
    // std::includes needs both ranges sorted, which std::set provides. Threads beyond the expected
    // ones are allowed.
    return std::includes(names.begin(), names.end(), expected.begin(), expected.end());
  })) << testing::PrintToString(names);

  const std::vector<std::string> wanted = {
      "INFO  启动 tavn_service/1.1.99",
      "INFO  core " + std::string(engine_identity_json()),
      "INFO  词库根目录：" + (data_ / "packs").string() + "；分发包目录：" + (dir_ / "shipped").string(),
      "INFO  管道：" + pipe_socket_path(runtime_).string(),
  };
  // The lines come through a reader of the child's output, which may lag behind the answer.
  EXPECT_TRUE(eventually([&] { return run.has_line(wanted.back()); }));
  const std::vector<std::string> lines = run.lines();
  auto at = lines.begin();
  for (const std::string& line : wanted) {
    // Each search starts at the previous match, so a line logged too early is not found. Other
    // lines may stand between, and after one miss the later searches fail too, since they start at
    // the end.
    at = std::find(at, lines.end(), line);
    EXPECT_NE(at, lines.end()) << line << testing::PrintToString(lines);
  }
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
  EXPECT_EQ(run.lines().back(), kExitLine);
}

// A signal left to its default action would end the process and make exit_within return -1, so 0
// shows that the service handled it.
TEST_F(ServiceMainTest, EachTerminationSignalShutsDownCleanly) {
  for (int number : {SIGINT, SIGHUP}) {
    ServiceRun run({});
    ASSERT_TRUE(hello_answered()) << number;
    run.signal(number);
    EXPECT_EQ(run.exit_within(5s), 0) << number;
    EXPECT_TRUE(run.has_line(kExitLine)) << number;
  }
}

TEST_F(ServiceMainTest, ASignalRightAtStartIsKeptUntilTheUiLoopRuns) {
  // At its first line the service has not yet made its UI handle, its socket or its window.
  ServiceRun run({});
  // Waits for the first log line and not for the socket, so that the signal arrives while start-up
  // is still going on.
  ASSERT_TRUE(eventually([&] { return run.has_line_starting("INFO  启动"); }, 5000ms));
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
  EXPECT_TRUE(run.has_line(kExitLine));
}

TEST_F(ServiceMainTest, TheShutdownControlActionEndsTheProcess) {
  ServiceRun run({});
  ASSERT_TRUE(hello_answered());
  IpcClient control = std::move(*IpcClient::connect(pipe_socket_path(runtime_)));
  ASSERT_TRUE(control.call(hello_request(Role::control, "")).has_value());
  ASSERT_TRUE(control.send(Request{request::Control{ControlAction{control_action::Shutdown{}}}}).has_value());
  EXPECT_EQ(run.exit_within(5s), 0);
  EXPECT_TRUE(run.has_line(kExitLine));
}

TEST_F(ServiceMainTest, ASecondInstanceLogsAndLeavesWithoutReadingData) {
  // The test process plays the first instance by holding the lock itself, so no other service runs
  // and no socket should exist afterwards.
  Result<FileLock> held = FileLock::open(runtime_ / "TavnType_Service_v1.lock");
  ASSERT_TRUE(held.has_value());
  ASSERT_EQ(held->try_lock_exclusive(), true);
  // A settings file that cannot be read: reading it would say so.
  write_settings("{}");
  std::filesystem::permissions(data_ / "settings.json", std::filesystem::perms::none);

  ServiceRun run({});
  EXPECT_EQ(run.exit_within(5s), 0);
  const std::vector<std::string> lines = run.lines();
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "INFO  启动 tavn_service/1.1.99");
  EXPECT_EQ(lines[1], "INFO  core " + std::string(engine_identity_json()));
  EXPECT_EQ(lines[2], "INFO  已有服务实例在运行，本进程退出");
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("INFO")) << line;
  EXPECT_FALSE(std::filesystem::exists(pipe_socket_path(runtime_)));
  // The same lines reach the log file.
  std::ifstream log(data_ / "logs" / "service.log");
  std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_NE(text.find("已有服务实例在运行，本进程退出"), std::string::npos);
}

TEST_F(ServiceMainTest, ALauncherLookingAtTheLockAsTheServiceTakesItDoesNotEndIt) {
  // A launcher's probe holds the lock shared; here it is held across the service's take of it.
  Result<FileLock> probe = FileLock::open(runtime_ / "TavnType_Service_v1.lock");
  ASSERT_TRUE(probe.has_value());
  ASSERT_TRUE(probe->lock_shared().has_value());
  ServiceRun run({});
  // The identity line comes just before the take.
  ASSERT_TRUE(eventually([&] { return run.has_line_starting("INFO  core "); }));
  // Keeps the shared lock in place past the service's first attempt at it, so start-up succeeds
  // only if the service tries again or waits.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(probe->unlock().has_value());
  EXPECT_TRUE(hello_answered());
  EXPECT_FALSE(run.has_line("INFO  已有服务实例在运行，本进程退出"));
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
}

TEST_F(ServiceMainTest, ARunningServiceKeepsASecondOneOut) {
  ServiceRun first({});
  ASSERT_TRUE(hello_answered());
  ServiceRun second({});
  EXPECT_EQ(second.exit_within(5s), 0);
  EXPECT_TRUE(second.has_line("INFO  已有服务实例在运行，本进程退出"));
  // The second instance must leave the first one's socket usable when it goes.
  EXPECT_TRUE(hello_answered());
  first.signal(SIGTERM);
  EXPECT_EQ(first.exit_within(5s), 0);
}

TEST_F(ServiceMainTest, FoldersThatCannotBeMadeAreWarnedAndTheServiceStillAnswers) {
  std::ofstream(dir_ / "file") << "x";
  // A path below a regular file cannot be created, whatever the permissions, and fails with "Not a
  // directory". SetUp has already exported the old path, so the variable is set again before the
  // start.
  data_ = dir_ / "file" / "data";
  ASSERT_EQ(::setenv("TAVN_DATA_DIR", data_.c_str(), 1), 0);
  ServiceRun run({});
  EXPECT_TRUE(hello_answered());
  // The log reaches the pipe from its own writer, so a line may follow the first answer.
  for (const std::filesystem::path& folder : {data_, data_ / "packs", data_ / "logs"}) {
    EXPECT_TRUE(eventually([&] { return run.has_line("WARN  创建目录失败 " + folder.string() + "：Not a directory"); }))
        << folder;
  }
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
}

TEST_F(ServiceMainTest, OnlyAChineseInputLanguageStartsTheZhLoad) {
  struct Case {
    std::string language;
    bool loads;
  };
  for (const Case& c : {Case{"mvf", false}, Case{"mn_cyrl", false}, Case{"zh", true}}) {
    // Each round replaces the file before its service starts; for zh it holds
    // {"input_language":"zh"}.
    write_settings(R"({"input_language":")" + c.language + R"("})");
    ServiceRun run({});
    ASSERT_TRUE(hello_answered()) << c.language;
    // Without a shipped pack a started zh load ends in an ERROR line; nothing else here fails.
    if (c.loads) {
      // The load may still be running when the Hello is answered, so its error is polled for.
      EXPECT_TRUE(eventually([&] { return run.has_line_starting("ERROR"); })) << c.language;
    }
    run.signal(SIGTERM);
    EXPECT_EQ(run.exit_within(5s), 0) << c.language;
    // Absence is checked only after the exit, when all output has been read; earlier, a missing
    // ERROR could just mean that it had not come yet.
    if (!c.loads) {
      for (const std::string& line : run.lines()) EXPECT_FALSE(line.starts_with("ERROR")) << c.language << line;
    }
  }
}

}  // namespace
}  // namespace tavn
