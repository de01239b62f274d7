// SPDX-License-Identifier: Apache-2.0
// The Shift tap: a Shift pressed and released alone within 350 ms on the session's monotonic clock
// asks the host to flip native mode; anything else about the press keeps it a plain Shift.
#include "input_channel/shift_tap.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "input_channel/key_event.h"
#include "key_event_fixture.h"

namespace tavn {
namespace {

using testdata::kVkCtrlKey;
using testdata::kVkShiftKey;

class ShiftTapTest : public testdata::KeyEventTest {
 protected:
  InputSession& tap_session() {
    InputSession& session = bound_zh_session(false);
    session.profile_native_mode = true;
    use_test_clock(session);
    return session;
  }
  std::size_t toggle_requests() {
    std::size_t n = 0;
    for (const UiCommand& command : ui_commands()) {
      n += command == UiCommand(ui_command::ShowPanel{kToolbarToggleLangPanel}) ? 1 : 0;
    }
    return n;
  }
  static constexpr std::uint8_t kToolbarToggleLangPanel = 0;
};

struct TapCase {
  std::string name;
  std::function<void(ShiftTapTest&, InputSession&)> between;  // after the Shift press
  std::uint32_t release_mods = 0;
  bool taps = false;
  friend void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }
};

class ShiftTapCases : public ShiftTapTest, public testing::WithParamInterface<TapCase> {};

TEST_P(ShiftTapCases, OnlyAShiftAloneWithin350msSwitches) {
  const TapCase& c = GetParam();
  InputSession& session = tap_session();
  const Response press = handle_key_event(session, key_down(kVkShiftKey, kModShift));
  EXPECT_FALSE(eaten(press));  // the host keeps its Shift
  c.between(*this, session);
  const Response release = handle_key_event(session, key_up(kVkShiftKey, c.release_mods));
  const response::KeyResponse& answer = key_response(release);
  EXPECT_EQ(answer.eaten, c.taps);
  EXPECT_EQ(answer.requested_native_mode, c.taps ? std::optional<bool>(false) : std::nullopt);
  EXPECT_EQ(toggle_requests(), c.taps ? 1u : 0u);
  EXPECT_FALSE(session.shift_press_at.has_value());
  EXPECT_FALSE(session.shift_other_key);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ShiftTapCases,
    testing::Values(
        TapCase{"ReleasedAt350ms", [](ShiftTapTest& t, InputSession&) { t.advance_ms(350); }, 0, true},
        TapCase{"ReleasedAt351ms", [](ShiftTapTest& t, InputSession&) { t.advance_ms(351); }, 0, false},
        TapCase{"ShiftPlusA",
                [](ShiftTapTest& t, InputSession& s) {
                  (void)handle_key_event(s, t.key_down('A', kModShift));
                  t.advance_ms(100);
                },
                0, false},
        TapCase{"CtrlHeldAtRelease", [](ShiftTapTest& t, InputSession&) { t.advance_ms(100); }, kModCtrl, false},
        TapCase{"CtrlPressedMeanwhile",
                [](ShiftTapTest& t, InputSession& s) {
                  (void)handle_key_event(s, t.key_down(kVkCtrlKey, kModShift | kModCtrl));
                  (void)handle_key_event(s, t.key_up(kVkCtrlKey, kModShift));
                  t.advance_ms(100);
                },
                0, false},
        TapCase{"AutoRepeatKeepsTheFirstPressTime",
                [](ShiftTapTest& t, InputSession& s) {
                  t.advance_ms(300);
                  (void)handle_key_event(s, t.key_down(kVkShiftKey, kModShift));
                  t.advance_ms(100);
                },
                0, false},
        TapCase{"ClockGoneBack", [](ShiftTapTest& t, InputSession&) { t.now_ns_ -= 1'000'000; }, 0, false}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST_F(ShiftTapTest, ATapCommitsTheCompositionAsTypedAndTheTestKeyCallSeesIt) {
  InputSession& session = tap_session();
  type_keys(session, "NI");
  ASSERT_EQ(session.composing, "ni");
  (void)handle_key_event(session, key_down(kVkShiftKey, kModShift));
  // The host's test call: the press would be eaten, and so would its release.
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_down(kVkShiftKey, kModShift)))));
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_up(kVkShiftKey)))));
  advance_ms(120);
  const Response tap = handle_key_event(session, key_up(kVkShiftKey));
  const response::KeyResponse& answer = key_response(tap);
  EXPECT_TRUE(answer.eaten);
  EXPECT_EQ(answer.commit_text, "ni");
  EXPECT_TRUE(answer.commit_token.has_value());
  EXPECT_EQ(answer.requested_native_mode, false);
  EXPECT_TRUE(session.composing.empty());

  // In Latin mode the composition is not committed when the setting says so: it is dropped.
  session.profile_native_mode = false;
  type_keys(session, "NI");
  session.settings = changed_settings(session, [](Settings& s) { s.latin_switch_commits_composing = false; });
  session.profile_native_mode = true;
  (void)handle_key_event(session, key_down(kVkShiftKey, kModShift));
  const Response second_tap = handle_key_event(session, key_up(kVkShiftKey));
  const response::KeyResponse& dropped = key_response(second_tap);
  EXPECT_TRUE(dropped.eaten);
  EXPECT_FALSE(dropped.commit_text.has_value());
  EXPECT_TRUE(session.composing.empty());
}

TEST_F(ShiftTapTest, AModifierPressOverHeldKeysShowsWhatTheyRender) {
  InputSession& session = tap_session();
  session.pending_input.emplace();
  session.pending_input->typed_text = "好";
  const Response press = handle_key_event(session, key_down(kVkShiftKey, kModShift));
  const response::KeyResponse& answer = key_response(press);
  EXPECT_FALSE(answer.eaten);
  EXPECT_EQ(answer.composing, "好");
  EXPECT_FALSE(answer.candidate_revision.has_value());
  EXPECT_TRUE(session.shift_press_at.has_value());
}

TEST_F(ShiftTapTest, AShiftReleaseTheStatusBarClaimedIsNoTapAndGoesToTheHost) {
  InputSession& session = tap_session();
  (void)handle_key_event(session, key_down(kVkShiftKey, kModShift));
  (**context_->ui->state.lock()).shift_release_claimed.insert(session.connection_id);
  advance_ms(50);
  EXPECT_TRUE(eaten(handle_key_event(session, tested(key_up(kVkShiftKey)))));
  EXPECT_TRUE((**context_->ui->state.lock()).shift_release_claimed.contains(session.connection_id));

  const Response release = handle_key_event(session, key_up(kVkShiftKey));
  EXPECT_FALSE(eaten(release));
  EXPECT_EQ(toggle_requests(), 0u);
  EXPECT_FALSE((**context_->ui->state.lock()).shift_release_claimed.contains(session.connection_id));
  EXPECT_FALSE(session.shift_press_at.has_value());
  EXPECT_FALSE(take_shift_release_mark(*context_->ui, session.connection_id));
}

TEST_F(ShiftTapTest, ABrokenUiLockCountsAsNoMark) {
  auto ui = std::make_shared<UiHandle>();
  try {
    auto held = ui->state.lock();
    (**held).shift_release_claimed.insert(1);
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(take_shift_release_mark(*ui, 1));
}

class SwitchOffCases : public ShiftTapTest, public testing::WithParamInterface<int> {};

TEST_P(SwitchOffCases, WithoutTheShiftSwitchOrInAPasswordFieldShiftIsNeverEatenAndNeverSwitches) {
  InputSession& session = tap_session();
  switch (GetParam()) {
    case 0: session.settings = changed_settings(session, [](Settings& s) { s.latin_switch_key = LatinSwitchKey::Off; }); break;
    case 1:
      session.settings = changed_settings(session, [](Settings& s) { s.latin_switch_key = LatinSwitchKey::CtrlSpace; });
      break;
    default: session.in_password_field = true; break;
  }
  EXPECT_FALSE(eaten(handle_key_event(session, tested(key_down(kVkShiftKey, kModShift)))));
  (void)handle_key_event(session, key_down(kVkShiftKey, kModShift));
  EXPECT_FALSE(session.shift_press_at.has_value());
  EXPECT_FALSE(eaten(handle_key_event(session, tested(key_up(kVkShiftKey)))));
  advance_ms(100);
  EXPECT_FALSE(eaten(handle_key_event(session, key_up(kVkShiftKey))));
  EXPECT_EQ(toggle_requests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(OffCtrlSpacePassword, SwitchOffCases, testing::Values(0, 1, 2));

}  // namespace
}  // namespace tavn
