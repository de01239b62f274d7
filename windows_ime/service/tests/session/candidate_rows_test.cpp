// SPDX-License-Identifier: Apache-2.0
// The rows a session's list is built from, and the actions and counters on a list of rows the
// test sets up: paging, the expanded grid, unlearning, the candidate revision and the recent text.
#include <gtest/gtest.h>

#include "candidate_fixture.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "language/case_suffix.h"
#include "rules/language_rules.h"
#include "session/candidate_queries.h"
#include "session/candidate_rows.h"
#include "session/outcome_builder.h"
#include "session/recent_text.h"
#include "session_choice/candidate_actions.h"

namespace tavn {
namespace {

using testdata::CandidateSessionTest;

// Thursday 5 March 2026, 09:07.
LocalDateTime fixed_time() { return {2026, 3, 5, 9, 7, 4}; }

// The other fields keep their defaults. A row made this way counts as an engine row, which the
// unlearning and visible text tests rely on.
SessionRow plain(std::string text) {
  SessionRow row;
  row.cand.text = std::move(text);
  return row;
}

// Holds one session at a time, built over the base fixture's context. Asking for another ends the
// current one, so a reference from an earlier call must not be used afterwards.
class CandidateRowsTest : public CandidateSessionTest {
 protected:
  InputSession& session(Language language = Language::Zh) {
    teardown();
    session_ = testdata::make_test_session(context_, 9);
    session_->language = language;
    // Queries answer within the call, so these tests need no waiting.
    session_->asynchronous = false;
    session_->local_time = fixed_time;
    return *session_;
  }
  // A list of n one-character rows, as a query would leave it.
  InputSession& rows_session(std::size_t n, float width = 900.0F) {
    InputSession& s = session(Language::Mvf);
    s.composing = "a";
    s.max_candidate_width = width;
    // The letters start again after Z: row 9 is J, row 11 is L and row 26 is A once more.
    for (std::size_t i = 0; i < n; ++i) s.candidates.push_back(plain(std::string(1, static_cast<char>('A' + i % 26))));
    return s;
  }
  void teardown() {
    if (session_) testdata::end_test_session(*session_);
    session_.reset();
  }
  void TearDown() override {
    // The session is ended before the base fixture takes down what the session was built on.
    teardown();
    CandidateSessionTest::TearDown();
  }
  std::unique_ptr<InputSession> session_;
};

TEST_F(CandidateRowsTest, WeekdayNamesStartOnMonday) {
  const std::pair<std::uint32_t, std::string> days[] = {{0, "星期日"}, {1, "星期一"}, {6, "星期六"}};
  for (const auto& [weekday, name] : days) {
    LocalDateTime now = fixed_time();
    // Only the weekday changes while the date stays 5 March, so the name must come from this field
    // and not from the date. Counting starts at 0 for Sunday.
    now.weekday = weekday;
    EXPECT_EQ(quick_date_rows("xq", now).front().cand.text, name);
  }
}

// Each case is a composition, the reading of a row and how much of the composition the row uses
// up. For "mihao" with 2 consumed, "mi" is held against "ni" and the row is marked. For "ni'hao"
// with 6 consumed, the apostrophe is skipped and "nihao" matches. A fallback row is marked without
// a comparison, unless marks are off.
TEST_F(CandidateRowsTest, CorrectionMarksCompareTheLettersOfTheConsumedPart) {
  struct Case {
    const char* name;
    bool on;
    Language language;
    std::string composition;
    std::string reading;
    std::uint64_t consumed;
    bool fallback;
    bool marked;
  };
  const Case cases[] = {
      {"other letters", true, Language::Zh, "mihao", "ni", 2, false, true},
      {"the same letters in another case", true, Language::Zh, "NIhao", "ni", 2, false, false},
      {"apostrophes are not letters", true, Language::Zh, "ni'hao", "nihao", 6, false, false},
      {"consumed past the end is clamped", true, Language::Zh, "ni", "ni", 9, false, false},
      {"a shorter reading", true, Language::Zh, "nih", "ni", 3, false, true},
      {"no reading", true, Language::Zh, "ni", "", 2, false, false},
      {"marks off", false, Language::Zh, "mi", "ni", 2, true, false},
      {"fallback rows are marked", true, Language::Mvf, "abc", "", 3, true, true},
      {"other languages compare nothing", true, Language::MnCyrl, "abc", "xyz", 3, false, false},
  };
  for (const Case& c : cases) {
    SessionRow row = plain("x");
    row.reading = c.reading;
    row.consumed = c.consumed;
    mark_correction(c.on, c.language, c.composition, row, c.fallback);
    EXPECT_EQ(row.corrected, c.marked) << c.name;
  }
}

// The calculator row is worked out from the recent text and sits in front of the list. It has to
// be recognised as the old result on the next refresh, or results would pile up and the highlight
// would jump.
TEST_F(CandidateRowsTest, TheCalculatorRowIsReplacedWhenTheResultChanges) {
  InputSession& s = rows_session(3);
  s.composing.clear();
  s.selected_index = 2;
  s.recent_text = "1+2";
  refresh_calc_row(s);
  ASSERT_EQ(s.candidates.size(), 4u);
  EXPECT_EQ(s.candidates[0].cand.text, "3");
  EXPECT_EQ(s.candidates[0].cand.display, "= 3");
  EXPECT_EQ(s.candidates[0].expression, "1+2");
  EXPECT_EQ(s.candidates[0].kind, SessionRowKind::InlineCalc);
  // Inserting the row moves the highlight from index 2 to the result.
  EXPECT_EQ(s.selected_index, 0u);

  s.selected_index = 2;
  refresh_calc_row(s);  // the same result: nothing moves
  EXPECT_EQ(s.selected_index, 2u);

  s.recent_text = "1+5";
  refresh_calc_row(s);
  // Still four rows: 6 took the place of 3 and was not put before it.
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"6", "A", "B", "C"}));

  // Index 2 of 6, A, B, C is B. Once the result is gone B stands at index 1, so the highlight has
  // to move down by one to stay on it.
  s.selected_index = 2;
  s.recent_text = "word";
  refresh_calc_row(s);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.selected_index, 1u);  // it was after the removed row
}

// The revision tells the host whether what it holds is still current. Asking twice must not move
// it, and each real change moves it by one. The test edits rows directly, so it drops the layout
// cache itself after each edit.
TEST_F(CandidateRowsTest, RowsAppendedAfterTheVisibleOnesKeepTheRevisionAChangedRowMovesIt) {
  InputSession& s = rows_session(3);
  const std::uint64_t first = current_candidate_revision(s);
  EXPECT_EQ(current_candidate_revision(s), first);
  s.candidates.push_back(plain("D"));
  s.layout_cache.reset();
  // A, B and C keep their places when D follows them, so what was known about them still holds.
  EXPECT_EQ(current_candidate_revision(s), first);
  s.candidates[1].cand.text = "Z";
  s.layout_cache.reset();
  EXPECT_EQ(current_candidate_revision(s), first + 1);
  // The highlight counts as part of what is shown, so moving it is a change even with the rows
  // untouched.
  s.selected_index = 2;
  EXPECT_EQ(current_candidate_revision(s), first + 2);
  s.candidates.pop_back();
  s.layout_cache.reset();
  EXPECT_EQ(current_candidate_revision(s), first + 3);  // fewer rows than before
}

// A page step sets selected_index to the first row of the target page, in terms of the whole list.
// The response then gives the highlight relative to its page.
TEST_F(CandidateRowsTest, PagingClampsToTheListAndSetsFocus) {
  InputSession& s = rows_session(27);  // three pages of nine
  ASSERT_EQ(build_key_response(s).page_count, 3u);
  s.selected_index = 3;
  ASSERT_TRUE(page_candidates(s, -1).has_value());
  // A step that cannot move leaves the highlight on row 3 and does not send it back to row 0.
  EXPECT_EQ(s.selected_index, 3u);  // the first page already
  EXPECT_TRUE(s.candidate_focus);

  ASSERT_TRUE(page_candidates(s, 5).has_value());
  // Five steps on from page 0 are held at the last page, index 2, whose first row is 2 * 9 = 18.
  EXPECT_EQ(s.selected_index, 18u);
  const KeyOutcome shown = build_key_response(s);
  EXPECT_EQ(shown.page, 2u);
  EXPECT_EQ(shown.selected, 0u);
  EXPECT_EQ(shown.rows.size(), 9u);

  s.candidates.clear();
  // An empty list has no page to go to, so the call answers with an error.
  EXPECT_FALSE(page_candidates(s, 1).has_value());
}

TEST_F(CandidateRowsTest, TheExpandedGridMovesSixLinesToTheNearestCell) {
  InputSession& s = rows_session(20, 120.0F);  // two columns a line beside the paging strip, ten lines
  s.expanded = true;
  s.selected_index = 1;
  ASSERT_TRUE(page_candidates(s, 1).has_value());
  EXPECT_EQ(s.selected_index, 13u);  // line 6, right-hand cell
  ASSERT_TRUE(page_candidates(s, 1).has_value());
  EXPECT_EQ(s.selected_index, 19u);  // clamped to the last line
  ASSERT_TRUE(page_candidates(s, -1).has_value());
  EXPECT_EQ(s.selected_index, 7u);
  ASSERT_TRUE(page_candidates(s, 0).has_value());
  EXPECT_EQ(s.selected_index, 7u);
}

TEST_F(CandidateRowsTest, UnlearningTheLastRowAndTheOnlyRow) {
  InputSession& s = rows_session(3);
  s.selected_index = 2;
  s.candidate_focus = true;
  const std::uint64_t generation = s.candidate_generation;
  // Action 4 unlearns the row at the given place. The highlight stood on the removed last row, so
  // it falls back from 2 to 1 and does not point past the end.
  const KeyOutcome outcome = candidate_action(s, 4, 2);
  EXPECT_TRUE(outcome.eaten);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.selected_index, 1u);
  EXPECT_EQ(s.candidate_generation, generation + 1);

  s.candidates = {plain("only")};
  s.selected_index = 0;
  s.expanded = true;
  (void)candidate_action(s, 4, 0);
  EXPECT_TRUE(s.candidates.empty());
  EXPECT_FALSE(s.candidate_focus);
  EXPECT_FALSE(s.expanded);

  s.candidates = {plain("mine")};
  s.candidates[0].kind = SessionRowKind::Phrase;
  (void)candidate_action(s, 4, 0);
  EXPECT_EQ(s.candidates.size(), 1u);  // only engine rows are unlearned
}

TEST_F(CandidateRowsTest, AListChangedInPlaceIsLaidOutAgain) {
  InputSession& s = rows_session(3);
  ASSERT_EQ(build_key_response(s).rows.size(), 3u);
  for (int i = 0; i < 10; ++i) s.candidates.push_back(plain("x"));  // the cache was not dropped
  const KeyOutcome outcome = build_key_response(s);
  EXPECT_EQ(outcome.rows.size(), 9u);
  // Three rows and ten more make 13, so nine are on the first page and four on the second. A stale
  // layout would still show three.
  EXPECT_EQ(outcome.page_count, 2u);
}

TEST_F(CandidateRowsTest, ChinesePagesHoldWhatTheShapedWidthsAllow) {
  InputSession& s = session(Language::Zh);
  s.composing = "zhonghua";
  // Fourteen characters, about 250 pixels each with the installed Chinese font: three fit the
  // window's 900, where nine single characters share one page.
  for (int i = 0; i < 9; ++i) s.candidates.push_back(plain("中华人民共和国中华人民共和国"));
  const KeyOutcome long_words = build_key_response(s);
  // The widths come from the installed font, so the checks are bounds and not exact counts. At
  // about 250 pixels, three rows take 750 of the 900 and a fourth would need 1000.
  EXPECT_LT(long_words.rows.size(), 9u);
  EXPECT_GT(long_words.rows.size(), 1u);
  EXPECT_GT(long_words.page_count, 1u);

  s.candidates.assign(9, plain("中"));
  // The count is nine as before, so the new rows do not show in the length of the list and the
  // test drops the cache itself.
  s.layout_cache.reset();
  const KeyOutcome short_words = build_key_response(s);
  EXPECT_EQ(short_words.rows.size(), 9u);
  EXPECT_EQ(short_words.page_count, 1u);
}

// Row numbers given to these calls count from the start of the shown page. On the second page 0 is
// row 9, J, and 2 is row 11, L.
TEST_F(CandidateRowsTest, SelectCloseAndVisibleTextActOnThePage) {
  InputSession& s = rows_session(12);
  s.candidates[10].kind = SessionRowKind::Phrase;
  ASSERT_TRUE(page_candidates(s, 1).has_value());  // page 2: rows 9 to 11
  EXPECT_EQ(visible_candidate_text(s, 0), "J");
  EXPECT_EQ(visible_candidate_text(s, 1), std::nullopt);  // not an engine row
  EXPECT_EQ(visible_candidate_text(s, 3), std::nullopt);  // past the page

  // Action 0 chooses a row. The page has three rows, so place 3 is empty: the key is eaten but
  // nothing is committed.
  const KeyOutcome missed = candidate_action(s, 0, 3);
  EXPECT_TRUE(missed.eaten);
  EXPECT_FALSE(missed.commit_text.has_value());

  const KeyOutcome chosen = candidate_action(s, 0, 2);
  EXPECT_EQ(chosen.commit_text, "L");
  EXPECT_EQ(s.recent_text, "L");

  s.composing = "ab";
  (void)candidate_action(s, 2, 0);
  EXPECT_TRUE(s.composing.empty());
  s.composing = "ab";
  (void)candidate_action(s, 77, 0);  // an unknown action closes
  EXPECT_TRUE(s.composing.empty());
}

// What the scripted completion and prediction calls answer, and the text completion was given.
std::vector<EngineCandidate> completions;
// These sit at namespace scope because the replacement calls below capture nothing. Their values
// last from one test to the next, so a test sets the ones it depends on.
std::vector<EngineCandidate> segmentations;
std::vector<EngineCandidate> predictions;
std::string completed_text;

std::vector<EngineCandidate> candidates_of(std::vector<std::string> texts) {
  std::vector<EngineCandidate> out;
  for (std::string& text : texts) {
    EngineCandidate candidate;
    candidate.text = std::move(text);
    candidate.n = 2;
    out.push_back(std::move(candidate));
  }
  return out;
}

// Adds a loaded engine to the session and replaces three of its calls with fixed answers; the
// other entries of the table stay the real ones.
class EngineRowsTest : public CandidateRowsTest {
 protected:
  InputSession& engine_session(Language language) {
    std::string error;
    // The engine is made once and reused when a test asks for another session.
    if (!engine_) engine_ = testdata::scripted_zh_engine(dir_, testdata::chinese_source(script_), log_, error);
    InputSession& s = session(language);
    s.language_rules = &language_rules_for(language);
    s.engine = engine_;
    // The table is copied afresh each time before entries are replaced. It is a member because the
    // session keeps a pointer to it for as long as it lives.
    ops_ = native_engine_ops();
    ops_.complete = [](const NativeEngine&, std::string_view text, const std::vector<std::string>&, std::uint64_t) {
      completed_text = std::string(text);
      return completions;
    };
    ops_.segment_context = [](const NativeEngine&, std::string_view, const std::vector<std::string>&,
                              std::uint64_t) { return segmentations; };
    ops_.predict = [](const NativeEngine&, const std::vector<std::string>&, std::uint64_t) { return predictions; };
    s.engine_ops = &ops_;
    return s;
  }
  NativeEngineOps ops_;
};

TEST_F(EngineRowsTest, CompletionsFallBackToSegmentationWhoseRowsAreMarked) {
  InputSession& s = engine_session(Language::Mvf);
  // Emoji suggestions are turned off so that the list holds nothing but the scripted rows.
  s.settings = std::make_shared<const Settings>([] {
    Settings settings;
    settings.emoji_suggest = false;
    return settings;
  }());
  completions = {};
  segmentations = candidates_of({"ab", "c"});
  s.composing = "abc";
  query_candidates(s, false);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"ab", "c"}));
  for (const SessionRow& row : s.candidates) EXPECT_TRUE(row.corrected);

  // The segmentation answers are still set, yet do not appear: they are used when completion gives
  // nothing. Rows of a true completion carry no mark.
  completions = candidates_of({"abc", "abd"});
  query_candidates(s, false);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"abc", "abd"}));
  EXPECT_FALSE(s.candidates[0].corrected);
  EXPECT_EQ(s.candidates[1].engine_index, 1u);

  completions = {};
  s.composing = "a";  // one character: no segmentation
  query_candidates(s, false);
  // Segmentation would still answer "ab" and "c" here, so the empty list shows that its rows were
  // not taken for a single character.
  EXPECT_TRUE(s.candidates.empty());
}

TEST_F(EngineRowsTest, CyrillicCompletionIsAskedInLowerCaseAndAnswersInTheTypedCase) {
  InputSession& s = engine_session(Language::MnCyrl);
  completions = candidates_of({"сайн"});
  s.composing = "Сай";
  query_candidates(s, false);
  // The engine gets "сай" for the typed "Сай", and its answer "сайн" regains the capital on the
  // way into the list.
  EXPECT_EQ(completed_text, "сай");
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"Сайн"}));
}

TEST_F(EngineRowsTest, AssociationKeepsSuffixContinuationsOneOfEachCase) {
  InputSession& s = engine_session(Language::Mvf);
  // A suffix is written as a narrow no-break space, U+202F, followed by the code points of one
  // form of the case.
  const auto suffix = [](std::uint32_t digit, std::size_t form) {
    std::string text = "\u202F";
    append_code_points(text, case_suffix_forms(digit)[form]);
    return text;
  };
  // The test needs two forms of one case, so form 1 has to exist before it is read.
  ASSERT_GE(case_suffix_forms(1).size(), 2u);
  const std::string first = suffix(1, 0);
  const std::string same_case = suffix(1, 1);
  const std::string other_case = suffix(2, 0);
  predictions = candidates_of({first, "plain", same_case, other_case, "\u202Fxyz"});
  s.committed_words = {"ᠮᠣᠷᠢ"};
  query_candidates(s, true);
  // "plain" lacks the leading U+202F and goes. The second form of the first case goes because that
  // case already has a row. "xyz" belongs to no known case but has the leading space, so it stays.
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{first, other_case, "\u202Fxyz"}));
}

TEST_F(CandidateRowsTest, RecentTextFollowsPushedCharactersAndHostDeletes) {
  InputSession& s = session();
  for (char32_t c : std::u32string_view(U"ab")) push_recent_char(s, c);
  // A line break ends what is known of the text before the caret. The word buffer becomes an empty
  // string, meaning a word may start here, and not the empty optional, which means unknown.
  push_recent_char(s, U'\n');
  EXPECT_EQ(s.recent_text, "");
  EXPECT_TRUE(s.recent_chars.empty());
  EXPECT_EQ(s.word_buffer, std::string());

  for (int i = 0; i < 256; ++i) push_recent_char(s, U'中');
  push_recent_char(s, U'x');
  // The 257th character pushes out the oldest, so x is kept at the end. The shorter list of recent
  // characters holds the last eight.
  EXPECT_EQ(count_chars(s.recent_text), 256u);
  EXPECT_EQ(s.recent_text.back(), 'x');
  EXPECT_EQ(s.recent_chars.size(), 8u);

  s.recent_text.clear();
  s.recent_chars.clear();
  push_recent_char(s, U'a');
  push_recent_char(s, U'\U0001F600');
  // The host counts UTF-16 units and the emoji takes two, so a count of 1 ends inside it. The
  // remaining text cannot be told with certainty and is dropped as a whole.
  forget_host_deleted(s, 1);  // half of the emoji: nothing is known any more
  EXPECT_EQ(s.recent_text, "");
  EXPECT_FALSE(s.word_buffer.has_value());

  push_recent_char(s, U'a');
  push_recent_char(s, U'\U0001F600');
  // Two units are exactly the emoji, so the a before it survives.
  forget_host_deleted(s, 2);
  EXPECT_EQ(s.recent_text, "a");
}

TEST_F(CandidateRowsTest, TheWordBufferKeepsItsFirstEightCharacters) {
  InputSession& s = session();
  // Starts the buffer as known and empty, so the letters that follow are collected from the first
  // one.
  s.word_buffer = std::string();
  for (char32_t c : std::u32string_view(U"abcdefghij")) push_recent_char(s, c);
  EXPECT_EQ(s.word_buffer, "abcdefgh");
  EXPECT_EQ(s.word_count, 10u);
  pop_word_char(s);
  // The count goes from 10 to 9 while the buffer still holds its eight. The next pop brings it to
  // 8, and the third takes it to 7 and removes h.
  EXPECT_EQ(s.word_buffer, "abcdefgh");  // the count was above 8
  pop_word_char(s);
  pop_word_char(s);
  EXPECT_EQ(s.word_buffer, "abcdefg");
  s.word_count = 0;
  // Deleting with a count of 0 reaches back before the known word, so the buffer becomes unknown
  // and not merely empty.
  pop_word_char(s);
  EXPECT_FALSE(s.word_buffer.has_value());
}

}  // namespace
}  // namespace tavn
