// SPDX-License-Identifier: Apache-2.0
// The key machine: segment undo over the small zh engine (the choice taken back from the trace),
// commits as the keys stand, Space and Enter per language, the arrows and digits in the list, the
// undoable insertion, and the answers made on the pending copy while candidates are pending.
#include "session_choice/composition_key.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "../session/candidate_fixture.h"
#include "keymap/key_codes.h"
#include "rules_fixture.h"
#include "session/candidate_queries.h"
#include "session/outcome_builder.h"
#include "session_choice/candidate_actions.h"
#include "session_choice/pending_keys.h"
#include "session_choice/segment_commit.h"

namespace tavn {
namespace {

using testdata::named_key;
using testdata::rules_session;

// A row with nothing but its text, enough for tests that compare what is committed.
SessionRow row_of(std::string text) {
  SessionRow row;
  row.cand.text = std::move(text);
  return row;
}

// Sends a key the way the host would, with the scan code from the key table. A key the table lacks
// goes through with scan code 0 instead of failing.
KeyOutcome press(InputSession& session, std::uint32_t vk, std::uint32_t mods = 0) {
  const KeyName* key = key_by_vk(vk);
  return handle_composition_key(session, vk, key ? key->scan : 0, mods);
}

// Runs sessions on a loaded zh engine. The engine is loaded on first use and then shared by the
// sessions of one test; GoogleTest builds a new fixture object for each test, so it is not carried
// further.
class SegmentUndoTest : public testdata::EngineOpsTest {
 protected:
  std::unique_ptr<InputSession> zh_session() {
    if (!engine_) engine_ = loaded_zh();
    auto session = rules_session(Language::Zh);
    session->engine = engine_;
    session->chinese_input = engine_->chinese_input;
    // Candidates are then ready when a key press or query returns, so the tests can choose a row
    // without waiting.
    session->asynchronous = false;
    return session;
  }
  static void show(InputSession& session) { (void)build_key_response(session); }
  // Finds a row by its text, so the tests do not depend on the ranking. A missing row is recorded
  // as a failure, but index 0 is still returned and the test runs on.
  static std::uint64_t row_named(const InputSession& session, std::string_view text) {
    for (std::uint64_t i = 0; i < session.candidates.size(); ++i) {
      if (session.candidates[i].cand.text == text) return i;
    }
    ADD_FAILURE() << "no row " << text;
    return 0;
  }
  static std::size_t selections(CompositionTrace& trace) {
    auto held = trace.lock();
    // 99 stands for a trace whose lock is broken. The tests expect 0 or 1, so it cannot pass for a
    // real count.
    return held ? (**held)->selections.size() : 99;
  }
  std::shared_ptr<NativeEngine> engine_;
};

TEST_F(SegmentUndoTest, BackspaceUndoesASegmentUntilALetterClosesIt) {
  auto session = zh_session();
  // Subtracting 32 turns a lower-case ASCII letter into its capital: 'n' is 110, 78 is 'N', and
  // the key looked up is "KeyN".
  for (const char* keys : {"n", "i", "h", "a", "o"}) (void)press(*session, named_key(std::string("Key") + char(keys[0] - 32)).vk);
  EXPECT_EQ(session->composing, "nihao");
  show(*session);
  // Held by the test itself, so the selections can still be counted on the same trace after the
  // choice and each undo.
  const CompositionTraceRef trace = session->composition_trace;
  ASSERT_NE(trace, nullptr);
  (void)select_candidate(*session, row_named(*session, "你"));
  ASSERT_EQ(session->segments.size(), 1u);
  EXPECT_EQ(selections(*trace), 1u);

  // Right after the choice, Backspace takes it back, on the trace too.
  KeyOutcome undone = press(*session, kVkBack);
  EXPECT_TRUE(undone.eaten);
  EXPECT_TRUE(session->segments.empty());
  // The chosen segment had used up "ni" and left "hao"; the undo puts its letters back in front.
  EXPECT_EQ(session->composing, "nihao");
  EXPECT_EQ(selections(*trace), 0u);
  EXPECT_EQ(session->candidate_error, std::nullopt);

  show(*session);
  (void)select_candidate(*session, row_named(*session, "你"));
  ASSERT_EQ(session->segments.size(), 1u);
  (void)press(*session, named_key("KeyG").vk);  // closes the segment
  EXPECT_EQ(session->composing, "haog");
  EXPECT_TRUE(session->segments.back().closed);
  // Four presses shorten "haog" letter by letter down to nothing. The closed segment has to
  // survive each of them, the one that empties the composition included.
  for (const char* left : {"hao", "ha", "h", ""}) {
    (void)press(*session, kVkBack);
    EXPECT_EQ(session->composing, left);
    ASSERT_EQ(session->segments.size(), 1u) << left;
  }
  (void)press(*session, kVkBack);  // nothing composed: the closed segment is undone
  EXPECT_TRUE(session->segments.empty());
  // Only the letters of the segment come back. "hao" was deleted by the earlier presses and is not
  // restored.
  EXPECT_EQ(session->composing, "ni");
  EXPECT_EQ(selections(*trace), 0u);
}

TEST_F(SegmentUndoTest, ABrokenLockKeepsTheSegmentAndShowsTheError) {
  auto session = zh_session();
  session->composing = "nihao";
  // The composition was set directly, without key presses, so the query has to be run by hand
  // before there is a row to choose.
  query_candidates(*session, false);
  show(*session);
  (void)select_candidate(*session, row_named(*session, "你"));
  ASSERT_EQ(session->segments.size(), 1u);
  // Breaks the lock of the event that the segment's undo needs. The undo then has to give up as a
  // whole: the segment stays and "hao" does not grow back to "nihao".
  break_lock([&] { return *session->segments.back().choice_event->lock(); });
  (void)press(*session, kVkBack);
  EXPECT_EQ(session->candidate_error, kSegmentUndoLockBroken);
  EXPECT_EQ(session->segments.size(), 1u);
  EXPECT_EQ(session->composing, "hao");
}

TEST(CompositionKey, CtrlWithALetterCommitsTheCompositionAsItStandsAndPassesTheKeyOn) {
  auto session = rules_session(Language::MnCyrl);
  session->composing = "сайн";
  session->context_texts = {"өмнөх"};
  const KeyOutcome outcome = press(*session, named_key("KeyA").vk, kModCtrl);
  // Not eaten and yet carrying text: the host inserts the composition and still handles the
  // shortcut itself.
  EXPECT_FALSE(outcome.eaten);
  EXPECT_EQ(outcome.commit_text, "сайн");
  EXPECT_TRUE(session->composing.empty());
  EXPECT_TRUE(session->context_texts.empty());
}

TEST(CompositionKey, SpaceUnderAutoSelectsWhereTheLanguageDoes) {
  // Mvf and Zh take the first candidate and add no space. MnCyrl and Latin ignore the candidates
  // and commit the typed letters with a space after them.
  const struct {
    Language language;
    std::string committed;
  } cases[] = {
      {Language::Mvf, "r0"}, {Language::Zh, "r0"}, {Language::MnCyrl, "ab "}, {Language::Latin, "ab "}};
  for (const auto& c : cases) {
    auto session = rules_session(c.language);
    session->composing = "ab";
    session->candidates = {row_of("r0"), row_of("r1")};
    auto outcome = composition_key(*session, kVkSpace, 0x39, 0);
    // composition_key answers with an optional, so the value has to be there before it is read.
    ASSERT_TRUE(outcome.has_value()) << language_code(c.language);
    EXPECT_TRUE(outcome->eaten);
    EXPECT_EQ(outcome->commit_text, c.committed) << language_code(c.language);
  }
}

TEST(CompositionKey, TwoSpacesAfterAWordMakeAPeriod) {
  auto session = rules_session(Language::Latin);
  testdata::set_recent(*session, U"word ");
  auto outcome = composition_key(*session, kVkSpace, 0x39, 0);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->commit_text, ". ");
  // The space already in the text is deleted and ". " is inserted, so "word " becomes "word. ".
  EXPECT_EQ(outcome->delete_before, 1u);

  auto off = rules_session(Language::Latin, [](Settings& s) { s.double_space_period = false; });
  testdata::set_recent(*off, U"word ");
  auto passed = composition_key(*off, kVkSpace, 0x39, 0);
  ASSERT_TRUE(passed.has_value());
  // With the setting off there is still an outcome, but the key is not eaten, so the space is left
  // to the host.
  EXPECT_FALSE(passed->eaten);
}

TEST(CompositionKey, OneBackspaceTakesBackTheWholeListPrefix) {
  auto session = rules_session(Language::MnCyrl);
  session->recent_text = "x\n2. ";
  session->undo_mark = true;
  // The mark covers the last three characters, "2. ". One Backspace therefore asks the host to
  // delete 3 and shortens the recent text to "x\n", keeping the line break.
  session->undo_mark_length = 3;
  KeyOutcome outcome = press(*session, kVkBack);
  EXPECT_TRUE(outcome.eaten);
  EXPECT_EQ(outcome.delete_before, 3u);
  EXPECT_EQ(session->recent_text, "x\n");
  EXPECT_FALSE(session->undo_mark);
  // Only the very next key: a second Backspace is an ordinary one.
  EXPECT_FALSE(press(*session, kVkBack).eaten);
}

TEST(CompositionKey, EscapeCancelsTheCompositionAndEnterCommitsIt) {
  auto session = rules_session(Language::MnCyrl);
  session->composing = "ab";
  KeyOutcome escaped = press(*session, kVkEscape);
  EXPECT_TRUE(escaped.eaten);
  // The composition is dropped, not committed. With nothing composed, the next Escape is left to
  // the application.
  EXPECT_EQ(escaped.commit_text, std::nullopt);
  EXPECT_TRUE(session->composing.empty());
  EXPECT_FALSE(press(*session, kVkEscape).eaten);

  session->composing = "ab";
  KeyOutcome entered = press(*session, kVkReturn);
  EXPECT_TRUE(entered.eaten);
  EXPECT_EQ(entered.commit_text, "ab");
}

TEST(CompositionKey, PasswordFieldsLatinAndModifierKeysPassThrough) {
  // Latin lets Enter through even though letters are composed, where MnCyrl commits them in the
  // test above.
  auto latin = rules_session(Language::Latin);
  latin->composing = "ab";
  EXPECT_FALSE(press(*latin, kVkReturn).eaten);
  auto password = rules_session(Language::MnCyrl);
  // In a password field the key passes and the composition is left exactly as it was.
  password->password_copy = true;
  password->composing = "ab";
  EXPECT_FALSE(press(*password, kVkReturn).eaten);
  EXPECT_EQ(password->composing, "ab");
  auto session = rules_session(Language::MnCyrl);
  session->composing = "ab";
  for (std::uint32_t vk : {0x10u, 0x11u, 0x14u, 0x5Bu, 0x90u, 0xA0u, 0xA5u}) {
    EXPECT_FALSE(press(*session, vk).eaten) << vk;
    EXPECT_EQ(session->composing, "ab") << vk;
  }
  // Keys that pass this way must not count as keystrokes either, besides leaving the composition
  // alone.
  EXPECT_EQ(session->keystroke_counter, 0u);
}

TEST(CompositionKey, InTheExpandedGridADigitCountsInTheSelectedLine) {
  auto session = rules_session(Language::Zh);
  session->composing = "ab";
  for (int i = 0; i < 12; ++i) session->candidates.push_back(row_of("行" + std::to_string(i)));
  session->expanded = true;
  session->candidate_focus = true;
  // Filled in by page_cells with the candidate index of the page's first cell. Cell numbers count
  // from the page, candidate indices from the whole list.
  std::uint64_t first = 0;
  const std::vector<CellRect> cells = page_cells(*session, first);
  ASSERT_FALSE(cells.empty());
  const std::vector<std::uint64_t> line = same_row_cells(cells, 0);
  // Guards line[2] below, which is the cell that digit 3 means.
  ASSERT_GE(line.size(), 3u);
  const auto picked = digit_selection(*session, 3, 0);
  ASSERT_TRUE(std::holds_alternative<DigitSelect>(picked));
  // Digit 3 is the third cell of the selected line. Its number within the page has to be shifted
  // by first to become a candidate index.
  EXPECT_EQ(std::get<DigitSelect>(picked).index, first + line[2]);
  // A digit just past the end of the line is swallowed without choosing anything. A line of nine
  // or more cells has no such digit, hence the second condition.
  EXPECT_TRUE(std::holds_alternative<DigitHandled>(digit_selection(*session, static_cast<std::uint32_t>(line.size() + 1), 0)) ||
              line.size() >= 9);
  EXPECT_TRUE(std::holds_alternative<DigitNotHandled>(digit_selection(*session, 3, kModShift)));
}

using testdata::CandidateSessionTest;

TEST_F(CandidateSessionTest, RightOnTheLastCellOfTheLastPageLoadsMoreRows) {
  InputSession& session = zh_session(false);
  // This fixture's session does not come from rules_session, so the rules are attached here before
  // any key is handled.
  session.language_rules = &language_rules_for(Language::Zh);
  type(session, "ni");
  ASSERT_EQ(session.candidates.size(), 9u);
  ASSERT_TRUE(session.chinese_page->has_more());
  session.candidate_focus = true;
  std::uint64_t first = 0;
  const std::size_t shown = page_cells(session, first).size();
  // The last visible cell: the page's first index plus the number of cells shown, less one.
  session.selected_index = first + shown - 1;
  const std::uint64_t last = session.selected_index;
  KeyOutcome outcome = press(session, kVkRight);
  EXPECT_TRUE(outcome.eaten);
  // A second batch of nine joins the first. The selection stays on the same candidate, so Right
  // has loaded rows here without moving.
  EXPECT_EQ(session.candidates.size(), 18u);
  EXPECT_EQ(session.selected_index, last);
}

TEST_F(CandidateSessionTest, KeysWhileCandidatesArePendingAreAnsweredOnThePendingCopy) {
  InputSession& session = zh_session(true);
  session.language_rules = &language_rules_for(Language::Zh);
  {
    // Set before typing, so the query cannot finish early and the candidates stay pending. The
    // block releases the mutex again before the session is used.
    std::lock_guard guard(script_->mutex);
    script_->hold = true;
  }
  type(session, "ni");
  ASSERT_TRUE(session.candidates_pending);
  // Kept to show at the end that the keys on the copy neither cancelled nor replaced the query
  // they wait for.
  const auto live_query = session.cancel_token;

  // A digit selects when replayed: shown as it was, the copy goes on from nothing composed.
  KeyOutcome digit = hand_pending_key(session, PendingKey{.vk = kVkDigit0 + 2, .scan = 0x03});
  EXPECT_TRUE(digit.eaten);
  ASSERT_TRUE(digit.composing.has_value());
  // The user goes on seeing "ni", because the choice has not been made yet. The copy already
  // counts the composition as used up, so the next key is judged as if the digit had taken effect.
  EXPECT_EQ(*digit.composing, "ni");
  ASSERT_TRUE(session.pending_input.has_value());
  // Marks the digit to be carried out when the candidates arrive, since its row is not known yet.
  EXPECT_TRUE(session.pending_input->keys.back().waits);
  EXPECT_TRUE(session.pending_input->composition.composing.empty());
  EXPECT_TRUE(session.pending_input->composition.candidate_focus);
  EXPECT_EQ(session.composing, "ni");  // the live session is untouched

  // Backspace the copy does not eat goes back to the host; a letter composes on the copy.
  KeyOutcome back = hand_pending_key(session, PendingKey{.vk = kVkBack, .scan = 0x0E, .key_flags = 5});
  EXPECT_TRUE(back.eaten);
  // Eaten and handed back at the same time: the key was taken from the host, so it has to be
  // returned explicitly, with its own flags, for the application to get it.
  ASSERT_TRUE(back.host_key.has_value());
  EXPECT_EQ(back.host_key->vk, kVkBack);
  EXPECT_EQ(back.host_key->key_flags, 5u);
  EXPECT_FALSE(session.pending_input->keys.back().waits);

  KeyOutcome tab = hand_pending_key(session, PendingKey{.vk = kVkTab, .scan = 0x0F});
  EXPECT_TRUE(tab.eaten);
  // With nothing composed on the copy, Tab turns into text. It is also noted in typed_text, while
  // the digit and the Backspace left nothing there.
  EXPECT_EQ(tab.commit_text, "\t");
  EXPECT_EQ(session.pending_input->typed_text, "\t");
  EXPECT_EQ(session.pending_input->keys.size(), 3u);
  // The copy's queries never cancel the live one whose page the held keys wait for.
  EXPECT_FALSE(live_query->cancelled());
  EXPECT_EQ(session.cancel_token, live_query);
  script_->release();
}

TEST_F(CandidateSessionTest, AKeptDigitReplayedOnceThePageIsThereSelectsAndAPassedKeyGoesBackToTheHost) {
  InputSession& session = zh_session(false);
  session.language_rules = &language_rules_for(Language::Zh);
  type(session, "ni");
  ASSERT_EQ(session.candidates.size(), 9u);
  // Copied before the key is applied, because committing may change the candidate list. Digit 2
  // means index 1.
  const std::string second = session.candidates[1].cand.text;
  KeyOutcome picked = apply_pending_key(session, PendingKey{.vk = kVkDigit0 + 2, .scan = 0x03, .waits = true});
  EXPECT_TRUE(picked.eaten);
  EXPECT_EQ(picked.commit_text, second);
  // A digit that selected is used up and must not also reach the application.
  EXPECT_EQ(picked.host_key, std::nullopt);

  // Nothing composed: Left reaches the application, as the host sent it.
  KeyOutcome left = apply_pending_key(session, PendingKey{.vk = kVkLeft, .scan = 0x4B, .key_flags = 9});
  EXPECT_TRUE(left.eaten);
  EXPECT_EQ(left.host_key, (HostKey{kVkLeft, 9, 0, false}));
  // The release has to follow the press back to the host, with the same key and flags and only the
  // last field turned to true.
  KeyOutcome release = apply_pending_key(session, PendingKey{.vk = kVkLeft, .scan = 0x4B, .key_flags = 9, .key_up = true});
  EXPECT_EQ(release.host_key, (HostKey{kVkLeft, 9, 0, true}));
}

}  // namespace
}  // namespace tavn
