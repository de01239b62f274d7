// SPDX-License-Identifier: Apache-2.0
#include "server/settings_refresh.h"

#include <gtest/gtest.h>

#include <vector>

#include "dispatch_fixture.h"

namespace tavn {
namespace {

using testdata::DispatchTest;

// Changes the published settings under connections that have already shaken hands, then checks
// what each session holds once it has caught up. The tests work on one shared context: publish
// moves the settings on, a request or a direct call of the refresh brings a session up to date,
// and the hub's queue shows what was pushed for the input connection. A session keeps its old
// settings until it refreshes, so the change has to come before the request.
request::KeyEvent probe_key(bool test_only) {
  request::KeyEvent key;
  key.vk = 0x41;
  key.test_only = test_only;
  return key;
}

// The events the hub holds for the owner, without waiting.
std::vector<ServerEvent> queued_events(EventHub& hub, std::uint64_t owner) {
  // The deadline is the present moment, so an empty queue ends the loop at once. Events are taken
  // out as they are read, so a later call sees only what was pushed since.
  std::vector<ServerEvent> events;
  while (auto event = hub.wait_session_event(owner, EventHub::Clock::now())) events.push_back(std::move(*event));
  return events;
}

TEST_F(DispatchTest, ATestOnlyKeyLeavesTheSettingsAsTheyWereUntilTheNextRequest) {
  Connection& input = accepted(Role::input, "tip");
  const std::uint64_t seen = input.session->settings_version;
  publish([](Settings& s) { s.key_sound = true; });
  // Without this the equality below would also hold if the publish had changed nothing.
  ASSERT_NE(context_->settings->change_counter.load(), seen);

  (void)send(input, Request{probe_key(true)});
  EXPECT_EQ(input.session->settings_version, seen);
  EXPECT_FALSE(input.session->settings->key_sound);

  (void)send(input, Request{request::CaretRect{}});
  EXPECT_EQ(input.session->settings_version, context_->settings->change_counter.load());
  EXPECT_TRUE(input.session->settings->key_sound);
}

TEST_F(DispatchTest, EveryRoleCatchesUpAfterItsHandshake) {
  Connection& input = accepted(Role::input, "tip");
  Connection& events = accepted(Role::event, "tip");
  Connection& control = accepted(Role::control, "");
  publish([](Settings& s) { s.phrase_enabled = false; });
  // Answers at once with no event, so the poll below does not depend on the hub's queue or on time
  // passing.
  events.wait_event = [](EventHub&, std::uint64_t, std::chrono::milliseconds) { return std::optional<ServerEvent>{}; };
  (void)send(input, Request{probe_key(false)});
  (void)send(events, Request{request::PollEvent{1}});
  (void)send(control, Request{request::Selection{}});
  for (Connection* connection : {&input, &events, &control}) {
    EXPECT_FALSE(connection->session->settings->phrase_enabled);
    EXPECT_EQ(connection->session->phrases, nullptr);  // the phrase table goes with phrase_enabled
  }
}

TEST_F(DispatchTest, AChangedPreservedKeyListIsPushedToTheInputHost) {
  Connection& input = accepted(Role::input, "tip");
  context_->hub->activate_event_session(input.id);
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    bool pushed;
  };
  // One connection goes through the rows in order, so each change is measured against what the row
  // before left in the session.
  const Case cases[] = {
      {"a tool key changed", [](Settings& s) { s.shortcuts.at(1) = Shortcut{0x4A, 3}; }, true},
      {"a tool key turned off", [](Settings& s) { s.shortcuts.at(1) = Shortcut::off(); }, true},
      {"the switch key off drops toggle_lang", [](Settings& s) { s.latin_switch_key = LatinSwitchKey::Off; }, true},
      {"nothing of the keys", [](Settings& s) { s.key_sound = !s.key_sound; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.change);
    (void)send(input, Request{request::CaretRect{}});
    const std::vector<ServerEvent> events = queued_events(*context_->hub, input.id);
    if (c.pushed) {
      // Exactly one event with the whole new list: a second push, or a list built from the old
      // settings, fails the comparison.
      const std::vector<ServerEvent> expected = {
          ServerEvent{server_event::PreservedKeys{preserved_key_list(*current_settings(*context_->settings))}}};
      EXPECT_EQ(events, expected);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
}

TEST_F(DispatchTest, OnlyAnInputConnectionPushesTheNewKeys) {
  Connection& input = accepted(Role::input, "tip");
  Connection& control = accepted(Role::control, "");
  context_->hub->activate_event_session(input.id);
  publish([](Settings& s) { s.shortcuts.at(1) = Shortcut{0x4A, 3}; });
  (void)send(control, Request{request::Selection{}});
  // The control request refreshes the control session alone; the input connection has sent nothing
  // since the change, so nothing is queued for it.
  EXPECT_TRUE(queued_events(*context_->hub, input.id).empty());
}

TEST_F(DispatchTest, AShiftPressIsForgottenOnceShiftNoLongerSwitches) {
  struct Case {
    LatinSwitchKey key;
    bool kept;
  };
  for (const Case& c : {Case{LatinSwitchKey::CtrlSpace, false}, Case{LatinSwitchKey::Off, false},
                        Case{LatinSwitchKey::Shift, true}}) {
    Connection& input = accepted(Role::input, "tip");
    // Set by hand as a press still pending; only its presence is checked, so the value 7 is
    // arbitrary.
    input.session->shift_press_at = 7;
    input.session->shift_other_key = true;
    publish([&](Settings& s) {
      s.latin_switch_key = c.key;
      s.key_sound = !s.key_sound;  // a change whatever the key was
    });
    // Called directly, so no request handling can touch the two shift fields: with CtrlSpace both
    // are cleared, with Shift the 7 and the true flag stay.
    refresh_session_settings(input);
    EXPECT_EQ(input.session->shift_press_at.has_value(), c.kept);
    EXPECT_EQ(input.session->shift_other_key, c.kept);
  }
}

TEST_F(DispatchTest, TheRefreshTakesTheHostsQuirkAndTheEmojiFontAgain) {
  // Not shaken hands yet, because the Hello must first carry the process name that the quirk table
  // is keyed by.
  Connection& input = connect();
  request::Hello h = hello(Role::input, "tip");
  h.process = "putty.exe";
  ASSERT_TRUE(shake(input, h).accepted);
  EXPECT_FALSE(input.session->quirk.passthrough);
  QuirkTable table;
  table.apps["putty.exe"] = Quirk{false, false, true, false, false};
  context_->settings->quirks.replace(table);
  context_->ui->emoji_font_available = true;
  // Touches neither quirks nor font; it gives the session a settings change to catch up with,
  // after both new values are in place.
  publish([](Settings& s) { s.key_sound = !s.key_sound; });
  (void)send(input, Request{request::CaretRect{}});
  EXPECT_TRUE(input.session->quirk.passthrough);
  EXPECT_TRUE(input.session->emoji_font);
}

}  // namespace
}  // namespace tavn
