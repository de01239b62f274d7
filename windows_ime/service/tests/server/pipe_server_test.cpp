// SPDX-License-Identifier: Apache-2.0
// The accept loop over the real socket: connection ids and thread names, one server per name, the
// private folder, peers of another user, the stop flag, the connection limit, failed accepts and
// what a connection's end releases.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ime_core/platform/os_text.h"
#include "ipc/framing.h"
#include "ipc/message_codecs.h"
#include "pipe_fixture.h"
#include "server/conn.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::eventually;
using testdata::hello_request;

// The names of this process's threads, as the kernel keeps them.
std::set<std::string> thread_names() {
  std::set<std::string> names;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name)) names.insert(name);
  }
  return names;
}

using PipeServerTest = testdata::PipeServerTest;

TEST_F(PipeServerTest, EachClientGetsTheNextIdFromOneAndAThreadNamedByIt) {
  start();
  std::vector<IpcClient> clients;
  for (const char* id : {"a", "b", "c"}) clients.push_back(input_client(id));
  EXPECT_EQ(context_->hub->find_session_by_id("a"), 1U);
  EXPECT_EQ(context_->hub->find_session_by_id("b"), 2U);
  EXPECT_EQ(context_->hub->find_session_by_id("c"), 3U);
  const std::set<std::string> names = thread_names();
  for (const char* name : {"tavn-accept", "tavn-conn-1", "tavn-conn-2", "tavn-conn-3"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
  EXPECT_EQ(context_->live_connections.load(), 3U);
  // An id is never given twice: the next client after one has gone gets 4.
  clients.front().close();
  ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == 2; }));
  clients.push_back(input_client("d"));
  EXPECT_EQ(context_->hub->find_session_by_id("d"), 4U);
}

TEST_F(PipeServerTest, SecondServerOnTheNameIsRefusedAndTheFirstServesOn) {
  start();
  accept_loop(pipe_, context_, std::make_shared<std::atomic<bool>>(false));
  EXPECT_EQ(log_.lines(LogLevel::Error),
            std::vector<std::string>{
                fmt::format("管道 {} 创建失败：Resource temporarily unavailable (os error 11)", pipe_.string())});
  EXPECT_FALSE(has_line(LogLevel::Info, std::string(kPipeServerStopped)));
  IpcClient client = input_client("still served");
  EXPECT_EQ(context_->hub->find_session_by_id("still served"), 1U);
}

TEST_F(PipeServerTest, FolderOthersCanReachServesNothing) {
  std::filesystem::permissions(runtime_, std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  accept_loop(pipe_, context_, std::make_shared<std::atomic<bool>>(false));
  EXPECT_EQ(log_.lines(LogLevel::Error),
            std::vector<std::string>{"管道安全描述符构造失败，服务不启动：" + runtime_.string() +
                                     ": Permission denied (os error 13)"});
  EXPECT_FALSE(std::filesystem::exists(pipe_));
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
}

// The stop flag is seen when the next client comes: that one is closed unserved, the clients
// already served go on, and the socket's name is given up.
TEST_F(PipeServerTest, StopTakesEffectAtTheNextClientWhichIsNotServed) {
  start();
  IpcClient served = input_client("kept");
  server_.set_stop_flag();
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(has_line(LogLevel::Info, std::string(kPipeServerStopped)));

  IpcClient late = connect();
  EXPECT_TRUE(late.ended_within(5s));
  EXPECT_TRUE(eventually([&] { return has_line(LogLevel::Info, std::string(kPipeServerStopped)); }));
  EXPECT_FALSE(std::filesystem::exists(pipe_));
  EXPECT_EQ(context_->live_connections.load(), 1U);

  ASSERT_TRUE(served.send(Request{request::Bye{}}).has_value());
  auto answer = served.receive_payload();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, R"({"t":"Ack"})");
  served.close();
  EXPECT_TRUE(eventually([&] { return context_.use_count() == 1; }));
}

// Beyond the limit a client is connected but not read until a connection ends; then it is served.
TEST_F(PipeServerTest, ClientBeyondTheLimitWaitsForAPlace) {
  PipeServerOptions options;
  options.max_connections = 2;
  start(std::move(options));
  IpcClient first = input_client("one");
  IpcClient second = input_client("two");
  IpcClient third = connect();
  ASSERT_TRUE(third.send(hello_request(Role::input, "three")).has_value());
  EXPECT_FALSE(third.readable_within(300ms));
  EXPECT_TRUE(eventually([&] { return has_line(LogLevel::Warn, "连接数已达上限 2，新连接排队等待"); }));

  first.close();
  auto answer = third.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  ASSERT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  EXPECT_TRUE(std::get<response::HelloAck>(*answer).accepted);
  EXPECT_EQ(context_->hub->find_session_by_id("three"), 3U);

  // Full again: a fourth waits in turn, and one line still says so for the whole time.
  IpcClient fourth = connect();
  ASSERT_TRUE(fourth.send(hello_request(Role::input, "four")).has_value());
  EXPECT_FALSE(fourth.readable_within(300ms));
  second.close();
  ASSERT_TRUE(fourth.readable_within(5s));
  EXPECT_EQ(context_->hub->find_session_by_id("four"), 4U);
  EXPECT_EQ(lines_starting(LogLevel::Warn, "连接数已达上限").size(), 1U);
}

// The limit the service runs with: 255 clients that shook hands are served at once, the 256th once
// one has gone.
TEST_F(PipeServerTest, TwoHundredFiftyFiveClientsAreServedAtOnceTheNextWaits) {
  start();
  std::vector<IpcClient> clients;
  for (std::uint32_t i = 0; i < kMaxLiveConnections; ++i) clients.push_back(input_client(fmt::format("client-{}", i)));
  ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == kMaxLiveConnections; }));
  IpcClient waiting = connect();
  ASSERT_TRUE(waiting.send(hello_request(Role::input, "256th")).has_value());
  EXPECT_FALSE(waiting.readable_within(300ms));
  EXPECT_EQ(context_->live_connections.load(), kMaxLiveConnections);

  clients.back().close();
  auto answer = waiting.receive();
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  EXPECT_TRUE(std::holds_alternative<response::HelloAck>(*answer));
  EXPECT_EQ(context_->hub->find_session_by_id("256th"), 256U);
  EXPECT_EQ(lines_starting(LogLevel::Warn, "连接数已达上限 255，"), std::vector<std::string>{"连接数已达上限 255，新连接排队等待"});
}

// While descriptors run out every accept fails at once: each failure is one WARN and a pause
// before the next try, not a loop that spins; the waiting client is served once they are back.
TEST_F(PipeServerTest, FailedAcceptIsLoggedAndPausedThenTheClientIsServed) {
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
  std::mutex mutex;
  std::vector<std::chrono::milliseconds> pauses;
  PipeServerOptions options;
  options.pause = [&](std::chrono::milliseconds wait) {
    std::lock_guard guard(mutex);
    pauses.push_back(wait);
    if (pauses.size() == 3) ::setrlimit(RLIMIT_NOFILE, &original);
  };
  start(std::move(options));
  // One client served first, and left idle: the loop has then reached its accept, so that only
  // the accept meets the lowered limit, not the server's own start nor a connection's end. A
  // sanitizer checks each dynamic type once with a pipe of its own, so the failure's error text is
  // made once too while descriptors are there.
  IpcClient first = connect();
  ASSERT_TRUE(hello(first, Role::input, "first").accepted);
  (void)os_error_text(EMFILE);

  UniqueFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_TRUE(client);
  const int lowest_free = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit lowered = original;
  lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, pipe_.c_str());
  const int connected = ::connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (connected != 0) ::setrlimit(RLIMIT_NOFILE, &original);
  ASSERT_EQ(connected, 0);

  std::string payload;
  ASSERT_TRUE(serialize_request(hello_request(Role::input, "patient"), payload).has_value());
  ASSERT_TRUE(write_frame_payload(client.get(), payload).has_value());
  auto answer = read_frame_payload(client.get());
  ::setrlimit(RLIMIT_NOFILE, &original);
  ASSERT_TRUE(answer.has_value()) << frame_error_text(answer.error());
  auto response = decode_response(*answer);
  ASSERT_TRUE(response.has_value());
  EXPECT_TRUE(std::holds_alternative<response::HelloAck>(*response));

  std::lock_guard guard(mutex);
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, kAcceptRetryPause));
  EXPECT_EQ(lines_starting(LogLevel::Warn, "等待连接失败："),
            std::vector<std::string>(3, "等待连接失败：Too many open files (os error 24)"));
  EXPECT_EQ(context_->hub->find_session_by_id("patient"), 2U);
}

// A refused connection thread is reported, its client closed unserved, and its id is not given
// again.
TEST_F(PipeServerTest, RefusedConnectionThreadClosesItsClientAndKeepsItsId) {
  std::atomic<int> starts{0};
  PipeServerOptions options;
  options.start_thread = [&](std::string name, std::size_t stack, std::function<void()> body) -> Result<void> {
    if (starts++ == 0) return fail("Resource temporarily unavailable (os error 11)");
    return start_named_thread_with_stack(std::move(name), stack, std::move(body));
  };
  start(std::move(options));
  IpcClient refused = connect();
  EXPECT_TRUE(refused.ended_within(5s));
  EXPECT_TRUE(eventually([&] { return !log_.lines(LogLevel::Error).empty(); }));
  EXPECT_EQ(log_.lines(LogLevel::Error),
            std::vector<std::string>{"连接线程创建失败：Resource temporarily unavailable (os error 11)"});
  IpcClient served = input_client("after");
  EXPECT_EQ(context_->hub->find_session_by_id("after"), 2U);
  EXPECT_TRUE(thread_names().contains("tavn-conn-2"));
}

// A peer that runs as another user is closed before a byte of it is read. Needs root, to run the
// peer as nobody; the folder and the socket are opened to it after the server checked them.
TEST_F(PipeServerTest, PeerOfAnotherUserIsClosedBeforeAnyFrame) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  start();
  for (std::filesystem::path folder = runtime_; folder != dir_.parent_path(); folder = folder.parent_path()) {
    ::chmod(folder.c_str(), 0711);
  }
  ASSERT_EQ(::chmod(pipe_.c_str(), 0666), 0);

  std::string payload;
  ASSERT_TRUE(serialize_request(hello_request(Role::control, "intruder"), payload).has_value());
  const std::string frame = frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + payload;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, pipe_.c_str());

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls from here on: the other threads of this process did not come along.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
    (void)::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    char byte;
    const ssize_t got = ::read(fd, &byte, 1);
    // Closed with the Hello unread, the stream ends in a reset rather than an orderly end.
    ::_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : got > 0 ? 12 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no uid change, 11: no connection, 12: an answer came, 13: read error";
  EXPECT_TRUE(eventually([&] { return has_line(LogLevel::Warn, "#1 对端不是本用户，拒绝连接"); }));
  EXPECT_EQ(context_->live_connections.load(), 0U);
  EXPECT_EQ(context_->hub->find_session_by_id("intruder"), std::nullopt);
  // The next client of this user is served as ever, with the next id.
  IpcClient own = input_client("own");
  EXPECT_EQ(context_->hub->find_session_by_id("own"), 2U);
}

// The peer's process id reaches the handshake from the kernel: an event channel from another
// process of this user does not pair with this process's input session, one of this process does.
TEST_F(PipeServerTest, EventChannelOfAnotherProcessDoesNotPair) {
  start();
  IpcClient input = input_client("doc");
  std::string payload;
  ASSERT_TRUE(serialize_request(hello_request(Role::event, "doc"), payload).has_value());
  const std::string frame = frame_length_prefix(static_cast<std::uint32_t>(payload.size())) + payload;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, pipe_.c_str());

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only system calls from here on: the other threads of this process did not come along.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) ::_exit(12);
    char answer[512];
    std::size_t got = 0;
    while (got < sizeof answer) {
      const ssize_t n = ::read(fd, answer + got, sizeof answer - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      const std::size_t length = static_cast<unsigned char>(answer[0]) | static_cast<unsigned char>(answer[1]) << 8;
      if (got >= 4 && got >= 4 + length) {
        break;
      }
    }
    if (got < 4) ::_exit(13);
    const std::string_view text(answer + 4, got - 4);
    ::_exit(text.find(R"("t":"HelloAck")") != std::string_view::npos &&
                    text.find(R"("accepted":false)") != std::string_view::npos
                ? 0
                : 14);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "11: no connection, 12: not sent, 13: no answer, 14: not a refusal";

  IpcClient events = connect();
  EXPECT_TRUE(hello(events, Role::event, "doc").accepted);
}

// An input connection's end takes its session out of the live count and the hub; a newer input
// connection that took the session id over keeps its registration.
TEST_F(PipeServerTest, EndOfAConnectionReleasesItsCountAndHubRegistration) {
  start();
  IpcClient first = input_client("doc-1");
  EXPECT_EQ(context_->live_connections.load(), 1U);
  EXPECT_EQ(context_->hub->find_session_by_id("doc-1"), 1U);
  first.close();
  EXPECT_TRUE(no_live_connections());
  EXPECT_EQ(context_->hub->find_session_by_id("doc-1"), std::nullopt);
  EXPECT_EQ(context_->hub->registered_session_id(1), std::nullopt);

  IpcClient older = input_client("doc-2");
  IpcClient newer = input_client("doc-2");
  EXPECT_EQ(context_->hub->find_session_by_id("doc-2"), 3U);
  older.close();
  ASSERT_TRUE(eventually([&] { return context_->live_connections.load() == 1; }));
  EXPECT_EQ(context_->hub->find_session_by_id("doc-2"), 3U);
  newer.close();
  EXPECT_TRUE(no_live_connections());
  EXPECT_EQ(context_->hub->find_session_by_id("doc-2"), std::nullopt);
}

}  // namespace
}  // namespace tavn
