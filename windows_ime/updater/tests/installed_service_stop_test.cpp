// SPDX-License-Identifier: Apache-2.0
// The stop of a real tavn_service by the real updater: the service started from an install folder
// of its own with tavn_updater beside it, and a machine hive naming that folder. The updater never
// kills: the service ends because it was asked to, or it goes on answering.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ipc/messages.h"
#include "ipc/pipe_name.h"
#include "ipc_client/ipc_client.h"
#include "platform/registry_hive.h"
#include "temp_dir/temp_dir.h"
#include "updater_run.h"

namespace tavn::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::TempDir;
using testdata::write_file;

// A copy of the service running from folder, its output in a file beside it.
class InstalledService {
 public:
  InstalledService(const fs::path& folder, const std::map<std::string, std::string>& env) {
    const std::string program = (folder / "tavn_service").string();
    const std::string log = (folder / "service.log").string();
    std::vector<std::string> environment;
    // Only the given variables are passed to execve, so nothing from the test runner's own
    // environment reaches the service.
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(out, 2);
      // Closes what the child inherited from the test process, including the extra log descriptor.
      // Descriptors 1 and 2 keep the log open.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      std::vector<char*> envp;
      for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      // execve returns only on failure. The child then leaves through _exit with 127, which skips
      // the exit handlers copied from the test process.
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), argv, envp.data());
      ::_exit(127);
    }
  }
  ~InstalledService() {
    // Asking first avoids signalling an id that was already collected and may belong to another
    // process. After the kill, waitpid collects the child so no zombie remains.
    if (!ended()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ended() {
    // waitpid reports an ended child only once and fails afterwards, so the result is remembered.
    // WNOHANG makes this a poll: 0 means still running.
    if (!ended_) ended_ = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    return ended_;
  }
  bool ended_within(std::chrono::milliseconds wait) {
    for (const auto deadline = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < deadline;) {
      if (ended()) return true;
      std::this_thread::sleep_for(10ms);
    }
    // Looks once more after the deadline, so an exit during the last sleep still counts.
    return ended();
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

bool hello_answered(const fs::path& runtime) {
  // Opens a new connection on each call. No connection, no answer and a refused hello all count as
  // false.
  auto client = IpcClient::connect(pipe_socket_path(runtime));
  if (!client) return false;
  auto answer = client->call(Request{request::Hello{kProtocolVersion, "probe", "test/1.0", Role::input, "probe"}});
  return answer && std::holds_alternative<response::HelloAck>(*answer) &&
         std::get<response::HelloAck>(*answer).accepted;
}

bool answers_within(const fs::path& runtime, std::chrono::milliseconds wait) {
  // The deadline is checked between attempts only, so one slow hello can run past it. Polling is
  // needed because the socket appears some time after the process starts.
  for (const auto deadline = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < deadline;) {
    if (hello_answered(runtime)) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class InstalledServiceStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(runtime_.path().c_str(), 0700);
    fs::create_directories(shipped_packs_);
    // Both folders get the same two programs, so only their location can make the updater treat
    // them differently.
    for (const fs::path& folder : {installed_, elsewhere_}) {
      fs::create_directories(folder);
      fs::copy_file(TAVN_SERVICE, folder / "tavn_service");
      fs::copy_file(TAVN_UPDATER, folder / "tavn_updater");
    }
    RegistryHive hive = *parse_registry_hive("{}");
    hive.create_key(R"(SOFTWARE\TavnType)");
    // Names the first folder as the machine's install root; the second stays outside it. The file
    // must be written before either program is started with this registry folder.
    hive.set_string(R"(SOFTWARE\TavnType)", "InstallRoot", installed_.string());
    write_file(registry_.path() / "machine-registry.json", hive.to_json());
  }

  // What both programs run with: this test's folders only, and the build's assets for the service.
  std::map<std::string, std::string> environment() const {
    // TAVN_INSTALL_DIR points to the build's own folder, not to the copies. The install root that
    // the stop checks comes from the registry folder instead.
    return {{"XDG_RUNTIME_DIR", runtime_.path().string()},
            {"TAVN_DATA_DIR", (scratch_.path() / "data").string()},
            {"TAVN_PACK_DIR", shipped_packs_.string()},
            {"TAVN_INSTALL_DIR", fs::path(TAVN_SERVICE).parent_path().string()},
            {"TAVN_REGISTRY_DIR", registry_.path().string()},
            {"PATH", "/usr/bin:/bin"}};
  }

  // Starts the copy in the given folder, since where the updater runs from is part of what the
  // tests vary.
  testing::UpdaterRun run_updater(const fs::path& folder, const std::vector<std::string>& arguments) {
    std::map<std::string, std::string> env = environment();
    return testing::run_updater_program((folder / "tavn_updater").string(), arguments, env);
  }

  // Members are initialised in order of declaration, so these folders must stand before the paths
  // derived from them.
  TempDir root_, runtime_, registry_, scratch_;
  fs::path installed_ = root_.path() / "installed";
  fs::path elsewhere_ = root_.path() / "elsewhere";
  fs::path shipped_packs_ = scratch_.path() / "shipped";
};

TEST_F(InstalledServiceStopTest, ShutdownAsksTheServiceToExit) {
  InstalledService service(installed_, environment());
  // Without this wait the updater could run before the socket exists and find no service to stop.
  ASSERT_TRUE(answers_within(runtime_.path(), 20s));
  const auto started = std::chrono::steady_clock::now();
  const auto result = run_updater(installed_, {"/shutdown"});
  EXPECT_EQ(result.out, "服务进程已退出\n") << result.err;
  EXPECT_EQ(result.code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  // The service is a child of this test and stays a zombie until collected here, so this also
  // confirms that the process itself ended and not just its socket.
  EXPECT_TRUE(service.ended_within(2s));
}

TEST_F(InstalledServiceStopTest, InstallTimeStopHasTheInstalledUpdaterAskIt) {
  InstalledService service(installed_, environment());
  ASSERT_TRUE(answers_within(runtime_.path(), 20s));
  const auto started = std::chrono::steady_clock::now();
  // Run from another folder, as an installer runs the updater it brings.
  const auto result = run_updater(elsewhere_, {"/shutdown-running", "64"});
  // The message differs from that of a plain /shutdown, which shows that the install-time path was
  // taken.
  EXPECT_EQ(result.out, "当前用户运行中的服务已正常退出\n") << result.err;
  EXPECT_EQ(result.code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  EXPECT_TRUE(service.ended_within(2s));
}

TEST_F(InstalledServiceStopTest, AServiceOutsideTheInstallRootIsLeftRunning) {
  InstalledService service(elsewhere_, environment());
  ASSERT_TRUE(answers_within(runtime_.path(), 20s));
  const auto result = run_updater(installed_, {"/shutdown-running", "64"});
  // Only the start is compared, as the message goes on after the colon.
  EXPECT_TRUE(result.err.starts_with("安装前退出服务失败：管道所属进程不是机器安装根目录内的 Tavn 服务：")) << result.err;
  EXPECT_EQ(result.code, 1);
  // Still running isn't enough: the hello that follows shows the service also kept serving after
  // the refused stop.
  EXPECT_FALSE(service.ended());
  EXPECT_TRUE(hello_answered(runtime_.path()));
  // The 32-bit view has no key here: nothing is verified, nothing stopped.
  const auto view32 = run_updater(installed_, {"/shutdown-running", "32"});
  EXPECT_NE(view32.err.find("（32 位视图）不可验证：WIN32_ERROR(2)"), std::string::npos) << view32.err;
  EXPECT_TRUE(hello_answered(runtime_.path()));
}

}  // namespace
}  // namespace tavn::updater
