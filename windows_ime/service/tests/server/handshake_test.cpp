// SPDX-License-Identifier: Apache-2.0
#include "server/handshake.h"

#include <gtest/gtest.h>

#include <string>

#include "dispatch_fixture.h"
#include "product/version.h"
#include "quirks/quirks.h"

namespace tavn {
namespace {

using testdata::DispatchTest;
using testdata::kClientPid;

// For connection 1 and client version 23 this gives "#1 协议版本不符（对端 23 vs 服务端 24）" and the rest. The
// 24 is written out, so a change of the service's protocol version has to be made here too.
std::string refusal_line(std::uint64_t connection, std::uint32_t client_version) {
  return "#" + std::to_string(connection) + " 协议版本不符（对端 " + std::to_string(client_version) +
         " vs 服务端 24），拒绝握手，TIP 将转入直通";
}

// A refusal is still a HelloAck, not an Error or a missing answer: it names the service's version
// and build and leaves the preserved keys out.
void expect_refused(const response::HelloAck& ack) {
  EXPECT_FALSE(ack.accepted);
  EXPECT_EQ(ack.proto_ver, 24u);
  EXPECT_EQ(ack.build, "tavn_service/1.1.99");
  EXPECT_TRUE(ack.preserved.empty());
}

TEST_F(DispatchTest, AnotherProtocolVersionIsRefusedAndTheConnectionMayShakeHandsAgain) {
  // One below and one above 24: a newer client is refused like an older one.
  for (std::uint32_t version : {23u, 25u}) {
    Connection& connection = connect();
    expect_refused(shake(connection, hello(Role::input, "tip-a", version)));
    EXPECT_FALSE(connection.hello_accepted);
    EXPECT_FALSE(context_->hub->find_session_by_id("tip-a").has_value());  // nothing registered
    EXPECT_EQ(log_.lines(LogLevel::Warn).back(), refusal_line(connection.id, version));

    const response::HelloAck again = shake(connection, hello(Role::input, "tip-a"));
    EXPECT_TRUE(again.accepted);
    EXPECT_EQ(context_->hub->find_session_by_id("tip-a"), connection.id);
    // Gives "tip-a" back, or the check that nothing is registered would find this connection in
    // the second round. The fixture's TearDown tears the same session down once more.
    teardown_input_session(*connection.session);
  }
}

TEST_F(DispatchTest, EveryFailedCheckIsRefusedWithTheOneText) {
  // An input connection of session "tip" from the client process, for the event Hellos below.
  (void)accepted(Role::input, "tip");
  struct Case {
    const char* name;
    Role role;
    std::string session_id;
    std::uint32_t pid;
  };
  const Case cases[] = {
      {"input without session id", Role::input, "", kClientPid},
      {"event without session id", Role::event, "", kClientPid},
      {"event of a session nobody registered", Role::event, "other", kClientPid},
      {"event from another process than the session's", Role::event, "tip", kClientPid + 1},
      {"input taking over another process's session id", Role::input, "tip", kClientPid + 1},
  };
  // The clients here speak version 24, yet the log gives the version text, with "对端 24 vs 服务端 24".
  // The line alone therefore does not tell which check failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Connection& connection = connect(c.pid);
    expect_refused(shake(connection, hello(c.role, c.session_id)));
    EXPECT_FALSE(connection.hello_accepted);
    EXPECT_FALSE(connection.session->paired_input.has_value());
    EXPECT_EQ(log_.lines(LogLevel::Warn).back(), refusal_line(connection.id, 24));
  }
  // The session stays with the connection that registered it.
  EXPECT_EQ(context_->hub->find_session_by_id("tip"), 1u);
  // 1 is the id of the input connection accepted at the top, so the last case's attempt from
  // process kClientPid + 1 took nothing from it.
  EXPECT_EQ(context_->hub->registered_peer_pid(1), kClientPid);
}

TEST_F(DispatchTest, AnythingButHelloFirstEndsTheConnection) {
  Connection& connection = connect();
  const Request firsts[] = {request::KeyEvent{}, request::PollEvent{}, request::Bye{},
                            request::Control{ControlAction{control_action::Status{}}}};
  // One connection serves for all the tries: dispatch_request only reports the end by giving no
  // answer and leaves the Connection usable here, which is why each line starts with #1.
  for (const Request& first : firsts) {
    EXPECT_FALSE(send(connection, first).has_value());
    EXPECT_EQ(log_.lines(LogLevel::Warn).back(), "#1 首帧不是 Hello，断开");
  }
  // Also after a refused Hello.
  expect_refused(shake(connection, hello(Role::input, "")));
  EXPECT_FALSE(send(connection, Request{request::KeyEvent{}}).has_value());
  EXPECT_EQ(log_.lines(LogLevel::Warn).back(), "#1 首帧不是 Hello，断开");
}

TEST_F(DispatchTest, AnAcceptedHelloRecordsTheRoleAndLogsTheHostAndItsQuirk) {
  QuirkTable table;
  // The five values follow the order of the log line: no_composition, caret_fallback, passthrough,
  // no_learning, no_clipboard. The key is in lower case, and the host name "PuTTY.EXE" still finds
  // it and is recorded as "putty.exe".
  table.apps["putty.exe"] = Quirk{false, true, true, false, true};
  context_->settings->quirks.replace(table);
  struct Case {
    Role role;
    std::string session_id;
    std::optional<std::string> process;
    SessionRole recorded;
    std::string line;
  };
  const Case cases[] = {
      {Role::input, "tip", "PuTTY.EXE", SessionRole::Input,
       "#1 连接：tavn_tip/1.1.99 role=Input 宿主=putty.exe quirk={no_composition=0, caret_fallback=1, "
       "passthrough=1, no_learning=0, no_clipboard=1}"},
      {Role::event, "tip", std::nullopt, SessionRole::Event,
       "#2 连接：tavn_tip/1.1.99 role=Event 宿主=? quirk={no_composition=0, caret_fallback=0, passthrough=0, "
       "no_learning=0, no_clipboard=0}"},
      {Role::control, "", "", SessionRole::Control,
       "#3 连接：tavn_tip/1.1.99 role=Control 宿主=? quirk={no_composition=0, caret_fallback=0, passthrough=0, "
       "no_learning=0, no_clipboard=0}"},
  };
  // The order of the rows matters: the connection ids 1 to 3 are part of the expected lines, and
  // the event row needs the input row's session to pair with. A missing and an empty process name
  // are both logged as ? with no quirk set.
  for (const Case& c : cases) {
    Connection& connection = connect();
    request::Hello h = hello(c.role, c.session_id);
    h.process = c.process;
    const response::HelloAck ack = shake(connection, h);
    EXPECT_TRUE(ack.accepted);
    EXPECT_EQ(ack.proto_ver, 24u);
    EXPECT_EQ(ack.build, kServiceBuild);
    EXPECT_TRUE(connection.hello_accepted);
    EXPECT_EQ(connection.session->role, c.recorded);
    EXPECT_EQ(connection.session->session_id, c.session_id);
    EXPECT_EQ(log_.lines(LogLevel::Info).back(), c.line);
  }
  EXPECT_TRUE(connections_[0]->session->quirk.passthrough);
  EXPECT_EQ(connections_[0]->session->process_name, "putty.exe");
  EXPECT_EQ(connections_[1]->session->paired_input, 1u);
}

TEST_F(DispatchTest, OnlyTheInputRoleIsToldThePreservedKeys) {
  const std::vector<PreservedKey> expected = preserved_key_list(*current_settings(*context_->settings));
  // Keeps the next comparison from passing on two empty lists.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(shake(connect(), hello(Role::input, "tip")).preserved, expected);
  EXPECT_TRUE(shake(connect(), hello(Role::event, "tip")).preserved.empty());
  EXPECT_TRUE(shake(connect(), hello(Role::control, "")).preserved.empty());
}

TEST_F(DispatchTest, AnEventHelloPairsOnlyOnceItsInputConnectionRegistered) {
  // Connection 1 is refused while nobody holds "tip", then pairs with connection 2 on its second
  // Hello. A refusal therefore costs the client no new connection.
  Connection& early = connect();
  expect_refused(shake(early, hello(Role::event, "tip")));
  Connection& input = accepted(Role::input, "tip");
  EXPECT_TRUE(shake(early, hello(Role::event, "tip")).accepted);
  EXPECT_EQ(early.session->paired_input, input.id);
  // The event channel is no registration of its own.
  EXPECT_EQ(context_->hub->find_session_by_id("tip"), input.id);
}

TEST_F(DispatchTest, APairedEventChannelGetsTheStoredEngineEventOfTheOwnerAgain) {
  Connection& input = accepted(Role::input, "tip");
  context_->hub->activate_event_session(input.id);
  context_->hub->notify_engine_event(input.id, ServerEvent{server_event::EngineReady{"zh", 4}});
  // The first event channel took the event; a new channel after a reconnect must see it as well.
  ASSERT_TRUE(context_->hub->wait_session_event(input.id, EventHub::Clock::now()).has_value());
  // The wait above, with a deadline of now, took the queued event without waiting for one. What
  // the new channel's poll gets is therefore the copy the hub stored for the owner, queued again
  // by this handshake.
  Connection& events = accepted(Role::event, "tip");
  std::optional<Response> answer = send(events, Request{request::PollEvent{1}});
  ASSERT_TRUE(answer.has_value());
  const auto* event = std::get_if<response::Event>(&*answer);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->event, (ServerEvent{server_event::EngineReady{"zh", 4}}));
}

// The takeover rests on the process id, which is the same for both connections; from another
// process the same Hello is refused.
TEST_F(DispatchTest, ASecondInputConnectionOfTheSameProcessTakesTheSessionIdOver) {
  Connection& first = accepted(Role::input, "tip");
  Connection& first_events = accepted(Role::event, "tip");
  Connection& second = accepted(Role::input, "tip");
  EXPECT_EQ(context_->hub->find_session_by_id("tip"), second.id);
  EXPECT_FALSE(context_->hub->registered_session_id(first.id).has_value());
  // The first one's event channel ends at its next poll that times out.
  first_events.wait_event = [](EventHub&, std::uint64_t, std::chrono::milliseconds) {
    return std::optional<ServerEvent>{};
  };
  // After a time-out the answer depends on whether the paired input connection is still
  // registered. The first one lost "tip" to the second, so no Ack comes.
  EXPECT_FALSE(send(first_events, Request{request::PollEvent{10}}).has_value());
  // A channel paired with the new one polls on.
  Connection& second_events = accepted(Role::event, "tip");
  // The same instant time-out as above, so the pairing alone makes the difference.
  second_events.wait_event = first_events.wait_event;
  EXPECT_TRUE(is_ack(send(second_events, Request{request::PollEvent{10}})));
}

TEST_F(DispatchTest, ALaterHelloOnAnEventOrControlConnectionChangesNothing) {
  (void)accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  Connection& control = accepted(Role::control, "");
  for (Connection* connection : {&events, &control}) {
    const SessionRole role = connection->session->role;
    // Past the handshake a Hello gets a plain Ack instead of a HelloAck, and neither its role nor
    // its session id is taken up.
    EXPECT_TRUE(is_ack(send(*connection, Request{hello(Role::input, "again")})));
    EXPECT_EQ(connection->session->role, role);
  }
  EXPECT_FALSE(context_->hub->find_session_by_id("again").has_value());
  EXPECT_EQ(events.session->session_id, "tip");
}

}  // namespace
}  // namespace tavn
