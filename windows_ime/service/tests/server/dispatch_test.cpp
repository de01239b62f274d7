// SPDX-License-Identifier: Apache-2.0
#include "server/dispatch.h"

#include <gtest/gtest.h>

#include "dispatch_fixture.h"

namespace tavn {
namespace {

using testdata::DispatchTest;

// No answer (nullopt) is how dispatch_request tells its caller that the connection is over. The
// input connection must come first, as the event Hello for "tip" is accepted only once an input
// connection holds that id.
TEST_F(DispatchTest, ByeEndsAConnectionOfEveryRole) {
  Connection& input = accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  Connection& control = accepted(Role::control, "");
  for (Connection* connection : {&input, &events, &control}) {
    EXPECT_FALSE(send(*connection, Request{request::Bye{}}).has_value());
  }
}

TEST_F(DispatchTest, AnInputConnectionHandsEveryRequestToItsSession) {
  Connection& input = accepted(Role::input, "tip");
  // The session's own answers: a second Hello is acknowledged, Control and PollEvent refused.
  EXPECT_TRUE(is_ack(send(input, Request{hello(Role::control, "")})));
  // The Hello above asked for the control role; the role recorded at the handshake stays.
  EXPECT_EQ(input.session->role, SessionRole::Input);
  std::optional<Response> control = send(input, Request{request::Control{ControlAction{control_action::Shutdown{}}}});
  ASSERT_TRUE(control.has_value());
  EXPECT_TRUE(std::holds_alternative<response::Error>(*control));
  EXPECT_TRUE(context_->hub->find_session_by_id("tip").has_value());  // no shutdown from an input channel
}

TEST_F(DispatchTest, AKeyTheHostKeepsWhileShiftIsDownSpoilsTheTap) {
  struct Case {
    const char* name;
    LatinSwitchKey switch_key;  // with Shift switching, the Shift keys themselves are eaten
    std::uint32_t vk;
    bool key_up;
    bool pressed;
    bool eaten;
    bool spoiled;
  };
  // A tap is spoiled by the press of a key other than Shift that the service does not eat, while a
  // Shift press is recorded. The Shift rows switch with CtrlSpace because an eaten key would leave
  // the tap unspoiled anyway and prove nothing about Shift.
  const Case cases[] = {
      {"a letter asked about", LatinSwitchKey::Shift, 0x41, false, true, false, true},
      {"a letter's release", LatinSwitchKey::Shift, 0x41, true, true, false, false},
      {"no press recorded", LatinSwitchKey::Shift, 0x41, false, false, false, false},
      {"Ctrl, which the tap eats while Shift is down", LatinSwitchKey::Shift, 0x11, false, true, true, false},
      {"Shift itself", LatinSwitchKey::CtrlSpace, 0x10, false, true, false, false},
      {"left Shift", LatinSwitchKey::CtrlSpace, 0xA0, false, true, false, false},
      {"right Shift", LatinSwitchKey::CtrlSpace, 0xA1, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish([&](Settings& s) { s.latin_switch_key = c.switch_key; });
    // Each round takes "tip" over from the round before, which the same process id allows, and so
    // starts with a fresh session: no flag set by one row reaches the next.
    Connection& input = accepted(Role::input, "tip");
    // A recorded press time stands for Shift being down; the third row leaves it out, and the same
    // letter then spoils nothing.
    if (c.pressed) input.session->shift_press_at = 1;
    request::KeyEvent key;
    key.vk = c.vk;
    key.test_only = true;
    key.key_up = c.key_up;
    std::optional<Response> answer = send(input, Request{key});
    ASSERT_TRUE(answer.has_value());
    const auto* reply = std::get_if<response::KeyResponse>(&*answer);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->eaten, c.eaten);
    EXPECT_EQ(input.session->shift_other_key, c.spoiled);
  }
}

}  // namespace
}  // namespace tavn
