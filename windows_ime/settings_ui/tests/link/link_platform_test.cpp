// SPDX-License-Identifier: Apache-2.0
// The OS pieces under the control client, on real sockets, lock files and folders: how a connect
// is classified, the service lock probe, the folder check, the machine hive's InstallDir and
// where the service is started from.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "ime_core/platform/file_lock.h"
#include "link/install_dir.h"
#include "link/service_exe_resolution.h"
#include "platform/folder_privacy.h"
#include "platform/lock_file_probe.h"
#include "platform/process_elevation.h"
#include "platform/registry_hive.h"
#include "platform/service_socket_open.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::settings_link {
namespace {

namespace fs = std::filesystem;
using settings_platform::SocketOpenError;

// Exercises the platform helpers on real kernel objects inside a temporary folder, so the error
// codes come from the system and not from a script. The first fixture makes sockets that listen or
// are merely bound, and its tests cover connecting, lock probing and folder rights. The second
// points the registry at the temporary folder through an environment variable, so a hive is a JSON
// file the test writes. Its tests follow InstallDir from the hive to the choice of the service
// program, and end with threads racing for one remembered answer.
class LinkPlatformTest : public testdata::TempDirTest {
 protected:
  // A socket bound at path that listens with a backlog of backlog, or only bound.
  UniqueFd bound_socket(const fs::path& path, std::optional<int> backlog) {
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Binding creates the socket file. EXPECT is used because gtest's ASSERT macros return without
    // a value and this helper returns a socket.
    EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (backlog) {
      EXPECT_EQ(::listen(socket.get(), *backlog), 0);
    }
    return socket;
  }
};

TEST_F(LinkPlatformTest, ConnectsAreClassifiedAsTheServiceStateTheyShow) {
  auto missing = settings_platform::open_service_socket(dir_ / "none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, SocketOpenError::not_found);
  EXPECT_EQ(missing.error().error, ENOENT);

  // The file exists but nobody listens, so the connect is refused. That counts as not_found, like
  // a missing file, while the original error code is kept beside the kind.
  UniqueFd deaf = bound_socket(dir_ / "deaf", std::nullopt);
  auto refused = settings_platform::open_service_socket(dir_ / "deaf");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, SocketOpenError::not_found);
  EXPECT_EQ(refused.error().error, ECONNREFUSED);

  // A listener that never accepts: its backlog fills and the next connect is busy, not a wait.
  UniqueFd full = bound_socket(dir_ / "full", 0);
  std::vector<UniqueFd> held;
  std::optional<settings_platform::SocketOpenFailure> busy;
  // How many connects the kernel queues for a backlog of 0 is not assumed: the loop stops at the
  // first failure of whatever kind, within 64 tries, and the kind is checked afterwards.
  for (int i = 0; i < 64 && !busy; ++i) {
    auto opened = settings_platform::open_service_socket(dir_ / "full");
    if (opened) held.push_back(std::move(*opened));
    else busy = opened.error();
  }
  ASSERT_TRUE(busy.has_value());
  EXPECT_EQ(busy->kind, SocketOpenError::busy);
  EXPECT_EQ(busy->error, EAGAIN);

  // A name of 200 characters does not fit the path field of a Unix socket address, which has 108
  // bytes on Linux, so this fails as other and not as not_found.
  auto too_long = settings_platform::open_service_socket(dir_ / std::string(200, 'x'));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error().kind, SocketOpenError::other);
  // The classifier is called directly here, since a process running as root would not be denied by
  // file rights on a real socket.
  EXPECT_EQ(settings_platform::classify_connect_error(EACCES), SocketOpenError::other);
}

TEST_F(LinkPlatformTest, AConnectedSocketBlocksSoReadsWaitForTheServer) {
  // Nobody accepts, yet the connect succeeds as soon as it is queued in the backlog.
  UniqueFd listener = bound_socket(dir_ / "s", 4);
  auto opened = settings_platform::open_service_socket(dir_ / "s");
  ASSERT_TRUE(opened);
  char byte = 0;
  // A non-blocking socket would say EAGAIN here instead of the time-out.
  timeval wait{0, 20000};
  // 20000 microseconds are 20 ms. Without this limit the recv below would wait forever, as nothing
  // is ever sent.
  ASSERT_EQ(::setsockopt(opened->get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait), 0);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(::recv(opened->get(), &byte, 1, 0), -1);
  // recv gives -1 on a non-blocking socket too, so the time spent is what tells them apart; 15 ms
  // leaves some slack below the 20.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(15));
}

TEST_F(LinkPlatformTest, TheServiceLockProbeSeesAnExclusiveHolderAndLeavesNoTrace) {
  const fs::path lock = dir_ / "TavnType_Service_v1.lock";
  // A lock file that does not exist means not held, and is not an error.
  EXPECT_EQ(settings_platform::lock_file_held_elsewhere(lock), false);
  EXPECT_FALSE(fs::exists(lock));  // a probe makes no file

  Result<FileLock> service = FileLock::open(lock);
  ASSERT_TRUE(service);
  EXPECT_EQ(settings_platform::lock_file_held_elsewhere(lock), false);
  // Holder and probe share one process here, so the probe depends on locks that belong to the open
  // file; per-process record locks would not conflict with each other.
  ASSERT_EQ(service->try_lock_exclusive(), true);
  EXPECT_EQ(settings_platform::lock_file_held_elsewhere(lock), true);
  ASSERT_TRUE(service->unlock());
  EXPECT_EQ(settings_platform::lock_file_held_elsewhere(lock), false);
  // The shared lock is gone with the probe: the service takes its lock at once.
  EXPECT_EQ(service->try_lock_exclusive(), true);
}

TEST_F(LinkPlatformTest, OnlyAFolderOfOursClosedToOthersIsPrivate) {
  const fs::path closed = dir_ / "closed";
  const fs::path open = dir_ / "open";
  fs::create_directories(closed);
  fs::create_directories(open);
  // Replacing the mode makes the result independent of the umask: 0700 here and 0750 for the other
  // folder.
  fs::permissions(closed, fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::replace);
  fs::create_directory_symlink(closed, dir_ / "link");
  EXPECT_EQ(settings_platform::folder_private_to_user(closed), true);
  EXPECT_EQ(settings_platform::folder_private_to_user(open), false);
  // The link's target passes the same check two lines up, so the link itself is what is judged and
  // turned down.
  EXPECT_EQ(settings_platform::folder_private_to_user(dir_ / "link"), false);
  // A missing folder is an error with its code, so a caller can tell it from a folder that is open
  // to others.
  auto missing = settings_platform::folder_private_to_user(dir_ / "none");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ENOENT);
  if (::geteuid() != 0) {
    EXPECT_FALSE(settings_platform::process_runs_elevated());
  }
}

class InstallDirTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The final 1 overwrites a value inherited from the environment. A failed ASSERT in SetUp
    // makes gtest skip the test body, so no test reads another registry folder.
    ASSERT_EQ(::setenv("TAVN_REGISTRY_DIR", dir_.c_str(), 1), 0);
  }
  void TearDown() override {
    ::unsetenv("TAVN_REGISTRY_DIR");
    TempDirTest::TearDown();
  }
  void write_machine_hive(const std::string& document) { testdata::write_file(dir_ / "machine-registry.json", document); }
};

TEST_F(InstallDirTest, TheMachineHiveValueIsReadUpToItsFirstNul) {
  struct Case {
    const char* name;
    std::string document;
    // An empty InstallDir gives an empty path, which is distinct from nothing; a number, a missing
    // value and an unreadable hive give nothing.
    std::optional<fs::path> expected;
  };
  const std::vector<Case> cases = {
      {"a path", R"({"SOFTWARE\\TavnType": {"InstallDir": "/opt/TavnType"}})", fs::path("/opt/TavnType")},
      {"cut at NUL", R"({"SOFTWARE\\TavnType": {"InstallDir": "/opt/a\u0000/junk"}})", fs::path("/opt/a")},
      {"empty text", R"({"SOFTWARE\\TavnType": {"InstallDir": ""}})", fs::path()},
      {"a number", R"({"SOFTWARE\\TavnType": {"InstallDir": 7}})", std::nullopt},
      {"another value", R"({"SOFTWARE\\TavnType": {"Version": "1.1"}})", std::nullopt},
      {"the user's key", R"({"Software\\TavnType": {"InstallDir": "/opt/x"}})", std::nullopt},
      {"no hive", "not json", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_machine_hive(c.document);
    // The same name must give a different answer after each rewrite, so the reader may not
    // remember an earlier value.
    EXPECT_EQ(read_install_dir("InstallDir"), c.expected);
  }
  // The user's hive beside it is not the machine's.
  fs::remove(dir_ / "machine-registry.json");
  // The key is spelled as in the machine hive, so the file name alone makes the difference.
  testdata::write_file(dir_ / "registry.json", R"({"SOFTWARE\\TavnType": {"InstallDir": "/opt/user"}})");
  EXPECT_EQ(read_install_dir("InstallDir"), std::nullopt);
}

TEST_F(InstallDirTest, TheServiceIsStartedBesideAnyCopyButAnInstalledOne) {
  const fs::path root = dir_ / "TavnType";
  for (const char* folder : {"settings", "service"}) fs::create_directories(root / folder);
  fs::create_directories(dir_ / "elsewhere" / "settings");
  fs::create_directory_symlink(root, dir_ / "alias");
  const fs::path own = root / "settings" / "tavn_settings";
  const fs::path beside = root / "settings" / "tavn_service";
  struct Case {
    const char* name;
    fs::path own;
    std::optional<fs::path> install;
    // Nothing means an installed copy, for which no program beside it is offered.
    std::optional<fs::path> expected;
  };
  // Installed means that both folders have the same parent: settings and service both lie in
  // TavnType. The comparison sees through links, and a trailing slash must not count as a level,
  // though parent_path() of "service/" is "service". A relative, missing or root install folder
  // proves nothing, so the program beside is used.
  const std::vector<Case> cases = {
      {"no install dir", own, std::nullopt, beside},
      {"relative", own, fs::path("TavnType/service"), beside},
      {"same parents", own, root / "service", std::nullopt},
      {"same parents, trailing slash", own, fs::path((root / "service").string() + "/"), std::nullopt},
      {"same parents through a link", own, dir_ / "alias" / "service", std::nullopt},
      {"a copy elsewhere", dir_ / "elsewhere" / "settings" / "tavn_settings", root / "service",
       dir_ / "elsewhere" / "settings" / "tavn_service"},
      {"install parent missing", own, dir_ / "gone" / "service", beside},
      {"install is the root", own, fs::path("/"), beside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t reads = 0;
    const auto read = [&](std::string_view name) {
      EXPECT_EQ(name, "InstallDir");
      ++reads;
      return c.install;
    };
    EXPECT_EQ(resolve_service_exe(c.own, read), c.expected);
    // One read per call, also where the value turns out to be of no use.
    EXPECT_EQ(reads, 1u);
  }
}

TEST_F(InstallDirTest, RacingFirstCallsShareOneResolution) {
  ServiceExeMemo memo;
  std::atomic<int> reads{0};
  const InstallDirReader read = [&](std::string_view) -> std::optional<fs::path> {
    ++reads;
    // Keeps the first resolution running while the other threads arrive; without the pause it
    // could finish before they start, and the race would go untested.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::nullopt;
  };
  std::vector<std::thread> threads;
  // Sized before the threads start, so each writes its own element without a lock and nothing is
  // moved under them.
  std::vector<std::optional<fs::path>> seen(8);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] { seen[i] = memo.get("/a/b/tavn_settings", read); });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(reads.load(), 1);
  // The reader gives no install folder, so /a/b/tavn_settings leads to /a/b/tavn_service, and the
  // joins above make the results ready to read.
  for (const auto& s : seen) EXPECT_EQ(s, fs::path("/a/b/tavn_service"));
}

}  // namespace
}  // namespace tavn::settings_link
