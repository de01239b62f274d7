// SPDX-License-Identifier: Apache-2.0
#include "server/event_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "dispatch_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::DispatchTest;

// Records how long each poll would have waited, and hands out the events it was given.
struct ScriptedWait {
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::uint64_t> paired;
  std::vector<ServerEvent> events;

  // The hook keeps a pointer to this object, so the ScriptedWait has to stay where it is for as
  // long as the connection may poll. With events empty it returns nullopt at once, which the
  // caller sees as a wait that timed out.
  SessionEventWait hook() {
    return [this](EventHub&, std::uint64_t input, std::chrono::milliseconds wait) -> std::optional<ServerEvent> {
      waits.push_back(wait);
      paired.push_back(input);
      if (events.empty()) return std::nullopt;
      ServerEvent event = std::move(events.front());
      events.erase(events.begin());
      return event;
    };
  }
};

// 0 stands for the default of 5000 ms, 1 and 250 pass unchanged, and from 30001 up to UINT32_MAX
// the wait is cut to 30000 ms. The hook records the wait and returns, so no time passes.
TEST_F(DispatchTest, APollWaitsFiveSecondsForNoTimeoutAndAtMostThirty) {
  Connection& input = accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  ScriptedWait wait;
  events.wait_event = wait.hook();
  const std::uint32_t asked[] = {0, 1, 250, 30000, 30001, 60000, UINT32_MAX};
  for (std::uint32_t timeout : asked) EXPECT_TRUE(is_ack(send(events, Request{request::PollEvent{timeout}})));
  const std::vector<std::chrono::milliseconds> expected = {5000ms, 1ms, 250ms, 30000ms, 30000ms, 30000ms, 30000ms};
  EXPECT_EQ(wait.waits, expected);
  // The wait goes by the id of the paired input connection, not by the event connection's own.
  EXPECT_EQ(wait.paired, std::vector<std::uint64_t>(expected.size(), input.id));
}

TEST_F(DispatchTest, AnEventOfThePairedSessionIsTheAnswer) {
  Connection& input = accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  context_->hub->activate_event_session(input.id);
  ASSERT_TRUE(context_->hub->push_session_event(input.id, ServerEvent{server_event::Notice{"n"}}));
  // Through the hub's own wait: queued already, so no waiting.
  std::optional<Response> answer = send(events, Request{request::PollEvent{30000}});
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<response::Event>(*answer));
  EXPECT_EQ(std::get<response::Event>(*answer).event, (ServerEvent{server_event::Notice{"n"}}));
}

TEST_F(DispatchTest, APollAfterItsInputConnectionEndedEndsTheEventConnection) {
  Connection& input = accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  teardown_input_session(*input.session);
  // Removes the input connection, the first one made, so input dangles from here on. events stays
  // valid because the vector holds pointers and only those move.
  connections_.erase(connections_.begin());
  // The hub's own wait: the paired session has no waiter any more, which ends it like a time-out.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(send(events, Request{request::PollEvent{30000}}).has_value());
  // Far below the 30 s asked for, so the poll cannot have waited its time out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(DispatchTest, APollOnAnEventConnectionWithoutPairingEndsIt) {
  (void)accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  ScriptedWait wait;
  events.wait_event = wait.hook();
  // An accepted event Hello has set the pairing, so the test takes it away by hand to reach this
  // state.
  events.session->paired_input.reset();
  EXPECT_FALSE(send(events, Request{request::PollEvent{10}}).has_value());
  EXPECT_TRUE(wait.waits.empty());  // nothing to wait for
}

TEST_F(DispatchTest, AnEventConnectionAcksEverythingButPollAndBye) {
  (void)accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  const Request others[] = {request::Selection{"text"}, request::KeyEvent{}, request::CaretRect{},
                            request::Control{ControlAction{control_action::Shutdown{}}}};
  for (const Request& other : others) EXPECT_TRUE(is_ack(send(events, other)));
  EXPECT_FALSE(context_->hub->state_for_tests().lock().value()->closed);  // the Control did nothing
  // The four Acks left the connection open to further requests, and Bye still ends it.
  EXPECT_FALSE(send(events, Request{request::Bye{}}).has_value());
}

}  // namespace
}  // namespace tavn
