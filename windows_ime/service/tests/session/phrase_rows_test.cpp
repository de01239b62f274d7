// SPDX-License-Identifier: Apache-2.0
// Phrase rows and the Chinese date and time rows of a typed shortcut, in the order the list
// shows them.
#include <gtest/gtest.h>

#include "phrase/phrase_entry.h"
#include "session/session_steps.h"
#include "session_fixture.h"

namespace tavn {
namespace {

using testdata::SessionTest;

// Thursday 5 March 2026, 09:07.
LocalDateTime fixed_time() { return {2026, 3, 5, 9, 7, 4}; }

std::vector<std::string> texts(const std::vector<SessionRow>& rows) {
  std::vector<std::string> out;
  for (const SessionRow& row : rows) out.push_back(row.cand.text);
  return out;
}

class PhraseRowsTest : public SessionTest {
 protected:
  InputSession& session(Language language = Language::Zh) {
    session_ = make_session();
    session_->language = language;
    session_->asynchronous = false;
    session_->local_time = fixed_time;
    return *session_;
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
    session_.reset();
  }
  void TearDown() override {
    teardown();
    SessionTest::TearDown();
  }
  std::unique_ptr<InputSession> session_;
};

TEST_F(PhraseRowsTest, DateAndTimeRowsFollowThePhraseRowsOnTheSessionClock) {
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
    std::size_t group = 0;
    for (const SessionRow& row : s.candidates) {
      if (row.kind != SessionRowKind::QuickDateTime) continue;
      EXPECT_EQ(row.reading, c.typed);
      EXPECT_EQ(row.cand.score, 1'000'000.0 - double(group++));
      EXPECT_EQ(row.consumed, 0u);
    }
    EXPECT_EQ(group, c.rows.size() - (c.typed == "rq" || c.typed == "RQ" ? 1 : 0)) << c.typed;
    teardown();
  }
}

TEST_F(PhraseRowsTest, PhraseShortcutsAreTypedInEitherCaseButOnlyAsLettersAndDigits) {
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

TEST_F(PhraseRowsTest, AtMostThreePhraseRows) {
  InputSession& s = session(Language::Mvf);
  phrases({{"x", "1"}, {"x", "2"}, {"x", "3"}, {"x", "4"}});
  s.composing = "x";
  query_candidates(s, false);
  EXPECT_EQ(texts(s.candidates), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace tavn
