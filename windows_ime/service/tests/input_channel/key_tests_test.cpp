// SPDX-License-Identifier: Apache-2.0
// The test-key answers: whether a key-down that reaches the composition would be eaten, per key
// and session state, without the session changing; Ctrl+period and the keys of the application.
#include "input_channel/key_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../session_choice/rules_fixture.h"
#include "input_channel/shift_tap.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"

namespace tavn {
namespace {

using testdata::rules_session;

// Puts sessions into chosen states and asks three questions about a key: would_eat_key,
// key_belongs_to_app and ctrl_period_toggles_punct. The first is driven by a table of EatCase
// values, where rules_session builds the session, the case's state function adjusts it, and the
// answer is compared along with a snapshot of the session. The other tests change one session step
// by step, so the order of their lines matters. Candidate rows are Engine rows unless a case names
// another kind, and the kind can decide the answer: Down is eaten with an InlineCalc row but not
// with unfocused Engine rows.
SessionRow row(std::string text, SessionRowKind kind = SessionRowKind::Engine) {
  SessionRow r;
  r.kind = kind;
  r.cand.text = std::move(text);
  return r;
}

// The two functions run at different times: settings goes into building the session, state changes
// the finished session. The name becomes part of the GoogleTest test name, so it has to be unique
// and made of letters and digits.
struct EatCase {
  std::string name;
  Language language;
  std::function<void(InputSession&)> state;
  std::uint32_t vk;
  std::uint32_t mods;
  bool eaten;
  // A case that leaves this out passes an empty std::function to rules_session.
  std::function<void(Settings&)> settings = {};
  // GoogleTest finds this function by argument-dependent lookup and prints the case by name;
  // without it a failure would show the bytes of the struct.
  friend void PrintTo(const EatCase& c, std::ostream* out) { *out << c.name; }
};

void rows(InputSession& s) { s.candidates = {row("甲"), row("乙")}; }
// Showing rows and having the focus are separate states, and keys differ in which one they need.
// Tab is eaten as soon as rows exist, while Page Down in zh is eaten with focused_rows and left
// alone with rows.
void focused_rows(InputSession& s) {
  rows(s);
  s.candidate_focus = true;
}
// The test calls state without checking it, and calling an empty std::function throws, so a case
// that needs no change still has to name a function.
void nothing(InputSession&) {}

class WouldEatKey : public testing::TestWithParam<EatCase> {};

TEST_P(WouldEatKey, AnswersWithoutChangingTheSession) {
  const EatCase& c = GetParam();
  auto session = rules_session(c.language, c.settings);
  c.state(*session);
  // The table may have no entry for a code, in which case the question is asked with scan 0.
  const KeyName* name = key_by_vk(c.vk);
  // Taken after the state function has run and before the question, so that a difference below can
  // only come from would_eat_key. The text is copied, since a reference would follow the change it
  // is meant to reveal.
  const std::string composing = session->composing;
  const std::size_t shown = session->candidates.size();
  const std::uint64_t keystrokes = session->keystroke_counter;
  EXPECT_EQ(would_eat_key(*session, c.vk, name ? name->scan : 0, c.mods), c.eaten);
  EXPECT_EQ(session->composing, composing);
  EXPECT_EQ(session->candidates.size(), shown);
  EXPECT_EQ(session->keystroke_counter, keystrokes);
}

// Many cases come in pairs that differ in one thing, which shows what decides the answer.
// Backspace with undo_mark set is eaten, and with Shift added it is not. Enter after "3. " is
// eaten, and with auto_numbering off it is not. Home is left alone even in a focused list, yet
// eaten while the suffix picker is open, and End is eaten while "ni" is being composed: an open
// composition claims keys that a plain list does not. A new rule is best added as such a pair.
INSTANTIATE_TEST_SUITE_P(
    Keys, WouldEatKey,
    testing::Values(
        EatCase{"PasswordField", Language::Zh, [](InputSession& s) { s.composing = "ni"; s.password_copy = true; }, 'A', 0, false},
        EatCase{"Latin", Language::Latin, [](InputSession& s) { s.composing = "ni"; }, 'A', 0, false},
        EatCase{"AnyKeyWhileComposing", Language::Zh, [](InputSession& s) { s.composing = "ni"; }, kVkEnd, 0, true},
        EatCase{"AnyKeyWithASegment", Language::Zh, [](InputSession& s) { s.segments = {{0, "你"}}; }, kVkDelete, 0, true},
        EatCase{"AnyKeyOfAnAssociationList", Language::Zh, [](InputSession& s) { s.association = true; }, 0x74, 0, true},
        EatCase{"AnyKeyOfTheSuffixPicker", Language::Mvf,
                [](InputSession& s) { s.candidates = {row("a", SessionRowKind::CaseSuffix)}; }, kVkHome, 0, true},
        EatCase{"BackspaceUndoesTheInsertion", Language::Zh, [](InputSession& s) { s.undo_mark = true; }, kVkBack, 0, true},
        EatCase{"ShiftBackspaceDoesNot", Language::Zh, [](InputSession& s) { s.undo_mark = true; }, kVkBack, kModShift, false},
        EatCase{"BackspaceWithNothingToUndo", Language::Zh, nothing, kVkBack, 0, false},
        EatCase{"TabWithRows", Language::Zh, rows, kVkTab, 0, true},
        EatCase{"TabWithoutRows", Language::Zh, nothing, kVkTab, 0, false},
        EatCase{"EnterInTheList", Language::Zh, focused_rows, kVkReturn, 0, true},
        EatCase{"EnterContinuesANumberedList", Language::MnCyrl, [](InputSession& s) { s.word_buffer = "3. "; },
                kVkReturn, 0, true},
        EatCase{"EnterWithoutAList", Language::MnCyrl, nothing, kVkReturn, 0, false},
        EatCase{"EnterContinuesNoListWhileAutoNumberingIsOff", Language::MnCyrl,
                [](InputSession& s) { s.word_buffer = "3. "; }, kVkReturn, 0, false,
                [](Settings& s) { s.auto_numbering = false; }},
        EatCase{"EscapeOfAnExpandedList", Language::Zh, [](InputSession& s) { rows(s); s.expanded = true; }, kVkEscape, 0, true},
        EatCase{"EscapeWithRowsOnly", Language::Zh, rows, kVkEscape, 0, false},
        EatCase{"SpaceInFullWidthZh", Language::Zh, nothing, kVkSpace, 0, true,
                [](Settings& s) { s.zh_fullwidth_ascii = true; }},
        EatCase{"SpaceInTheList", Language::MnCyrl, focused_rows, kVkSpace, 0, true},
        EatCase{"SpaceAfterALetterAndASpace", Language::MnCyrl, [](InputSession& s) { s.recent_chars = {U'a', U' '}; },
                kVkSpace, 0, true},
        EatCase{"SpaceWithNothing", Language::MnCyrl, nothing, kVkSpace, 0, false},
        EatCase{"PageDownInTheList", Language::Zh, focused_rows, kVkPageDown, 0, true},
        EatCase{"PageDownOfAnUnfocusedNonChinesePage", Language::Zh, rows, kVkPageDown, 0, false},
        EatCase{"LeftInTheList", Language::Zh, focused_rows, kVkLeft, 0, true},
        EatCase{"ShiftLeftInTheList", Language::Zh, focused_rows, kVkLeft, kModShift, false},
        EatCase{"DownToTheCalculatorRow", Language::Zh,
                [](InputSession& s) { s.candidates = {row("3", SessionRowKind::InlineCalc)}; }, kVkDown, 0, true},
        EatCase{"DownWithRowsOnly", Language::Zh, rows, kVkDown, 0, false},
        EatCase{"EndHomeDeleteNever", Language::Zh, focused_rows, kVkHome, 0, false},
        EatCase{"ModifierKeysNever", Language::Zh, focused_rows, 0xA2, 0, false},
        EatCase{"MongolianDigitPicksTheSuffix", Language::Mvf, nothing, kVkDigit0 + 3, 0, true},
        EatCase{"DigitSelectsARow", Language::Zh, focused_rows, kVkDigit0 + 2, 0, true},
        EatCase{"FullWidthDigit", Language::Zh, nothing, kVkDigit0 + 5, 0, true,
                [](Settings& s) { s.zh_fullwidth_ascii = true; }},
        EatCase{"MinusInTheList", Language::Zh, focused_rows, 0xBD, 0, true},
        EatCase{"SlashIsTheEnumerationComma", Language::Zh, nothing, 0xBF, 0, true},
        EatCase{"SlashWithoutChinesePunctuation", Language::Zh, nothing, 0xBF, 0, true,
                [](Settings& s) { s.zh_punct_chinese = false; }},
        EatCase{"ALetterTheLayoutTypes", Language::MnCyrl, nothing, 'A', 0, true},
        EatCase{"CtrlLetterIsTheApplications", Language::MnCyrl, nothing, 'A', kModCtrl, false}),
    [](const testing::TestParamInfo<EatCase>& info) { return info.param.name; });

// Without a key layout, only a calculation before the caret keeps a typed character.
TEST(WouldEatKeyWithoutLayout, ACharacterIsEatenOnlyWhenItContinuesACalculation) {
  auto session = rules_session(Language::MnCyrl);
  // With the layout gone, a MnCyrl key has no character of its own to type, which leaves the
  // calculation as the reason to eat it.
  session->rule_tables.reset();
  // Used without a null check, so the name table must contain the digit keys.
  const std::uint32_t four = key_by_vk(kVkDigit0 + 4)->scan;
  // The digit 4 would extend "12+" to "12+4", so the key has to be kept. After "hello" the same
  // digit continues nothing and goes to the application, as it does after empty text.
  session->recent_text = "12+";
  EXPECT_TRUE(would_eat_key(*session, kVkDigit0 + 4, four, 0));
  session->recent_text = "hello";
  EXPECT_FALSE(would_eat_key(*session, kVkDigit0 + 4, four, 0));
  session->recent_text.clear();
  EXPECT_FALSE(would_eat_key(*session, kVkDigit0 + 4, four, 0));
  // The recent text is still empty here, so the calculator row alone causes the answer, and it
  // does so even for a letter. Its text is the result of the sum above: 12 + 4 = 16.
  session->candidates = {row("16", SessionRowKind::InlineCalc)};
  EXPECT_TRUE(would_eat_key(*session, 'A', key_by_vk('A')->scan, 0));
}

TEST(KeysOfTheApplication, CommandModifiersAndAltWithoutARule) {
  auto session = rules_session(Language::MnCyrl);
  const std::uint32_t scan_a = key_by_vk('A')->scan;
  // Shift belongs to typing and leaves the key with the input method; Ctrl or Win hands the same
  // key to the application.
  EXPECT_FALSE(key_belongs_to_app(*session, 'A', scan_a, 0));
  EXPECT_FALSE(key_belongs_to_app(*session, 'A', scan_a, kModShift));
  EXPECT_TRUE(key_belongs_to_app(*session, 'A', scan_a, kModCtrl));
  EXPECT_TRUE(key_belongs_to_app(*session, 'A', scan_a, kModWin));
  EXPECT_TRUE(key_belongs_to_app(*session, 0x74, 0x3F, kModAlt));  // F5: no rule
  // These codes are not given to the application even with Ctrl set, although A with Ctrl is. The
  // answer depends on the key as well as on the modifiers.
  for (std::uint32_t vk : {0x10u, 0x11u, 0x12u, 0x5Bu, 0xA5u}) EXPECT_FALSE(key_belongs_to_app(*session, vk, 0, kModCtrl));
  // Dropped only after the checks above, which ran with the layout in place.
  session->rule_tables.reset();
  EXPECT_TRUE(key_belongs_to_app(*session, 'A', scan_a, kModAlt));  // no layout: nothing to type
}

TEST(CtrlPeriod, OnlyCtrlAloneInZhOutsidePasswordFieldsWhileTheSettingIsOn) {
  auto zh = rules_session(Language::Zh);
  EXPECT_TRUE(ctrl_period_toggles_punct(*zh, 0xBE, kModCtrl));
  // Caps Lock is a state and not a held key, so its bit must be ignored when testing for Ctrl
  // alone. Comparing mods with kModCtrl directly would disable the shortcut while Caps Lock is on.
  EXPECT_TRUE(ctrl_period_toggles_punct(*zh, 0xBE, kModCtrl | kModCapsLock));
  EXPECT_FALSE(ctrl_period_toggles_punct(*zh, 0xBE, kModCtrl | kModShift));
  EXPECT_FALSE(ctrl_period_toggles_punct(*zh, 0xBC, kModCtrl));
  // The language and the setting are unchanged from the first check, which answered true, so the
  // password field alone turns the answer.
  zh->in_password_field = true;
  EXPECT_FALSE(ctrl_period_toggles_punct(*zh, 0xBE, kModCtrl));
  // The temporary session lives until the end of the full expression, long enough for the call
  // that uses it.
  EXPECT_FALSE(ctrl_period_toggles_punct(*rules_session(Language::Mvf), 0xBE, kModCtrl));
  EXPECT_FALSE(ctrl_period_toggles_punct(*rules_session(Language::Zh, [](Settings& s) { s.zh_punct_ctrl_period = false; }),
                                         0xBE, kModCtrl));
}

}  // namespace
}  // namespace tavn
