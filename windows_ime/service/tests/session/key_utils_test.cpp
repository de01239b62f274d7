// SPDX-License-Identifier: Apache-2.0
#include "session/key_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

// A present record whose contents the tests never read: a non-null pointer that shares an int's
// ownership.
template <class T>
std::shared_ptr<T> present() {
  static int storage = 0;
  // The control block owns the int, so releasing the pointer frees that int and never runs a
  // destructor of T. The address is good only for null checks; reading a T through it would be
  // undefined.
  return std::shared_ptr<T>(std::make_shared<int>(0), reinterpret_cast<T*>(&storage));
}

// A zh session whose candidates are pending on a native page.
std::unique_ptr<InputSession> pending_session(SpaceSelectMode space = SpaceSelectMode::Auto, Language language = Language::Zh) {
  auto session = std::make_unique<InputSession>();
  session->language = language;
  session->language_rules = &language_rules_for(language);
  // Together with the native page state, and with chinese_page left null, this makes a session in
  // which keys can be held; the tests below take one condition away at a time.
  session->candidates_pending = true;
  session->native_page_state = present<NativePageState>();
  Settings settings;
  settings.space_select_mode = space;
  session->settings = std::make_shared<const Settings>(settings);
  return session;
}

TEST(SessionKeyTrigger, DigitsAndTheFirstLettersWaitForPendingCandidates) {
  auto session = pending_session();
  struct Case {
    char32_t c;
    std::uint32_t mods;
    bool held;
  };
  // Digits 1 to 9 and letters a to i are held, with 0 and j just outside. Modifier values 1, 2 and
  // 16 let the key through, while 8 and 32 make no difference. The opening parenthesis is held
  // even with nothing composed, unlike the exclamation mark.
  const Case cases[] = {
      {U'5', 0, true},  {U'1', 0, true},  {U'9', 0, true},  {U'0', 0, false}, {U'a', 0, true},
      {U'i', 0, true},  {U'j', 0, false}, {U'a', 2, false}, {U'a', 1, false}, {U'5', 16, false},
      {U'5', 8, true},  // Caps Lock is no modifier here
      {U'5', 32, true}, {U'(', 0, true},  {U'\r', 0, false}, {U'!', 0, false}, {U'A', 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session_key_is_commit_trigger(*session, c.c, c.mods), c.held)
        << static_cast<std::uint32_t>(c.c) << " mods " << c.mods;
  }
}

TEST(SessionKeyTrigger, NothingWaitsWithoutPendingCandidatesOnANativePageNotYetFetched) {
  auto session = pending_session();
  session->candidates_pending = false;
  EXPECT_FALSE(session_key_is_commit_trigger(*session, U'5', 0));
  // A fresh session restores the condition removed before, so each check fails for one reason
  // only.
  session = pending_session();
  session->native_page_state.reset();
  EXPECT_FALSE(session_key_is_commit_trigger(*session, U'5', 0));
  session = pending_session();
  session->chinese_page = present<const ChinesePage>();  // already fetched
  EXPECT_FALSE(session_key_is_commit_trigger(*session, U'5', 0));
}

TEST(SessionKeyTrigger, PunctuationWaitsWhileComposingAndEverythingListedInSelectionKeyMode) {
  const std::u32string punct = U"\t!\"%&'";
  auto session = pending_session();
  for (char32_t c : punct) EXPECT_FALSE(session_key_is_commit_trigger(*session, c, 0)) << static_cast<int>(c);
  // Text in composing is the only change between the two loops, so it alone decides whether these
  // punctuation keys wait.
  session->composing = "ni";
  for (char32_t c : punct) EXPECT_TRUE(session_key_is_commit_trigger(*session, c, 0)) << static_cast<int>(c);
  EXPECT_FALSE(session_key_is_commit_trigger(*session, U'\r', 0));
  // Clearing the composition leaves selection key mode as the only reason for the keys below to
  // wait.
  session->composing.clear();
  session->selection_key_mode = true;
  // Enter joins the held keys here, although it was let through while composing.
  for (char32_t c : punct + U"\r (") EXPECT_TRUE(session_key_is_commit_trigger(*session, c, 0)) << static_cast<int>(c);
  // The mode holds a fixed set of keys, not all punctuation: the full stop still passes.
  EXPECT_FALSE(session_key_is_commit_trigger(*session, U'.', 0));
}

TEST(SessionKeyTrigger, SpaceFollowsTheSettingAndInAutoTheLanguagesDefault) {
  struct Case {
    SpaceSelectMode mode;
    Language language;
    bool held;
  };
  // The first two cases set On and Off against what Auto gives for the same language: MnCyrl would
  // not hold the space and Zh would. This shows that the explicit setting wins over the language.
  const Case cases[] = {
      {SpaceSelectMode::On, Language::MnCyrl, true},   {SpaceSelectMode::Off, Language::Zh, false},
      {SpaceSelectMode::Auto, Language::Zh, true},     {SpaceSelectMode::Auto, Language::Mvf, true},
      {SpaceSelectMode::Auto, Language::MnCyrl, false}, {SpaceSelectMode::Auto, Language::Latin, false},
  };
  for (const Case& c : cases) {
    auto session = pending_session(c.mode, c.language);
    EXPECT_EQ(session_key_is_commit_trigger(*session, U' ', 0), c.held)
        << static_cast<int>(c.mode) << " " << language_code(c.language);
  }
}

TEST(SessionText, SegmentsJoinWithAnApostropheExceptBesideKindsFourAndFive) {
  struct Case {
    std::vector<SessionSegment> segments;
    std::string joined;
  };
  // One segment of kind 4 or 5 on either side of a join is enough to leave the apostrophe out: hao
  // before a kind 4 has none, and neither has ni after a kind 5. Kinds 0, 1 and 2 are joined with
  // it.
  const Case cases[] = {
      {{{0, "ni"}, {0, "hao"}, {4, "!"}}, "ni'hao!"},
      {{{5, "ABC"}, {0, "ni"}}, "ABCni"},
      {{{0, "a"}, {1, "b"}, {2, "c"}}, "a'b'c"},
      {{{0, "only"}}, "only"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(collect_text_segments(c.segments), c.joined);
}

TEST(SessionText, AnInlineCalculatorRowKeepsTheCalculationAliveAndEmptyRecentTextEndsIt) {
  InputSession session;
  session.recent_text = "";
  EXPECT_FALSE(session_push_codepoint(session, U'3'));
  session.recent_text = "abc";
  EXPECT_FALSE(session_push_codepoint(session, U'd'));
  // The inline calculator row in the list turns the answer to true, even for a letter; plain
  // recent text did not.
  session.candidates = {SessionRow{SessionRowKind::InlineCalc, Cand{"15", 0, "1", {}}}};
  EXPECT_TRUE(session_push_codepoint(session, U'x'));
}

TEST(SessionText, WithoutAKeyLayoutNoRuleAnswers) {
  InputSession session;
  // A default session has no rule tables, and the lookup must answer with no value instead of
  // reading through a null pointer.
  EXPECT_EQ(session_rule_lookup(session, 0x41, 0x1E, 0), std::nullopt);
}

TEST(SessionText, ControlMessagesAndLogNames) {
  EXPECT_EQ(format_control_message(Language::MnCyrl, "拒绝访问"), "删除 mn_cyrl 词库失败：拒绝访问");
  // An empty reason still gives the whole sentence up to its colon.
  EXPECT_EQ(format_control_message(Language::Zh, ""), "删除 zh 词库失败：");
  EXPECT_EQ(role_name(SessionRole::Input), "Input");
  EXPECT_EQ(role_name(SessionRole::Event), "Event");
  EXPECT_EQ(role_name(SessionRole::Control), "Control");
  EXPECT_EQ(tibetan_layout_name(BoLayout::Monlam), "Monlam");
  EXPECT_EQ(tibetan_layout_name(BoLayout::Sambhota), "Sambhota");
  EXPECT_EQ(tibetan_layout_name(BoLayout::Microsoft), "Microsoft");
}

class LanguageCodesTest : public testdata::TempDirTest {};

TEST_F(LanguageCodesTest, OnlyPlainPackFilesCountInTheGivenOrder) {
  namespace fs = std::filesystem;
  std::ofstream(dir_ / "zh.imp") << "x";
  std::ofstream(dir_ / "mvf.imp") << "x";
  fs::create_directory(dir_ / "bo.imp");
  // The link leads to a real pack file, so ug is left out for being a link and not for a missing
  // target.
  fs::create_symlink(dir_ / "zh.imp", dir_ / "ug.imp");
  std::ofstream(dir_ / "kk_arab.pack") << "x";
  const std::vector<Language> asked = {Language::Zh, Language::Bo, Language::Ug, Language::Mvf, Language::KkArab};
  // The result follows the order of asked, not that of the directory. bo is a folder and kk_arab
  // has another extension, so neither counts.
  EXPECT_EQ(list_language_codes(dir_, asked), (std::vector<Language>{Language::Zh, Language::Mvf}));
  // A missing folder gives an empty list, not an exception.
  EXPECT_TRUE(list_language_codes(dir_ / "missing", asked).empty());
}

}  // namespace
}  // namespace tavn
