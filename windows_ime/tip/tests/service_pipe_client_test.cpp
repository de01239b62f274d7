// SPDX-License-Identifier: Apache-2.0
// The input channel against a service of the test's own.
#include "service_pipe_client.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <string>
#include <thread>
#include <vector>

#include "fake_service.h"
#include "platform/tick_clock.h"
#include "temp_dir/temp_dir.h"
#include "tip_log.h"
#include "tip_log_reader.h"
#include "utf16_text.h"

namespace tavn::tip {
namespace {

using testing::FakeService;
using testing::frame;
using testing::hello_ack;

class PipeClientTest : public ::testing::Test {
 protected:
  void SetUp() override { init_log_file_over(log_folder_.path().string()); }
  void TearDown() override { init_log_file_over(std::nullopt); }

  // A client over the real clock and the test's socket, which starts nothing by itself.
  PipeClientSystem system() {
    PipeClientSystem system = real_pipe_client_system();
    system.identity = [this] { return identity_; };
    system.pipe_name = [this] { return toWide(socket_path_); };
    system.trace = [this] { return trace_; };
    system.launch.spawn = [this](const std::string&, int&) -> std::int64_t {
      ++spawns_;
      return 0;
    };
    system.launch.elevated = [this] {
      ++launch_attempts_;
      return false;
    };
    return system;
  }
  std::vector<std::string> log_messages() const { return testing::logged_messages(log_folder_.path()); }
  int count_logged(std::string_view prefix) const {
    int count = 0;
    for (const std::string& message : log_messages()) count += message.starts_with(prefix) ? 1 : 0;
    return count;
  }

  testdata::TempDir log_folder_;
  testdata::TempDir runtime_;
  std::string socket_path_ = runtime_.file("TavnType_test_v1").string();
  PrimaryIdentity identity_ = PrimaryIdentity::Normal;
  bool trace_ = false;
  int spawns_ = 0;
  int launch_attempts_ = 0;
};

// A service that accepts the handshake and answers every other request with an Ack.
FakeService::Script acking(const std::string& ack = hello_ack()) {
  return [ack](const std::string& request) -> std::optional<std::string> {
    if (request.find(R"("t":"Hello")") != std::string::npos) return ack;
    return frame(R"({"t":"Ack"})");
  };
}

TEST_F(PipeClientTest, TheHandshakeNamesTheClientAndKeepsTheServicesPreservedKeys) {
  FakeService service(socket_path_, acking(hello_ack(
                                        R"(,"preserved":[{"id":"voice_hold_with_a_long_name_30","vk":32,"mods":3},)"
                                        R"({"vk":1},{"id":"ocr","vk":1e300,"mods":-1e300}])")));
  ASSERT_TRUE(service.listening());
  ServicePipeClient client(system());
  ASSERT_EQ(client.session_id().size(), 38U);
  ASSERT_TRUE(client.EnsureConnected());
  EXPECT_TRUE(client.is_connected());
  EXPECT_EQ(client.connection_epoch().load(), 1U);
  ASSERT_EQ(service.requests().size(), 1U);
  const std::string hello = service.requests()[0];
  EXPECT_EQ(hello, R"({"t":"Hello","proto_ver":24,"build":"TavnTip/1.0","role":"input","session_id":")" +
                       client.session_id() + R"(","process":"tip_tests"})");
  EXPECT_EQ(client.preserved_keys(),
            (std::vector<PreservedKeyBinding>{{"voice_hold_with_a_long_", 32, 3}, {"ocr", INT32_MAX, INT32_MIN}}));
  EXPECT_EQ(count_logged("IPC 已连接"), 1);
}

TEST_F(PipeClientTest, RepliesOfTheLargestLengthAreReadAndLongerOrEmptyOnesDropTheConnection) {
  const std::string big = R"({"t":"Ack","pad":")" + std::string(1'048'576 - 20, 'x') + R"("})";
  ASSERT_EQ(big.size(), 1'048'576U);
  const struct {
    std::string reply;
    bool ok;
  } cases[] = {
      {frame(big), true},
      {frame(big + " "), false},
      {frame("", 0), false},
  };
  for (const auto& c : cases) {
    FakeService service(socket_path_, [&](const std::string& request) -> std::optional<std::string> {
      if (request.find(R"("t":"Hello")") != std::string::npos) return hello_ack();
      return c.reply;
    });
    ServicePipeClient client(system());
    ASSERT_TRUE(client.EnsureConnected());
    json::ValuePtr reply;
    EXPECT_EQ(client.Call(R"({"t":"KeyEvent"})", reply, 2000), c.ok);
    EXPECT_EQ(client.is_connected(), c.ok);
  }
  EXPECT_EQ(count_logged("IPC 断链：帧长非法"), 2);
}

TEST_F(PipeClientTest, ARequestTooLongIsNotSentAndTheConnectionStays) {
  FakeService service(socket_path_, acking());
  ServicePipeClient client(system());
  ASSERT_TRUE(client.EnsureConnected());
  json::ValuePtr reply;
  EXPECT_FALSE(client.Call(std::string(1'048'577, ' '), reply, 50));
  EXPECT_TRUE(client.is_connected());
  EXPECT_EQ(service.requests().size(), 1U);
  EXPECT_EQ(count_logged("IPC 断链"), 0);
  EXPECT_TRUE(client.Call(R"({"t":"Ping"})", reply, 500));
}

TEST_F(PipeClientTest, EachTransferHasItsOwnDeadlineSoADribblingServiceGetsAtMostThreeTimeOuts) {
  FakeService service(socket_path_, acking());
  ServicePipeClient client(system());
  ASSERT_TRUE(client.EnsureConnected());
  // Header and body each come 80 ms apart: every wait is within 150 ms, the call takes longer.
  service.dribble(80);
  json::ValuePtr reply;
  const std::uint32_t start = tick_count();
  EXPECT_TRUE(client.Call(R"({"t":"KeyEvent"})", reply, 150));
  EXPECT_GE(tick_count() - start, 155U);
  // A header later than the time-out ends the call and the connection.
  service.dribble(200);
  EXPECT_FALSE(client.Call(R"({"t":"KeyEvent"})", reply, 100));
  EXPECT_FALSE(client.is_connected());
  EXPECT_EQ(count_logged("IPC 断链：读帧头超时或失败"), 1);
}

TEST_F(PipeClientTest, AHandshakeWithoutABooleanAcceptedFailsAndTheNextAttemptShakesHandsAgainAtOnce) {
  int hellos = 0;
  FakeService service(socket_path_, [&](const std::string&) -> std::optional<std::string> {
    return ++hellos == 1 ? frame(R"({"t":"HelloAck","accepted":"yes"})") : hello_ack();
  });
  ServicePipeClient client(system());
  EXPECT_FALSE(client.EnsureConnected());
  EXPECT_EQ(count_logged("IPC 断链：握手失败"), 1);
  EXPECT_TRUE(client.EnsureConnected());  // the pause follows failed opens only
  EXPECT_EQ(service.connections(), 2);
}

TEST_F(PipeClientTest, EveryAcceptedHandshakeGivesANewEpochAndEveryLossOneCallback) {
  FakeService service(socket_path_, acking());
  ServicePipeClient client(system());
  std::vector<std::uint64_t> seen;
  client.on_connection_changed = [&] { seen.push_back(client.connection_epoch().load()); };
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(client.EnsureConnected());
    client.Disconnect("test");
  }
  client.Disconnect("again");  // no connection: no callback
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 0, 2, 0, 3, 0}));
}

TEST_F(PipeClientTest, WithAProfileTheHandshakeCountsOnlyWhenTheProfileIsAcknowledged) {
  bool ack_profile = false;
  FakeService service(socket_path_, [&](const std::string& request) -> std::optional<std::string> {
    if (request.find(R"("t":"Hello")") != std::string::npos) return hello_ack();
    if (request.find(R"("t":"ProfileChanged")") != std::string::npos) {
      return frame(ack_profile ? R"({"t":"Ack"})" : R"({"t":"Error"})");
    }
    return frame(R"({"t":"Ack"})");
  });
  ServicePipeClient client(system());
  EXPECT_FALSE(client.SetProfile("zh", true));
  EXPECT_EQ(client.connection_epoch().load(), 0U);
  ack_profile = true;
  EXPECT_TRUE(client.SetProfile("zh", true));
  EXPECT_EQ(service.requests().back(), R"({"t":"ProfileChanged","lang":"zh","native_mode":true})");
  const std::size_t sent = service.requests().size();
  EXPECT_TRUE(client.SetProfile("latin", false));  // on the open connection
  EXPECT_EQ(service.requests().size(), sent + 1);
  EXPECT_EQ(service.requests().back(), R"({"t":"ProfileChanged","lang":"latin","native_mode":false})");
}

TEST_F(PipeClientTest, FailedOpensPauseTwoSecondsBeforeTheServiceIsStartedAgain) {
  std::uint32_t now = 50'000;
  PipeClientSystem paced = system();
  paced.tick = [&] { return now; };
  paced.launch.tick = paced.tick;
  paced.wait.tick = paced.tick;
  paced.wait.sleep = [&](std::uint32_t ms) { now += ms; };
  ServicePipeClient client(paced);
  EXPECT_FALSE(client.EnsureConnected());  // no socket: a launch is tried
  EXPECT_EQ(launch_attempts_, 1);
  now += 1999;
  EXPECT_FALSE(client.EnsureConnected());
  EXPECT_EQ(launch_attempts_, 1);
  now += 1;
  EXPECT_FALSE(client.EnsureConnected());
  EXPECT_EQ(launch_attempts_, 2);
  // A name of the caller's own is never launched for.
  now += 5000;
  EXPECT_FALSE(client.EnsureConnected(u"/nonexistent/socket"));
  EXPECT_EQ(launch_attempts_, 2);
}

TEST_F(PipeClientTest, TheSystemAccountNeverConnectsAndSaysSoOnce) {
  FakeService service(socket_path_, acking());
  identity_ = PrimaryIdentity::LocalSystem;
  reset_pipe_client_log_once();
  ServicePipeClient client(system());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(client.EnsureConnected());
  ServicePipeClient another(system());
  EXPECT_FALSE(another.SetProfile("zh", true));
  EXPECT_EQ(service.connections(), 0);
  EXPECT_EQ(count_logged("IPC disabled: primary_identity=LocalSystem"), 1);
}

TEST_F(PipeClientTest, TheTraceWritesOneLinePerCall) {
  FakeService service(socket_path_, acking());
  trace_ = true;
  ServicePipeClient client(system());
  ASSERT_TRUE(client.EnsureConnected());
  json::ValuePtr reply;
  ASSERT_TRUE(client.Call(R"({"t":"KeyEvent","vk":65})", reply, 500));
  const std::vector<std::string> messages = log_messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages.back().starts_with("RPC type=KeyEvent elapsed_ms=")) << messages.back();
  EXPECT_TRUE(messages.back().ends_with(" response_bytes=11 ok=1")) << messages.back();
  EXPECT_EQ(count_logged("RPC type=Hello "), 1);
}

TEST_F(PipeClientTest, CloseSaysGoodbyeAndEndsTheConnection) {
  FakeService service(socket_path_, acking());
  ServicePipeClient client(system());
  int changes = 0;
  client.on_connection_changed = [&] { ++changes; };
  ASSERT_TRUE(client.EnsureConnected());
  client.Close();
  EXPECT_FALSE(client.is_connected());
  EXPECT_EQ(client.connection_epoch().load(), 0U);
  EXPECT_EQ(service.requests().back(), R"({"t":"Bye"})");
  EXPECT_EQ(changes, 2);
}

// A service process that refuses the handshake, then counts what else reaches it until the test
// lets it end; the count comes back through the pipe.
pid_t refusing_service(const std::string& path, const int gate[2], const int report[2]) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  // The child keeps only its ends: the gate's end is what tells it to go.
  ::close(gate[1]);
  ::close(report[0]);
  const int gate_read = gate[0];
  const int report_write = report[1];
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener.get(), 8) != 0) {
    ::_exit(2);
  }
  (void)::write(report_write, "L", 1);  // listening
  int accepted = 0;
  while (true) {
    pollfd waits[2] = {{listener.get(), POLLIN, 0}, {gate_read, POLLIN, 0}};
    (void)::poll(waits, 2, -1);
    if (waits[1].revents != 0) break;
    UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) continue;
    ++accepted;
    char buffer[4096];
    (void)::recv(client.get(), buffer, sizeof buffer, 0);
    const std::string refusal = frame(R"({"t":"HelloAck","accepted":false})");
    (void)::send(client.get(), refusal.data(), refusal.size(), MSG_NOSIGNAL);
  }
  const char count = static_cast<char>('0' + accepted);
  (void)::write(report_write, &count, 1);
  ::unlink(path.c_str());
  ::_exit(0);
}

TEST_F(PipeClientTest, ARefusingServiceIsLeftAloneUntilItsProcessEndsThenTheNextRequestConnectsAtOnce) {
  int gate[2];
  int report[2];
  ASSERT_EQ(::pipe(gate), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = refusing_service(socket_path_, gate, report);
  ASSERT_GT(child, 0);
  ::close(gate[0]);
  ::close(report[1]);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');

  std::uint32_t now = 10'000;
  PipeClientSystem paced = system();
  paced.tick = [&] { return now; };
  ServicePipeClient client(paced);
  EXPECT_FALSE(client.EnsureConnected());
  EXPECT_EQ(count_logged("输入通道握手被拒绝，服务 PID=" + std::to_string(child) + "，本地协议=24"), 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(client.EnsureConnected());

  ::close(gate[1]);  // the refusing service ends
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, '1');  // the three attempts after the refusal never reached it
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(report[0]);

  FakeService successor(socket_path_, acking());
  now += 100;  // inside the pause after the failed handshake
  EXPECT_TRUE(client.EnsureConnected());
}

TEST_F(PipeClientTest, AServiceOfAnotherUserIsClosedBeforeItHearsAnything) {
  if (::geteuid() != 0) GTEST_SKIP() << "a server of another user needs a start as root";
  std::filesystem::permissions(runtime_.path(), std::filesystem::perms::all);
  int gate[2];
  int report[2];
  ASSERT_EQ(::pipe(gate), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(gate[1]);
    ::close(report[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_path_.data(), socket_path_.size());
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener.get(), 8) != 0) {
      ::_exit(3);
    }
    (void)::write(report[1], "L", 1);
    UniqueFd client(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    char buffer[256];
    const ssize_t heard = client ? ::recv(client.get(), buffer, sizeof buffer, 0) : -1;
    const char said = heard == 0 ? '0' : 'X';  // 0: the client closed without a byte
    (void)::write(report[1], &said, 1);
    char wait;
    (void)::read(gate[0], &wait, 1);
    ::_exit(0);
  }
  ::close(gate[0]);
  ::close(report[1]);
  char byte = 0;
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');
  ServicePipeClient client(system());
  EXPECT_FALSE(client.EnsureConnected(toWide(socket_path_)));
  EXPECT_EQ(count_logged("IPC 断链：服务端不是本用户"), 1);
  ASSERT_EQ(::read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, '0');
  ::close(gate[1]);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

TEST(ProcessName, TheFileNameLowerCasedInAsciiOnly) {
  EXPECT_EQ(process_name_of(u"/usr/bin/GEdit"), "gedit");
  EXPECT_EQ(process_name_of(u"C:\\Apps\\WINWORD.EXE"), "winword.exe");
  EXPECT_EQ(process_name_of(u"/opt/ÄPP"), "Äpp");
  EXPECT_EQ(process_name_of(u"plain"), "plain");
}

}  // namespace
}  // namespace tavn::tip
