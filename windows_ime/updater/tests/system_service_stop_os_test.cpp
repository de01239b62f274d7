// SPDX-License-Identifier: Apache-2.0
// The real OS layer of the service stop, on files, sockets and processes this test makes in its own
// temporary folders: what each call answers is what the branch tests' stand-in promises.
#include "platform/service_stop_os.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ipc/pipe_name.h"
#include "platform/machine_install_root.h"
#include "temp_dir/temp_dir.h"

// POSIX leaves it to the program to declare environ. It is handed to posix_spawn below, so
// children get this process's environment.
extern char** environ;

namespace tavn::updater {
namespace {

using namespace std::chrono_literals;
using testdata::TempDir;
using testdata::write_file;

// The name the service gives its single-instance lock in the runtime folder.
constexpr const char* kServiceLockName = "TavnType_Service_v1.lock";

// A call that must answer at once: run aside, so that one that blocks fails the test instead of
// hanging it. What it holds must outlive the wait (the test's own objects do).
template <typename F>
auto answered_within(std::chrono::milliseconds limit, F call) -> std::optional<decltype(call())> {
  // The task is shared with the thread, so it survives this function returning on a timeout while
  // the call is still blocked.
  auto task = std::make_shared<std::packaged_task<decltype(call())()>>(std::move(call));
  auto answer = task->get_future();
  // Detached on purpose: joining here, or using the future of std::async, would wait for the very
  // call that may never return.
  std::thread([task] { (*task)(); }).detach();
  if (answer.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return answer.get();
}

// A child the test owns, ended and reaped at the latest when the test ends.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  // Runs on a failed ASSERT as well, so an early return leaves no process behind.
  ~Child() { end(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  void end() {
    // The guard also matters for kill itself: an id of 0 would signal this process's own group,
    // and -1 every process it may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    reap();
  }
  // Waits without killing, for a child that ends by itself; with one that does not, this blocks.
  void reap() {
    if (pid_ <= 0) return;
    int status = 0;
    // A signal may interrupt the wait, and giving up then would leave a zombie that still occupies
    // its id.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The id may be reused once the child is reaped. Forgetting it makes a second end() or the
    // destructor do nothing instead of hitting a stranger.
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

// Starts argv[0] as a path, with no search of PATH, and returns -1 if that fails. The caller owns
// the child and should wrap it in Child at once.
pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // posix_spawn takes non-const pointers for historical reasons but does not write through them.
  // They point into argv, which outlives the call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// A forked child that runs body once the parent may go on, then waits to be ended. The parent
// learns it is ready from a byte on a pipe.
pid_t fork_ready(const std::function<bool()>& body) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    // The outcome of body goes to the parent as one byte, 'y' or 'n'.
    const char ok = body() ? 'y' : 'n';
    (void)::write(ready[1], &ok, 1);
    // The child must never return into the test runner. Pausing also keeps open whatever body
    // opened, such as a listening socket or a lock, until the parent kills it.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // Starts as a failure. The parent has closed its own write end, so if the child dies before
  // writing, the read gives 0 bytes instead of blocking.
  char got = 'n';
  const ssize_t read = pid > 0 ? ::read(ready[0], &got, 1) : -1;
  ::close(ready[0]);
  if (read != 1 || got != 'y') {
    // A child whose body failed is still pausing, so it is killed and reaped here and the caller
    // sees only -1.
    if (pid > 0) Child{pid}.end();
    return -1;
  }
  return pid;
}

bool is_zombie_or_gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // No stat file to read means that the process has been reaped.
  if (!std::getline(stat, line)) return true;
  // The line reads like "812 (sleep) S 1 ...". The name in brackets may itself hold spaces or
  // brackets, so the last ')' is the one to trust, and the state letter stands two places after
  // it. Z is a process that has ended but is not yet reaped.
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

// ---- InstallRoot of the machine hive ----

// Readable in a failure's message.
std::string shown(const std::expected<std::string, long>& read) {
  // Values and errors become one string, so a single comparison covers both. The byte count
  // exposes an embedded NUL that a terminal may not show.
  return read ? "\"" + *read + "\" (" + std::to_string(read->size()) + " bytes)" : "WIN32_ERROR(" + std::to_string(read.error()) + ")";
}

// TAVN_REGISTRY_DIR points at a folder of the test's, as it was again afterwards.
class MachineHive : public ::testing::Test {
 protected:
  void SetUp() override {
    // saved_ stays empty when the variable was not set, which is not the same as set to an empty
    // string.
    if (const char* old = std::getenv("TAVN_REGISTRY_DIR")) saved_ = old;
    ::setenv("TAVN_REGISTRY_DIR", folder_.path().c_str(), 1);
  }
  void TearDown() override {
    // A variable that was not there before is removed again, not left behind empty, so later tests
    // see the environment they would have had.
    if (saved_) {
      ::setenv("TAVN_REGISTRY_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TAVN_REGISTRY_DIR");
    }
  }
  std::filesystem::path hive_file() const { return folder_.file("machine-registry.json"); }

  TempDir folder_;
  std::optional<std::string> saved_;
};

// The installer's two keys with different roots, so a view reading the other's key is seen.
constexpr const char* kBothViews =
    R"({"SOFTWARE\\TavnType": {"InstallRoot": "/opt/TavnType"},)"
    R"( "SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": "/opt/TavnType32"}})";

// read holds either the string, which may be empty, or the Win32 error code expected from the
// read.
struct InstallRootCase {
  std::string name;
  std::optional<std::string> hive;  // nullopt: no hive file
  RegistryView view;
  std::expected<std::string, long> read;
};

// Three kinds of answer. Whatever is missing on the way to the value, down to a file that is not
// JSON, reads as not found. A value that is there but is no string is an unsupported type. A
// string comes back whole, the empty one included. In the NUL row the length 14 is 4 for "/opt", 1
// for the NUL and 9 for "/TavnType"; without it the literal would stop at "/opt".
const InstallRootCase kInstallRootCases[] = {
    {"NoHiveFile", std::nullopt, RegistryView::Bits64, std::unexpected(kWin32FileNotFound)},
    {"EmptyHive", "{}", RegistryView::Bits64, std::unexpected(kWin32FileNotFound)},
    {"KeyWithoutTheValue", R"({"SOFTWARE\\TavnType": {"Version": "1.1.99"}})", RegistryView::Bits64,
     std::unexpected(kWin32FileNotFound)},
    {"View64", kBothViews, RegistryView::Bits64, "/opt/TavnType"},
    {"View32", kBothViews, RegistryView::Bits32, "/opt/TavnType32"},
    {"View32WithOnlyThe64Key", R"({"SOFTWARE\\TavnType": {"InstallRoot": "/opt/TavnType"}})", RegistryView::Bits32,
     std::unexpected(kWin32FileNotFound)},
    {"View64WithOnlyThe32Key", R"({"SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": "/opt/TavnType"}})",
     RegistryView::Bits64, std::unexpected(kWin32FileNotFound)},
    {"ValueInASubkeyOnly", R"({"SOFTWARE\\TavnType\\1.1.99": {"InstallRoot": "/opt/TavnType"}})",
     RegistryView::Bits64, std::unexpected(kWin32FileNotFound)},
    {"DwordValue", R"({"SOFTWARE\\TavnType": {"InstallRoot": 7}})", RegistryView::Bits64,
     std::unexpected(kWin32UnsupportedType)},
    {"NullValue", R"({"SOFTWARE\\WOW6432Node\\TavnType": {"InstallRoot": null}})", RegistryView::Bits32,
     std::unexpected(kWin32UnsupportedType)},
    {"ListValue", R"({"SOFTWARE\\TavnType": {"InstallRoot": ["/opt/TavnType"]}})", RegistryView::Bits64,
     std::unexpected(kWin32UnsupportedType)},
    {"EmptyString", R"({"SOFTWARE\\TavnType": {"InstallRoot": ""}})", RegistryView::Bits64, ""},
    {"StringWithANul", R"({"SOFTWARE\\TavnType": {"InstallRoot": "/opt\u0000/TavnType"}})", RegistryView::Bits64,
     std::string("/opt\0/TavnType", 14)},
    {"NotAHive", R"({"SOFTWARE\\TavnType": "/opt/TavnType"})", RegistryView::Bits64,
     std::unexpected(kWin32FileNotFound)},
    {"NotJson", "{\"SOFTWARE\\\\TavnType\": {\"InstallRoot\": \"/opt", RegistryView::Bits64,
     std::unexpected(kWin32FileNotFound)},
};

void PrintTo(const InstallRootCase& c, std::ostream* out) { *out << c.name; }

// MachineHive is already a Test, so the parameter comes from WithParamInterface. TestWithParam
// would bring in a second Test base.
class InstallRootRead : public MachineHive, public ::testing::WithParamInterface<InstallRootCase> {};

TEST_P(InstallRootRead, ReadsWhatTheHiveHolds) {
  const InstallRootCase& c = GetParam();
  // Without hive text no file is made, which is the case of a machine that has none.
  if (c.hive) write_file(hive_file(), *c.hive);
  EXPECT_EQ(shown(make_system_service_stop_os(folder_.path())->read_install_root(c.view)), shown(c.read));
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallRootRead, ::testing::ValuesIn(kInstallRootCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(MachineHive, AFolderInTheHiveFilesPlaceIsUnreadable) {
  // Something stands at the hive's name but cannot be read as a file, and that must not pass for
  // "not installed".
  std::filesystem::create_directory(hive_file());
  EXPECT_EQ(shown(make_system_service_stop_os(folder_.path())->read_install_root(RegistryView::Bits64)),
            shown(std::unexpected(kWin32AccessDenied)));
}

TEST_F(MachineHive, AHiveFileWithoutReadPermissionIsUnreadable) {
  // Mode bits do not hold root back, so the read would succeed there and the test would fail for
  // no reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  write_file(hive_file(), kBothViews);
  std::filesystem::permissions(hive_file(), std::filesystem::perms::none);
  EXPECT_EQ(shown(make_system_service_stop_os(folder_.path())->read_install_root(RegistryView::Bits64)),
            shown(std::unexpected(kWin32AccessDenied)));
}

// ---- the service's socket ----

class ServiceSocket : public ::testing::Test {
 protected:
  // Built on the same folder that os_ is given, so both sides meet at one name.
  std::filesystem::path socket_path() const { return pipe_socket_path(runtime_.path()); }

  // A socket bound at the service's name; listening with the backlog given, or left unlistened.
  int bound_socket(std::optional<int> backlog) const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path().string();
    // The extra byte copies the terminating NUL.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
    // A socket that is bound but not listening refuses clients, which stands for a service that is
    // gone.
    if (backlog && ::listen(fd, *backlog) != 0) return -1;
    return fd;
  }

  // A client that does not wait: 0 connected, else the errno.
  int connect_without_waiting() {
    // Non-blocking, so that a full queue answers EAGAIN instead of stopping the test.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path().string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      // A connected filler stays open until TearDown closes it.
      fillers_.push_back(fd);
      return 0;
    }
    // Taken before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error;
  }

  void TearDown() override {
    for (const int fd : fillers_) ::close(fd);
  }

  TempDir runtime_;
  // Declared after runtime_ because its initializer uses that folder's path; members are set up in
  // order of declaration.
  std::unique_ptr<ServiceStopOs> os_ = make_system_service_stop_os(runtime_.path());
  std::vector<int> fillers_;
};

TEST_F(ServiceSocket, NoSocketIsNotFound) {
  const auto opened = os_->open_service_pipe();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, PipeOpenFailure::NotFound) << opened.error().text;
}

TEST_F(ServiceSocket, SocketNobodyListensOnIsNotFound) {
  const int fd = bound_socket(std::nullopt);
  ASSERT_GE(fd, 0);
  ::close(fd);  // the file stays, as a crashed service leaves it
  // Makes sure that the refusal is what gets tested here, not a missing file as in the test
  // before.
  ASSERT_TRUE(std::filesystem::exists(socket_path()));
  const auto opened = os_->open_service_pipe();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().kind, PipeOpenFailure::NotFound) << opened.error().text;
}

TEST_F(ServiceSocket, ListenerInThisProcessIsOpenWithOurPidAndUid) {
  // A Unix socket queues clients up to the backlog, so the open completes although this test never
  // calls accept.
  const int listener = bound_socket(8);
  ASSERT_GE(listener, 0);
  const auto opened = os_->open_service_pipe();
  ASSERT_TRUE(opened) << opened.error().text;
  // Reads and writes of the exchange wait for the service.
  EXPECT_EQ(::fcntl(*opened, F_GETFL) & O_NONBLOCK, 0);
  const auto peer = os_->pipe_peer(*opened);
  ASSERT_TRUE(peer) << peer.error();
  EXPECT_EQ(peer->pid, static_cast<ProcessId>(::getpid()));
  EXPECT_EQ(peer->uid, ::getuid());
  os_->close_pipe(*opened);
  ::close(listener);
}

TEST_F(ServiceSocket, PeerIsTheProcessThatListens) {
  // The test above has one process on both ends, so an answer that gave the caller's own id would
  // pass there. Here the listener is a child and the two ids differ.
  const pid_t server = fork_ready([this] { return bound_socket(8) >= 0; });
  ASSERT_GT(server, 0);
  // Takes over the child before the next ASSERT, so that a failure below still ends it.
  Child child(server);
  const auto opened = os_->open_service_pipe();
  ASSERT_TRUE(opened) << opened.error().text;
  const auto peer = os_->pipe_peer(*opened);
  ASSERT_TRUE(peer) << peer.error();
  EXPECT_EQ(peer->pid, static_cast<ProcessId>(server));
  EXPECT_EQ(peer->uid, ::getuid());
  os_->close_pipe(*opened);
}

TEST_F(ServiceSocket, FullBacklogIsBusyAtOnce) {
  // Even a backlog of 0 lets Linux queue a client, so the queue has to be filled before it counts
  // as full.
  const int listener = bound_socket(0);
  ASSERT_GE(listener, 0);
  int refused = 0;
  // Stops at the first client that is turned away; 64 is a cap in case none ever is.
  for (int i = 0; i < 64 && refused == 0; ++i) refused = connect_without_waiting();
  if (refused != EAGAIN) {
    ::close(listener);
    GTEST_SKIP() << "the kernel did not refuse a client of a full queue with EAGAIN: " << std::strerror(refused);
  }
  // There are two layers to the answer: an empty optional means the open blocked, and inside it
  // stands what the open returned.
  const auto opened = answered_within(2s, [this] { return os_->open_service_pipe(); });
  ASSERT_TRUE(opened) << "the open waited for room in the queue";
  ASSERT_FALSE(*opened);
  EXPECT_EQ(opened->error().kind, PipeOpenFailure::Busy) << opened->error().text;
  ::close(listener);
}

// ---- the process that serves ----

TEST(ServiceProcess, APinnedProcessIsSeenRunningThenEnded) {
  const pid_t pid = spawn({"/bin/sleep", "30"});
  ASSERT_GT(pid, 0);
  Child child(pid);
  const TempDir runtime;
  const auto os = make_system_service_stop_os(runtime.path());
  const auto process = os->open_process(static_cast<ProcessId>(pid));
  ASSERT_TRUE(process) << process.error();

  // A limit of zero is a poll: it must answer at once that the process still runs.
  EXPECT_EQ(os->wait_process_end(*process, 0ms), false);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(os->wait_process_end(*process, 200ms), false);
  // The wait was for 200 ms; asking for 150 leaves room for timer slack but still catches a wait
  // that returns immediately.
  EXPECT_GE(std::chrono::steady_clock::now() - before, 150ms) << "a wait for a running process returned early";

  const auto image = os->process_image(*process);
  ASSERT_TRUE(image) << image.error();
  // /bin or sleep itself may be a symbolic link, while a process's image is the real file, so the
  // expected path is resolved first.
  EXPECT_EQ(*image, std::filesystem::canonical("/bin/sleep"));

  const auto session = os->process_audit_session(*process);
  const auto own = os->own_session();
  ASSERT_TRUE(session) << session.error();
  ASSERT_TRUE(own) << own.error();
  // A child inherits the audit session of its parent, so the two must agree here; the next test
  // covers the case where they differ.
  EXPECT_EQ(*session, own->audit_session);
  EXPECT_EQ(own->uid, ::getuid());

  ::kill(pid, SIGKILL);  // the test may end it; the updater never does
  // Child has not reaped the process yet, so it is a zombie at this point. The wait has to report
  // its end, not wait for its id to vanish.
  EXPECT_EQ(os->wait_process_end(*process, 5s), true);
  EXPECT_FALSE(os->process_image(*process)) << "an ended process has no image to read";
  os->close_process(*process);
}

// A child that logs in anew gets an audit session of its own, which must be the one read for it.
TEST(ServiceProcess, AProcessOfAnotherLoginSessionIsToldApart) {
  const TempDir folder;
  const std::filesystem::path told = folder.file("sessionid");
  // Writing loginuid makes the kernel open a new audit session, whose number the shell then saves.
  // It is written to a .part file and moved into place, so the test never reads half a number. The
  // final exec keeps the same id for the sleeping process that is examined.
  const pid_t pid = spawn({"/bin/sh", "-c",
                           "echo " + std::to_string(::getuid()) + " > /proc/self/loginuid && cat /proc/self/sessionid > '" +
                               told.string() + ".part' && mv '" + told.string() + ".part' '" + told.string() +
                               "' && exec sleep 30"});
  ASSERT_GT(pid, 0);
  Child child(pid);
  // Waits up to 200 times 10 ms, two seconds, and stops early if the shell has died, as it does
  // when the write to loginuid is refused.
  for (int i = 0; i < 200 && !std::filesystem::exists(told) && !is_zombie_or_gone(pid); ++i) std::this_thread::sleep_for(10ms);
  if (!std::filesystem::exists(told)) GTEST_SKIP() << "this kernel gives no new audit session here";
  const std::string text = testdata::read_file(told);
  const unsigned long session_of_child = std::stoul(text);
  // The kernel shows an unset session as the largest 32-bit number, so there is no second session
  // to tell apart.
  if (session_of_child >= 4294967295UL) GTEST_SKIP() << "this kernel keeps no audit sessions";

  const TempDir runtime;
  const auto os = make_system_service_stop_os(runtime.path());
  const auto process = os->open_process(static_cast<ProcessId>(pid));
  ASSERT_TRUE(process) << process.error();
  const auto session = os->process_audit_session(*process);
  const auto own = os->own_session();
  ASSERT_TRUE(session && own);
  EXPECT_EQ(*session, std::optional<std::uint32_t>(static_cast<std::uint32_t>(session_of_child)));
  // Together with the line above: the number read is the child's, and it is not the updater's own.
  EXPECT_NE(*session, own->audit_session);
  os->close_process(*process);
}

TEST(ServiceProcess, AProcessThatDoesNotExistCannotBePinned) {
  const pid_t pid = spawn({"/bin/true"});
  ASSERT_GT(pid, 0);
  // Waits for /bin/true to end and reaps it. A zombie would still hold its id and could be opened.
  Child(pid).reap();  // its id is free now
  const TempDir runtime;
  const auto os = make_system_service_stop_os(runtime.path());
  EXPECT_FALSE(os->open_process(static_cast<ProcessId>(pid)));
}

// ---- the single-instance lock ----

class ServiceLock : public ::testing::Test {
 protected:
  std::filesystem::path lock_file() const { return runtime_.file(kServiceLockName); }

  TempDir runtime_;
  std::unique_ptr<ServiceStopOs> os_ = make_system_service_stop_os(runtime_.path());
};

TEST_F(ServiceLock, NoLockFileIsNoService) {
  const auto lock = os_->open_service_lock();
  ASSERT_TRUE(lock) << lock.error();
  // No lock file is an answer, not an error: the outer result succeeds and the optional inside it
  // is empty.
  EXPECT_EQ(*lock, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(lock_file())) << "the updater made the service's lock file";
}

TEST_F(ServiceLock, HeldWhileTheServiceLivesThenOursUntilClosed) {
  write_file(lock_file(), "");
  const std::string path = lock_file().string();
  // fork_ready returns once the child has the lock, so the check below cannot run too early. The
  // child opens the file itself, because flock belongs to the open file description.
  const pid_t holder = fork_ready([&path] {
    const int fd = ::open(path.c_str(), O_RDWR);
    return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  });
  ASSERT_GT(holder, 0);
  Child service(holder);

  const auto lock = os_->open_service_lock();
  ASSERT_TRUE(lock) << lock.error();
  ASSERT_TRUE(*lock);
  // The lock is held by a process that never lets go, so a blocking flock would hang here; the
  // time limit turns that into a failure.
  const auto held = answered_within(2s, [&] { return os_->test_service_lock(**lock); });
  ASSERT_TRUE(held) << "the test waited for the service's lock";
  EXPECT_EQ(*held, LockTest::Held);

  // The kernel drops the lock when the holder's last descriptor closes, which killing it brings
  // about.
  service.end();
  // The test also takes the lock: after Acquired the updater holds it until close_service_lock.
  EXPECT_EQ(os_->test_service_lock(**lock), LockTest::Acquired);

  // A service started meanwhile finds it taken, until the updater lets go.
  const auto second = os_->open_service_lock();
  ASSERT_TRUE(second && *second);
  EXPECT_EQ(answered_within(2s, [&] { return os_->test_service_lock(**second); }), LockTest::Held);
  os_->close_service_lock(**lock);
  // Shows that closing the first handle really released the lock.
  EXPECT_EQ(os_->test_service_lock(**second), LockTest::Acquired);
  os_->close_service_lock(**second);
}

// ---- the companion updater ----

class Companion : public ::testing::Test {
 protected:
  // An executable script in the test's folder.
  std::filesystem::path script(const std::string& name, const std::string& body) {
    const std::filesystem::path file = folder_.file(name);
    // The "#!" line lets the file be started directly, without the caller naming a shell.
    write_file(file, "#!/bin/sh\n" + body);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
  }

  // A file that does not exist yet gives no lines rather than an error, which the wait for the pid
  // file below relies on.
  std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir folder_;
  std::unique_ptr<ServiceStopOs> os_ = make_system_service_stop_os(folder_.path());
};

struct ExitCase {
  std::string name;
  std::string ending;  // the script's last line
  int code;
};

// A companion killed by a signal has no code of its own; it is reported as 128 plus the signal, so
// SIGTERM (15) gives 143.
const ExitCase kExitCases[] = {
    {"Success", "exit 0", 0},
    {"Failure", "exit 1", 1},
    {"OtherCode", "exit 7", 7},
    {"EndedBySignal", "kill -TERM $$", 128 + SIGTERM},
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class CompanionExit : public Companion, public ::testing::WithParamInterface<ExitCase> {};

// The script writes its path and arguments beside itself and then ends as the row says.
TEST_P(CompanionExit, RunsWithShutdownAndGivesItsCode) {
  // $0 is the path it was started by; a script cannot see argv[0] itself.
  const std::filesystem::path companion =
      script("tavn_updater", "printf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/argv\"\n" + GetParam().ending + "\n");
  const auto started = os_->spawn_companion(companion);
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(*started);
  // The exit code is asked for only after the wait has reported the end; a companion that still
  // runs has none.
  EXPECT_EQ(os_->wait_companion(**started, 10s), true);
  EXPECT_EQ(os_->companion_exit_code(**started), GetParam().code);
  os_->close_companion(**started);
  // Exactly two lines: the companion gets /shutdown and no other argument.
  EXPECT_EQ(lines_of(folder_.file("argv")), (std::vector<std::string>{companion.string(), "/shutdown"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanionExit, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(Companion, AMissingCompanionDoesNotStart) {
  EXPECT_FALSE(os_->spawn_companion(folder_.file("tavn_updater")));
}

TEST_F(Companion, AHangingCompanionIsLeftRunning) {
  // $$ is written before exec, and exec keeps the id, so the file names the process that goes on
  // sleeping.
  const std::filesystem::path companion = script("tavn_updater", "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
  const auto started = os_->spawn_companion(companion);
  ASSERT_TRUE(started && *started);
  EXPECT_EQ(os_->wait_companion(**started, 300ms), false);
  EXPECT_FALSE(os_->companion_exit_code(**started)) << "a running companion has no exit code";
  // Closing the handle gives up the watch on the companion and must not end it.
  os_->close_companion(**started);

  std::vector<std::string> pid_line;
  // 300 ms may not have been enough for the script to write its id, so the file is polled for up
  // to two seconds more.
  for (int i = 0; i < 200 && pid_line.empty(); ++i) {
    pid_line = lines_of(folder_.file("pid"));
    if (pid_line.empty()) std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(pid_line.size(), 1U);
  // Owned from here on, so that the 30-second sleep ends with the test.
  Child hanging(std::stoi(pid_line[0]));
  // Gives a kill sent during the close time to take effect; checking at once could miss it.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(is_zombie_or_gone(hanging.pid())) << "the companion was ended";
}

}  // namespace
}  // namespace tavn::updater
