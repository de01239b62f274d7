// The rows a session's list is built from, and the actions and counters on a list of rows the
// test sets up: paging, the expanded grid, unlearning, the candidate revision and the recent text.
#include <gtest/gtest.h>

#include "phrase/phrase_entry.h"
#include "session/candidate_queries.h"
#include "session/candidate_rows.h"
#include "session/outcome_builder.h"
#include "session/recent_text.h"
#include "session_fixture.h"

namespace tavn {
namespace {

using testdata::SessionTest;

// Thursday 5 March 2026, 09:07.
LocalDateTime fixed_time() { return {2026, 3, 5, 9, 7, 4}; }

SessionRow plain(std::string text) {
  SessionRow row;
  row.cand.text = std::move(text);
  return row;
}

std::vector<std::string> texts(const std::vector<SessionRow>& rows) {
  std::vector<std::string> out;
  for (const SessionRow& row : rows) out.push_back(row.cand.text);
  return out;
}

class CandidateRowsTest : public SessionTest {
 protected:
  InputSession& session(Language language = Language::Zh) {
    session_ = make_session();
    session_->language = language;
    session_->asynchronous = false;
    session_->local_time = fixed_time;
    return *session_;
  }
  // A list of n one-character rows, as a query would leave it.
  InputSession& rows_session(std::size_t n, float width = 900.0F) {
    InputSession& s = session(Language::Mvf);
    s.composing = "a";
    s.max_candidate_width = width;
    for (std::size_t i = 0; i < n; ++i) s.candidates.push_back(plain(std::string(1, static_cast<char>('A' + i % 26))));
    return s;
  }
  void phrases(std::vector<std::pair<std::string, std::string>> shortcut_texts) {
    auto table = std::make_shared<SessionPhrases>();
    int n = 0;
    for (auto& [shortcut, text] : shortcut_texts) {
      PhraseEntry entry;
      entry.id = "p" + std::to_string(n);
      entry.sort_order = n++;
      entry.shortcut = shortcut;
      entry.text = text;
      (*table)[entry.id] = entry;
    }
    session_->phrases = table;
  }
  void teardown() {
    if (session_) teardown_input_session(*session_);
  }
  void TearDown() override {
    teardown();
    SessionTest::TearDown();
  }
  std::unique_ptr<InputSession> session_;
};

TEST_F(CandidateRowsTest, DateAndTimeRowsFollowThePhraseRowsOnTheSessionClock) {
  struct Case {
    std::string typed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"rq", {"日期", "2026年3月5日", "2026-03-05", "2026/03/05"}},
      {"sj", {"09:07", "9时7分"}},
      {"xq", {"星期四", "周四"}},
      {"RQ", {"日期"}},  // the phrase shortcut is lower-cased, the date keys are not
      {"rqx", {}},
  };
  for (const Case& c : cases) {
    InputSession& s = session();
    phrases({{"rq", "日期"}});
    s.composing = c.typed;
    query_candidates(s, false);
    EXPECT_EQ(texts(s.candidates), c.rows) << c.typed;
    for (std::size_t i = 1; i < s.candidates.size(); ++i) {
      EXPECT_EQ(s.candidates[i].kind, SessionRowKind::QuickDateTime);
      EXPECT_EQ(s.candidates[i].reading, c.typed);
      EXPECT_EQ(s.candidates[i].cand.score, 1'000'000.0 - double(i - 1));
      EXPECT_EQ(s.candidates[i].consumed, 0u);
    }
    teardown();
  }
}

TEST_F(CandidateRowsTest, WeekdayNamesStartOnMonday) {
  const std::pair<std::uint32_t, std::string> days[] = {{0, "星期日"}, {1, "星期一"}, {6, "星期六"}};
  for (const auto& [weekday, name] : days) {
    LocalDateTime now = fixed_time();
    now.weekday = weekday;
    EXPECT_EQ(quick_date_rows("xq", now).front().cand.text, name);
  }
}

TEST_F(CandidateRowsTest, PhraseShortcutsAreTypedInEitherCaseButOnlyAsLettersAndDigits) {
  const std::pair<std::string, std::size_t> cases[] = {{"AB", 2}, {"ab", 2}, {"a-b", 0}, {"", 0}};
  for (const auto& [typed, count] : cases) {
    InputSession& s = session(Language::Mvf);
    phrases({{"ab", "第一"}, {"ab", "第二"}, {"abc", "别的"}});
    s.composing = typed;
    query_candidates(s, false);
    EXPECT_EQ(s.candidates.size(), count) << typed;
    for (const SessionRow& row : s.candidates) {
      EXPECT_EQ(row.kind, SessionRowKind::Phrase);
      EXPECT_EQ(row.consumed, typed.size());
      EXPECT_TRUE(row.phrase_key.has_value());
    }
    teardown();
  }
}

TEST_F(CandidateRowsTest, AtMostThreePhraseRows) {
  InputSession& s = session(Language::Mvf);
  phrases({{"x", "1"}, {"x", "2"}, {"x", "3"}, {"x", "4"}});
  s.composing = "x";
  query_candidates(s, false);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"1", "2", "3"}));
}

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
  EXPECT_EQ(s.selected_index, 0u);

  s.selected_index = 2;
  refresh_calc_row(s);  // the same result: nothing moves
  EXPECT_EQ(s.selected_index, 2u);

  s.recent_text = "1+5";
  refresh_calc_row(s);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"6", "A", "B", "C"}));

  s.selected_index = 2;
  s.recent_text = "word";
  refresh_calc_row(s);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.selected_index, 1u);  // it was after the removed row
}

TEST_F(CandidateRowsTest, RowsAppendedAfterTheVisibleOnesKeepTheRevisionAChangedRowMovesIt) {
  InputSession& s = rows_session(3);
  const std::uint64_t first = current_candidate_revision(s);
  EXPECT_EQ(current_candidate_revision(s), first);
  s.candidates.push_back(plain("D"));
  s.layout_cache.reset();
  EXPECT_EQ(current_candidate_revision(s), first);
  s.candidates[1].cand.text = "Z";
  s.layout_cache.reset();
  EXPECT_EQ(current_candidate_revision(s), first + 1);
  s.selected_index = 2;
  EXPECT_EQ(current_candidate_revision(s), first + 2);
  s.candidates.pop_back();
  s.layout_cache.reset();
  EXPECT_EQ(current_candidate_revision(s), first + 3);  // fewer rows than before
}

TEST_F(CandidateRowsTest, PagingClampsToTheListAndSetsFocus) {
  InputSession& s = rows_session(27);  // three pages of nine
  ASSERT_EQ(build_key_response(s).page_count, 3u);
  s.selected_index = 3;
  ASSERT_TRUE(page_candidates(s, -1).has_value());
  EXPECT_EQ(s.selected_index, 3u);  // the first page already
  EXPECT_TRUE(s.candidate_focus);

  ASSERT_TRUE(page_candidates(s, 5).has_value());
  EXPECT_EQ(s.selected_index, 18u);
  const KeyOutcome shown = build_key_response(s);
  EXPECT_EQ(shown.page, 2u);
  EXPECT_EQ(shown.selected, 0u);
  EXPECT_EQ(shown.rows.size(), 9u);

  s.candidates.clear();
  EXPECT_FALSE(page_candidates(s, 1).has_value());
}

TEST_F(CandidateRowsTest, TheExpandedGridMovesSixLinesToTheNearestCell) {
  InputSession& s = rows_session(20, 80.0F);  // two 38-pixel cells a line, ten lines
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

TEST_F(CandidateRowsTest, RecentTextFollowsPushedCharactersAndHostDeletes) {
  InputSession& s = session();
  for (char32_t c : U"ab") push_recent_char(s, c);
  push_recent_char(s, U'\n');
  EXPECT_EQ(s.recent_text, "");
  EXPECT_TRUE(s.recent_chars.empty());
  EXPECT_EQ(s.word_buffer, std::string());

  for (int i = 0; i < 256; ++i) push_recent_char(s, U'中');
  push_recent_char(s, U'x');
  EXPECT_EQ(count_chars(s.recent_text), 256u);
  EXPECT_EQ(s.recent_text.back(), 'x');
  EXPECT_EQ(s.recent_chars.size(), 8u);

  s.recent_text.clear();
  s.recent_chars.clear();
  push_recent_char(s, U'a');
  push_recent_char(s, U'\U0001F600');
  forget_host_deleted(s, 1);  // half of the emoji: nothing is known any more
  EXPECT_EQ(s.recent_text, "");
  EXPECT_FALSE(s.word_buffer.has_value());

  push_recent_char(s, U'a');
  push_recent_char(s, U'\U0001F600');
  forget_host_deleted(s, 2);
  EXPECT_EQ(s.recent_text, "a");
}

TEST_F(CandidateRowsTest, TheWordBufferKeepsItsFirstEightCharacters) {
  InputSession& s = session();
  s.word_buffer = std::string();
  for (char32_t c : U"abcdefghij") push_recent_char(s, c);
  EXPECT_EQ(s.word_buffer, "abcdefgh");
  EXPECT_EQ(s.word_count, 10u);
  pop_word_char(s);
  EXPECT_EQ(s.word_buffer, "abcdefgh");  // the count was above 8
  pop_word_char(s);
  pop_word_char(s);
  EXPECT_EQ(s.word_buffer, "abcdefg");
  s.word_count = 0;
  pop_word_char(s);
  EXPECT_FALSE(s.word_buffer.has_value());
}

}  // namespace
}  // namespace tavn
