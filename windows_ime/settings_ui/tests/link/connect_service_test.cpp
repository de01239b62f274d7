// SPDX-License-Identifier: Apache-2.0
// connect_service on a scripted system: when it starts the service and when it must not, the
// deadline and the pauses, the launch lock's life, the handshake, the foreground grant, the
// server's identity, the reply time-outs and every failure's log line and message.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "conversation_log.h"
#include "fake_connection_system.h"
#include "ime_core/platform/os_text.h"
#include "ipc/message_codecs.h"
#include "link/control_conversation.h"
#include "link/reply_dump.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_link {
namespace {

using namespace std::chrono_literals;
using testing::accepted_hello_ack;
using testing::ConversationLog;
using testing::FakeState;
using testing::reply_frame;
using testing::Socket;

// Looks the key up in whichever interface language the process has at the time of the call, so the
// expectations hold under any language as long as it does not change between the conversation and
// the check.
std::string text_of(std::string_view key) { return catalog_text(process_ui_language(), key); }

// Used twice: encoded into the scripted bytes and compared with the decoded outcome, so a success
// also proves the reply came through unchanged.
const Response kStatusAck{response::ControlAck{true, "ok", std::nullopt, std::nullopt}};

// A test scripts state_, calls converse(), then reads from the same state_ what the conversation
// did. Tests that loop over cases replace state_ for each case, but memo_ lives for the whole
// test, so a path resolved in the first case is still remembered in the later ones.
class ConnectServiceTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The log lies under dir_, so the base class's set-up has to run first.
    log_.emplace(dir_ / "settings.log");
    pipe_ = dir_ / "run" / "TavnType_1000_v1";
  }

  // Builds the connection system from the current state_ on every call, so a state_ swapped in by
  // a loop takes effect at the next call. The defaults suit tests where the kind of request does
  // not matter.
  ControlOutcome converse(ControlAction action = ControlAction{control_action::Status{}},
                          std::chrono::milliseconds bound = kStatusReplyBound) {
    return run_control_conversation(testing::fake_connection_system(state_), memo_, pipe_, std::move(action), bound);
  }

  // Pauses never above 30 ms, and the last connect not later than the deadline.
  void expect_paced_to_deadline() {
    for (auto pause : state_->pauses) EXPECT_LE(pause, kConnectPause);
    EXPECT_GE(state_->elapsed(), kConnectDeadline);
    // The last pause may run past the deadline, but by less than one pause. With full pauses, 133
    // of them reach 3990 ms and the 134th ends at 4020 ms, inside the 4030 ms limit.
    EXPECT_LT(state_->elapsed(), kConnectDeadline + kConnectPause);
    EXPECT_GT(state_->connects.size(), 100u);  // 4 s at 30 ms apart
  }

  // Payloads only, without their 4-byte length prefixes. Reads the current state_, so in a loop it
  // covers the present case alone.
  std::vector<std::string> sent_payloads() { return testing::frames_sent(state_->server_end.get()); }

  // Shared with the fake system, which is how a test can still inspect the record after the
  // conversation has ended.
  std::shared_ptr<FakeState> state_ = std::make_shared<FakeState>();
  ServiceExeMemo memo_;
  // Optional because the log's path is known only once SetUp has a temporary folder.
  std::optional<ConversationLog> log_;
  std::filesystem::path pipe_;
};

// Running out of time is logged as the system's text for ETIMEDOUT, just as a real system error
// would be. Log lines keep this fixed wording, while the message in the outcome comes from the
// text catalog.
const std::string kTimeoutLine = "控制面连接失败：" + os_error_text(ETIMEDOUT);

TEST_F(ConnectServiceTest, ARunningServiceIsReachedWithoutLocksOrRegistry) {
  state_->sockets = {Socket::listening};
  // Both answers are queued before the conversation starts, and the client must split them by
  // their length prefixes.
  state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
  const ControlOutcome outcome = converse();
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  EXPECT_EQ(*outcome, kStatusAck);
  // The lock and the service probe belong to the launch path, which a successful first connect
  // never enters.
  EXPECT_EQ(state_->lock_tries, 0u);
  EXPECT_EQ(state_->service_probes, 0u);
  EXPECT_EQ(state_->install_reads, 1u);  // the once-only resolution alone
  EXPECT_TRUE(state_->pauses.empty());
  EXPECT_TRUE(log_->warnings().empty());

  const std::vector<std::string> sent = sent_payloads();
  ASSERT_EQ(sent.size(), 2u);
  const Request hello = *decode_request(sent[0]);
  // The Hello carries protocol version 24, the number that the version mismatch test expects in
  // its log line.
  const Request expected{request::Hello{24, "", "tavn_settings/1.1.99", Role::control, "tavn_settings.exe"}};
  EXPECT_EQ(hello, expected);
  EXPECT_EQ(*decode_request(sent[1]), Request{request::Control{ControlAction{control_action::Status{}}}});
}

TEST_F(ConnectServiceTest, AMissingServiceIsStartedOnceAndTheLockFreedBeforeHello) {
  // Each connect takes the next entry. The service is started after a miss, and the misses that
  // follow must only be waited out, not answered with another start.
  state_->sockets = {Socket::missing, Socket::missing, Socket::missing, Socket::missing, Socket::listening};
  state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
  const ControlOutcome outcome = converse();
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  ASSERT_EQ(state_->started.size(), 1u);
  EXPECT_EQ(state_->started[0], "/nowhere/bin/tavn_service");
  EXPECT_EQ(state_->lock_tries, 1u);  // held through the retries
  EXPECT_EQ(state_->service_probes, 1u);
  // The peer check comes before the Hello, so a lock already free at that point is also free
  // during the handshake.
  EXPECT_FALSE(state_->lock_held_at_peer_check);
  EXPECT_FALSE(state_->lock_held);
  // Four misses but three pauses: one of the misses is followed by the next connect without
  // waiting.
  EXPECT_EQ(state_->pauses, (std::vector<std::chrono::milliseconds>{30ms, 30ms, 30ms}));
}

TEST_F(ConnectServiceTest, ALaunchLockOwnedElsewhereMeansNoLaunchAndATimeOutAtFourSeconds) {
  // No sockets are scripted here, so the connects find the service missing and the launch path is
  // entered.
  state_->lock_held_elsewhere = true;
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().kind, ControlFailureKind::failed);
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_TRUE(state_->started.empty());
  // The probe is made only by a holder of the launch lock, which this call never becomes.
  EXPECT_EQ(state_->service_probes, 0u);
  // Each connect that finds nothing tries the lock again.
  EXPECT_EQ(state_->lock_tries, state_->connects.size());
  expect_paced_to_deadline();
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{kTimeoutLine});
}

TEST_F(ConnectServiceTest, AServiceLockHeldWithoutASocketMeansNoLaunchAndTheTimeOutLogged) {
  // The launch lock can be had, but the probe shows that a service already exists. The call then
  // starts nothing and keeps waiting for the socket until the deadline.
  state_->service_lock_held = true;
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_TRUE(state_->started.empty());
  EXPECT_EQ(state_->service_probes, 1u);
  // Once taken, the launch lock is kept through the retries, so one try and one probe cover the
  // whole wait, unlike the case where another process owns it.
  EXPECT_EQ(state_->lock_tries, 1u);
  EXPECT_FALSE(state_->lock_held);
  expect_paced_to_deadline();
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{kTimeoutLine});
}

TEST_F(ConnectServiceTest, AnElevatedProgramNeverStartsTheServiceAndLogsNothing) {
  state_->elevated = true;
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.service_down"));
  // Guards the check above: if both keys gave the same text, that check could not tell the two
  // failures apart.
  EXPECT_NE(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_TRUE(state_->started.empty());
  EXPECT_FALSE(state_->lock_held);
  EXPECT_TRUE(log_->empty());
}

TEST_F(ConnectServiceTest, ASocketBusyForFourSecondsFailsAtTheDeadline) {
  // This one entry serves more than a hundred connects, since the last entry of the script
  // repeats. A busy socket shows that a service is there, so the launch lock is not even tried.
  state_->sockets = {Socket::busy};
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_EQ(state_->lock_tries, 0u);
  EXPECT_TRUE(state_->started.empty());
  expect_paced_to_deadline();
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{kTimeoutLine});
}

// These errors end the call at once instead of being retried until the deadline, which is why no
// pause may be recorded. The launch lock must be free afterwards, including when the start itself
// failed.
TEST_F(ConnectServiceTest, EachConnectPhaseErrorIsLoggedWithItsOwnDescription) {
  struct Case {
    const char* name;
    std::function<void(FakeState&)> arrange;
    int error;
  };
  const std::vector<Case> cases = {
      {"connect refused otherwise", [](FakeState& s) { s.sockets = {Socket::refused_otherwise}; }, EACCES},
      {"launch lock", [](FakeState& s) { s.lock_error = EROFS; }, EROFS},
      {"start", [](FakeState& s) { s.start_error = ENOEXEC; }, ENOEXEC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = std::make_shared<FakeState>();
    // Each case has its own log file, so a line from an earlier case cannot satisfy a later one.
    // The case name becomes the file name and must therefore be unique and valid as one.
    ConversationLog log(dir_ / (std::string(c.name) + ".log"));
    c.arrange(*state_);
    const ControlOutcome outcome = converse();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"控制面连接失败：" + os_error_text(c.error)});
    EXPECT_TRUE(state_->pauses.empty());
    EXPECT_FALSE(state_->lock_held);
  }
}

TEST_F(ConnectServiceTest, ARejectedHelloNamesBothProtocolVersions) {
  state_->sockets = {Socket::listening};
  // The third field refuses the Hello. The version 23 sent beside it must appear in the log line
  // as the service's side.
  state_->reply_bytes = reply_frame(Response{response::HelloAck{23, "tavn_service/1.0", false, {}}});
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.proto_mismatch"));
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{"控制面协议版本不一致：服务 23 / 设置中心 24"});
  EXPECT_EQ(sent_payloads().size(), 1u);  // the Hello; no request follows
}

// A prefix with no body after it. With 1048577, one above the limit, the fault has to be found
// from the prefix alone, because the announced bytes never come.
std::string length_only(std::uint32_t length) { return frame_length_prefix(length); }

// The same kinds of fault are tried at both stages, first in place of the HelloAck and then after
// an accepted one. The log line must name the stage as well as the fault, while the user's message
// stays the same.
TEST_F(ConnectServiceTest, EachFrameFaultIsLoggedOnItsRow) {
  const std::string hello_ok = accepted_hello_ack();
  // The length 5 matches the body, so the frame itself is sound and only the JSON parsing can
  // fail.
  const std::string not_json = length_only(5) + "hello";
  const Response ack{response::Ack{}};
  struct Case {
    const char* name;
    std::string replies;
    bool shut = true;     // the server says nothing more after the replies
    bool closed = false;  // the server is gone before the Hello is written
    // An entry ending in a full-width colon is only the start of the expected line.
    std::string line;
  };
  const std::vector<Case> cases = {
      {"hello unwritable", "", true, true, "控制面连接失败：握手失败：管道 IO 失败：对端已关闭管道"},
      {"hello empty frame", length_only(0), true, false, "控制面连接失败：握手无应答：收到空帧（长度域为 0）"},
      {"hello too large", length_only(1048577), true, false, "控制面连接失败：握手无应答：帧长 1048577 超出上限 1048576"},
      {"hello two bytes", std::string("\x05\x00", 2), true, false, "控制面连接失败：握手无应答：管道 IO 失败：对端已关闭管道"},
      {"hello not json", not_json, true, false, "控制面连接失败：握手无应答：JSON 解析失败："},
      {"hello not an ack", reply_frame(ack), true, false, "控制面连接失败：握手应答异常：" + reply_debug_dump(ack)},
      {"reply empty frame", hello_ok + length_only(0), true, false, "控制面连接失败：无应答：收到空帧（长度域为 0）"},
      {"reply too large", hello_ok + length_only(1048577), true, false,
       "控制面连接失败：无应答：帧长 1048577 超出上限 1048576"},
      {"reply ended", hello_ok, true, false, "控制面连接失败：无应答：管道 IO 失败：对端已关闭管道"},
      {"reply not json", hello_ok + not_json, true, false, "控制面连接失败：无应答：JSON 解析失败："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = std::make_shared<FakeState>();
    ConversationLog log(dir_ / (std::string(c.name) + ".log"));
    state_->sockets = {Socket::listening};
    state_->reply_bytes = c.replies;
    // With the server's side shut, a cut-off frame ends as a closed pipe. Left open, the same kind
    // of fragment would end as a time-out, which the silent server test covers.
    state_->server_writes_shut = c.shut;
    state_->server_closed = c.closed;
    const ControlOutcome outcome = converse();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().kind, ControlFailureKind::failed);
    EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
    const std::vector<std::string> lines = log.warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(c.line)) << lines[0];
    // After a final colon comes the JSON parser's own wording, which is not pinned down here.
    // Every other line must match in full.
    if (!c.line.ends_with("：")) {
      EXPECT_EQ(lines[0], c.line);
    }
  }
}

TEST_F(ConnectServiceTest, AFailedRequestWriteIsLoggedAsSendFailure) {
  state_->sockets = {Socket::listening};
  state_->reply_bytes = accepted_hello_ack();
  state_->close_server_at_grant = true;  // gone between the handshake and the request
  // The server closes inside the foreground grant, so this needs an action that makes one. With
  // Status there would be no grant and the server would stay open.
  const ControlOutcome outcome = converse(ControlAction{control_action::OpenWritingTool{}});
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{"控制面连接失败：发送失败：管道 IO 失败：对端已关闭管道"});
}

// Only actions that open a window on the server's side may hand over the foreground, and the grant
// must fall between the Hello and the request. Status and Shutdown must make none.
TEST_F(ConnectServiceTest, WindowActionsLetTheServerTakeTheForegroundBeforeTheRequest) {
  const std::vector<std::pair<ControlAction, bool>> cases = {
      {ControlAction{control_action::OpenWritingTool{}}, true},
      {ControlAction{control_action::OpenBatchOcr{}}, true},
      {ControlAction{control_action::ImportBatchOcrFiles{}}, true},
      {ControlAction{control_action::Status{}}, false},
      {ControlAction{control_action::Shutdown{}}, false},
  };
  for (const auto& [action, grants] : cases) {
    state_ = std::make_shared<FakeState>();
    state_->sockets = {Socket::listening};
    state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
    ASSERT_TRUE(converse(action).has_value());
    if (grants) {
      EXPECT_EQ(state_->foreground_grants, std::vector<std::int64_t>{4242});
      // Only the Hello had gone out when the grant was made.
      const std::string hello = testing::frames_sent(state_->server_end.get()).at(0);
      // The 4 is the length prefix, which frames_sent leaves out of the payload. Any byte of the
      // request sent before the grant would make the count larger.
      EXPECT_EQ(state_->server_bytes_at_grant, hello.size() + 4);
    } else {
      EXPECT_TRUE(state_->foreground_grants.empty());
    }
  }
}

TEST_F(ConnectServiceTest, AServerOfAnotherUserIsRefusedBeforeHello) {
  struct Case {
    const char* name;
    std::uint32_t server_uid;
    bool folder_private;
  };
  // Each case breaks one condition and keeps the other, so a wrong uid and a folder that is not
  // private must each be enough for a refusal.
  for (const Case& c : {Case{"another uid", 1001, true}, Case{"open folder", 1000, false}}) {
    SCOPED_TRACE(c.name);
    state_ = std::make_shared<FakeState>();
    ConversationLog log(dir_ / (std::string(c.name) + ".log"));
    state_->sockets = {Socket::listening};
    // The answers are ready for a full conversation, so a skipped identity check would show up as
    // a success.
    state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
    state_->server_uid = c.server_uid;
    state_->folder_private = c.folder_private;
    // A window action, because with Status the lack of a foreground grant would prove nothing.
    const ControlOutcome outcome = converse(ControlAction{control_action::OpenWritingTool{}});
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"控制面连接失败：服务端不是本用户"});
    EXPECT_TRUE(sent_payloads().empty());
    EXPECT_TRUE(state_->foreground_grants.empty());
  }
}

// The wait for the HelloAck is the shorter of 5 s and the caller's bound: 5000 ms under the action
// bound, 3000 ms under a 3000 ms one. The wait for the reply uses the whole bound, up to 600000
// ms. Half a frame does not extend the wait.
TEST_F(ConnectServiceTest, ASilentServerTimesOutAtItsBound) {
  struct Case {
    const char* name;
    std::string replies;
    std::chrono::milliseconds bound;
    std::chrono::milliseconds waited;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"no HelloAck", "", kActionReplyBound, 5000ms, "控制面连接失败：握手无应答：管道 IO 失败：等待应答超时"},
      {"half a HelloAck", std::string("\x09\x00", 2), kActionReplyBound, 5000ms, "控制面连接失败：握手无应答：管道 IO 失败：等待应答超时"},
      {"no reply to Status", accepted_hello_ack(), kStatusReplyBound, 5000ms,
       "控制面连接失败：无应答：管道 IO 失败：等待应答超时"},
      {"no reply to an action", accepted_hello_ack(), kActionReplyBound, 600000ms,
       "控制面连接失败：无应答：管道 IO 失败：等待应答超时"},
      {"no HelloAck within a shorter bound", "", 3000ms, 3000ms,
       "控制面连接失败：握手无应答：管道 IO 失败：等待应答超时"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_ = std::make_shared<FakeState>();
    ConversationLog log(dir_ / (std::string(c.name) + ".log"));
    state_->sockets = {Socket::listening};
    state_->reply_bytes = c.replies;
    // The request is Status in every case, including the one named for an action, so the wait
    // depends on the bound passed in and not on the action.
    const ControlOutcome outcome = converse(ControlAction{control_action::Status{}}, c.bound);
    ASSERT_FALSE(outcome.has_value());
    // A time-out has its own kind although its message equals that of other failures, so callers
    // have to look at the kind to tell them apart.
    EXPECT_EQ(outcome.error().kind, ControlFailureKind::timed_out);
    EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
    EXPECT_EQ(state_->elapsed(), c.waited);
    EXPECT_EQ(log.warnings(), std::vector<std::string>{c.line});
  }
}

TEST_F(ConnectServiceTest, AnInstalledProgramReadsInstallDirAgainAtLaunch) {
  // The settings program and the service in sibling folders of one installation.
  const std::filesystem::path root = dir_ / "TavnType";
  std::filesystem::create_directories(root / "settings");
  std::filesystem::create_directories(root / "service");
  std::filesystem::create_directories(dir_ / "moved");
  state_->own_executable = root / "settings" / "tavn_settings";
  // The first answer serves the once-only resolution and matches the folder beside the program's
  // own. The second is given at launch and names another folder, which must win.
  state_->install_dirs = {root / "service", dir_ / "moved"};
  state_->sockets = {Socket::missing, Socket::missing, Socket::listening};
  state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
  ASSERT_TRUE(converse().has_value());
  EXPECT_EQ(state_->install_reads, 2u);
  EXPECT_EQ(state_->started, std::vector<std::filesystem::path>{dir_ / "moved" / "tavn_service"});
}

TEST_F(ConnectServiceTest, ARelativeInstallDirAtLaunchFailsTheCall) {
  const std::filesystem::path root = dir_ / "TavnType";
  std::filesystem::create_directories(root / "settings");
  std::filesystem::create_directories(root / "service");
  state_->own_executable = root / "settings" / "tavn_settings";
  // The first read is valid, so the resolution succeeds and the failure arises only at launch,
  // with the launch lock already taken. The relative path is reported as ENOENT and nothing is
  // started.
  state_->install_dirs = {root / "service", "TavnType/service"};
  const ControlOutcome outcome = converse();
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_TRUE(state_->started.empty());
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{"控制面连接失败：" + os_error_text(ENOENT)});
  EXPECT_FALSE(state_->lock_held);
}

TEST_F(ConnectServiceTest, TheResolutionIsMadeOncePerMemo) {
  state_->sockets = {Socket::listening};
  // The same memo_ and state_ serve all three conversations. Only the answers are refilled, and as
  // the service is always listening, no launch adds a read of its own.
  for (int i = 0; i < 3; ++i) {
    state_->reply_bytes = accepted_hello_ack() + reply_frame(kStatusAck);
    ASSERT_TRUE(converse().has_value());
  }
  EXPECT_EQ(state_->install_reads, 1u);
}

TEST_F(ConnectServiceTest, NoOwnExecutableFailsBeforeAnyConnect) {
  // Calls run_control_conversation directly, since converse() would build a new system from state_
  // and lose the replaced function.
  ConnectionSystem system = testing::fake_connection_system(state_);
  system.own_executable = []() -> std::expected<std::filesystem::path, int> { return std::unexpected(ENOENT); };
  // A default action will do, because the call must fail before it connects and no request is ever
  // sent.
  const ControlOutcome outcome = run_control_conversation(system, memo_, pipe_, ControlAction{}, kStatusReplyBound);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, text_of("msg.ctl.connect_failed"));
  EXPECT_TRUE(state_->connects.empty());
  EXPECT_EQ(log_->warnings(), std::vector<std::string>{"控制面连接失败：" + os_error_text(ENOENT)});
}

TEST_F(ConnectServiceTest, MessagesFollowTheInterfaceLanguage) {
  const UiLanguage before = process_ui_language();
  set_process_ui_language(UiLanguage::En);
  state_->elevated = true;
  const ControlOutcome outcome = converse();
  // The language belongs to the whole process, so it is put back before the first ASSERT, which
  // would leave the test early on failure. The expected text is therefore looked up in English
  // explicitly and not through text_of.
  set_process_ui_language(before);
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().message, catalog_text(UiLanguage::En, "msg.ctl.service_down"));
}

}  // namespace
}  // namespace tavn::settings_link
