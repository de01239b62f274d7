// SPDX-License-Identifier: Apache-2.0
// Chosen rows committed: the calculator row, Chinese segments over the small zh engine through
// the real call surface (each segment's choice recorded on the composition's trace), and the
// whole commit's spacing, separator, case, encoding and learning records in each language.
#include "session_choice/segment_commit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "ime_core/menksoft/menksoft.h"
#include "rules_fixture.h"
#include "session/candidate_queries.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/final_commit_record.h"
#include "session/learning_action.h"
#include "session/outcome_builder.h"
#include "session_choice/candidate_actions.h"

namespace tavn {
namespace {

using testdata::rules_session;

// Builds a candidate row by hand, so that commit rules can be tested without an engine. With
// consumed left at 0, the commits below use up the whole composition; a positive value is a length
// in bytes.
SessionRow row_of(std::string text, SessionRowKind kind = SessionRowKind::Engine, std::uint64_t consumed = 0) {
  SessionRow row;
  row.kind = kind;
  row.cand.text = std::move(text);
  row.consumed = consumed;
  return row;
}

// Each test gets its own fixture object from GoogleTest, and with it its own engine_. A test goes
// from zh_session through type to row_named, and then commits the row at the index it got.
class SegmentCommitTest : public testdata::EngineOpsTest {
 protected:
  // A zh session over the small engine, its queries answered at once, in native composition.
  std::unique_ptr<InputSession> zh_session() {
    // The engine is loaded on first use and then shared, so the six sessions of the refusal test
    // don't load it six times.
    if (!engine_) engine_ = loaded_zh();
    auto session = std::make_unique<InputSession>();
    session->language = Language::Zh;
    session->language_rules = &language_rules_for(Language::Zh);
    session->engine = engine_;
    session->chinese_input = engine_->chinese_input;
    // Queries have to finish inside the call, because type builds the answer and the tests read
    // the candidates right afterwards, without waiting.
    session->asynchronous = false;
    return session;
  }
  // Types the keys and shows the first page, as a key's answer does.
  static void type(InputSession& session, std::string keys) {
    // The keys are appended, so a second call continues the composition. The query must come
    // before the response, which is built from its candidates. The response is called for what it
    // leaves in the session: the published range and page key that a later choice by index depends
    // on.
    session.composing += keys;
    query_candidates(session, false);
    (void)build_key_response(session);
  }
  // Returns the first row with exactly this text. The index holds only for the current list, so it
  // has to be looked up again after anything that runs a new query.
  static std::optional<std::uint64_t> row_named(const InputSession& session, std::string_view text) {
    for (std::uint64_t i = 0; i < session.candidates.size(); ++i) {
      if (session.candidates[i].cand.text == text) return i;
    }
    return std::nullopt;
  }
  std::shared_ptr<NativeEngine> engine_;
};

TEST_F(SegmentCommitTest, ASegmentWaitsForTheRestAndTheSentenceCommitsInOneAnswer) {
  auto session = zh_session();
  type(*session, "nihao");
  ASSERT_NE(session->composition_trace, nullptr);
  // Keeps its own reference to the trace, so that it can be compared after the first choice: a
  // partial choice must continue the same trace and not begin another.
  const CompositionTraceRef trace = session->composition_trace;
  const auto ni = row_named(*session, "你");
  ASSERT_TRUE(ni.has_value());
  // 你 covers "ni", 2 of the 5 bytes in "nihao". This is what makes the choice a segment; a row
  // covering all the keys would commit at once.
  ASSERT_EQ(session->candidates[*ni].consumed, 2u);

  const KeyOutcome first = select_candidate(*session, *ni);
  EXPECT_TRUE(first.eaten);
  // The key is eaten but nothing reaches the host yet. 你 waits in the segments, "hao" remains to
  // be converted, and the shown composition starts with the chosen character.
  EXPECT_EQ(first.commit_text, std::nullopt);
  EXPECT_EQ(session->candidate_error, std::nullopt);
  ASSERT_EQ(session->segments.size(), 1u);
  EXPECT_EQ(session->segments[0].consumed, "ni");
  EXPECT_EQ(session->segments[0].text, "你");
  EXPECT_NE(session->segments[0].choice_event, nullptr);  // the choice is on the trace
  EXPECT_EQ(session->composing, "hao");
  EXPECT_EQ(session->last_traced_text, "hao");
  ASSERT_TRUE(first.composing.has_value());
  EXPECT_TRUE(first.composing->starts_with("你")) << *first.composing;
  EXPECT_EQ(session->composition_trace, trace);

  (void)build_key_response(*session);
  EXPECT_EQ(session->candidate_error, std::nullopt);
  // Native actions and candidates run in parallel by index, so the new page for "hao" must have
  // one action for each row before the next choice by index.
  EXPECT_EQ(session->native_actions.size(), session->candidates.size());
  const auto hao = row_named(*session, "好");
  ASSERT_TRUE(hao.has_value());
  // This row covers the last of the keys, so the waiting 你 and this 好 leave in one commit, while
  // the context and the learned words keep them as two entries.
  const KeyOutcome second = select_candidate(*session, *hao);
  EXPECT_EQ(second.commit_text, "你好");
  EXPECT_FALSE(second.candidate_space);
  EXPECT_TRUE(session->segments.empty());
  EXPECT_TRUE(session->composing.empty());
  EXPECT_EQ(std::vector<std::string>(session->context_texts.begin(), session->context_texts.end()),
            (std::vector<std::string>{"你", "好"}));
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"你", "好"}));
  // The sentence's final commit waits for the answer's text, then for the host.
  ASSERT_NE(session->final_commit_record, nullptr) << testing::PrintToString(log_->lines(LogLevel::Warn));
  EXPECT_EQ(session->final_commit_record->committed, "你好");
  // The record alone teaches nothing. Only this step, which takes the finished outcome, puts one
  // entry into pending_learning.
  prepare_final_commit(*session, second);
  EXPECT_EQ(session->pending_learning.size(), 1u) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

TEST_F(SegmentCommitTest, TheFinalCommitKnowsTheSpaceTheAnswerPutsBeforeTheSentence) {
  auto session = zh_session();
  type(*session, "nihao");
  // The flag is set by hand after typing, as if the composition followed text that needs a space.
  // The commit uses it up, which the check further down confirms.
  session->space_pending = true;
  const auto whole = row_named(*session, "你好");
  ASSERT_TRUE(whole.has_value());
  const KeyOutcome outcome = select_candidate(*session, *whole);
  EXPECT_EQ(outcome.commit_text, " 你好");
  EXPECT_FALSE(session->space_pending);
  ASSERT_NE(session->final_commit_record, nullptr) << testing::PrintToString(log_->lines(LogLevel::Warn));
  // The record holds the sentence without its space, and value counts what stands before it: 1
  // here.
  EXPECT_EQ(session->final_commit_record->committed, "你好");
  EXPECT_EQ(session->final_commit_record->value, 1u);
  prepare_final_commit(*session, outcome);
  ASSERT_TRUE(session->learning_commit.has_value());
  EXPECT_EQ(session->learning_commit->value, 1u);
  // The length covers the whole answer: one space and two Chinese characters make 3. In UTF-8
  // bytes it would be 7.
  EXPECT_EQ(session->learning_commit->length, 3u);
}

TEST_F(SegmentCommitTest, ASegmentOutsideTheTraceIsRefusedAndTheCompositionStays) {
  // One way of committing the segment 你. arrange alters the session between typing and committing,
  // by_index tells whether the row counts as chosen from the shown list, and an empty error means
  // that the segment is accepted.
  struct Case {
    const char* name;
    std::function<void(InputSession&)> arrange;
    bool by_index;
    std::optional<std::string_view> error;
  };
  // Each refused case removes one thing that typing left behind: the published range, the page key
  // or the trace. The last case shows that outside native mode the segment is accepted, though no
  // choice is recorded.
  const Case cases[] = {
      {"published", {}, true, std::nullopt},
      {"not chosen from the list: the trace is dropped", {}, false, std::nullopt},
      {"no publication", [](InputSession& s) { s.published_actions_range.reset(); }, true, kSegmentUnpublished},
      {"no page key", [](InputSession& s) { s.native_action_key.reset(); }, true, kSegmentUnpublished},
      {"no trace with a native page shown", [](InputSession& s) { s.composition_trace.reset(); }, true,
       kSegmentWithoutNativeTrace},
      {"outside native mode", [](InputSession& s) { s.native_mode = false; }, true, std::nullopt},
  };
  for (const Case& c : cases) {
    auto session = zh_session();
    type(*session, "nihao");
    const auto ni = row_named(*session, "你");
    ASSERT_TRUE(ni.has_value()) << c.name;
    // An empty std::function throws when it is called, so cases without a change skip the call.
    if (c.arrange) c.arrange(*session);
    const KeyOutcome outcome = commit_candidate(*session, session->candidates[*ni], c.by_index, *ni);
    EXPECT_TRUE(outcome.eaten) << c.name;
    EXPECT_EQ(outcome.commit_text, std::nullopt) << c.name;
    EXPECT_EQ(session->candidate_error, c.error) << c.name;
    // A refusal must be complete: the keys are still all there and no segment was added, so the
    // user can go on from the same composition. The checks after this block hold for accepted
    // segments only.
    if (c.error) {
      EXPECT_EQ(session->composing, "nihao") << c.name;
      EXPECT_TRUE(session->segments.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(session->segments.size(), 1u) << c.name;
    EXPECT_EQ(session->composing, "hao") << c.name;
    // A choice event needs both a choice from the list and native mode. The two accepted cases
    // without an event still differ: a row not chosen from the list abandons the trace, while
    // leaving native mode does not.
    const bool traced = c.by_index && session->native_mode;
    EXPECT_EQ(session->segments[0].choice_event != nullptr, traced) << c.name;
    EXPECT_EQ(session->trace_abandoned, !c.by_index) << c.name;
  }
}

TEST(SegmentCommit, AConsumedLengthInsideACharacterIsRefused) {
  auto session = rules_session(Language::Zh);
  // The four bytes are l, two for ü, and e. A length of 2 would cut ü in half and leave invalid
  // UTF-8 in the composition; a length of 3 ends after ü and leaves "e".
  session->composing = "lüe";  // ü is two bytes, from byte 1
  const KeyOutcome outcome = commit_candidate(*session, row_of("略", SessionRowKind::Engine, 2), false, 0);
  EXPECT_TRUE(outcome.eaten);
  EXPECT_EQ(outcome.commit_text, std::nullopt);
  EXPECT_EQ(session->candidate_error, kSegmentRangeInvalid);
  EXPECT_EQ(session->composing, "lüe");
  EXPECT_TRUE(session->segments.empty());

  // The refused commit left the composition whole, so the same session can take the second one.
  // The old error is cleared first, so that the next check speaks only for the new commit.
  session->candidate_error.reset();
  (void)commit_candidate(*session, row_of("绿", SessionRowKind::Engine, 3), false, 0);
  EXPECT_EQ(session->candidate_error, std::nullopt);
  EXPECT_EQ(session->composing, "e");
}

TEST(SegmentCommit, ACalculationReplacesItsExpressionUnlessItEndsInEquals) {
  // delete_before counts characters: "１２×３" gives 4, although it takes 11 bytes in UTF-8. After a
  // final equals sign, ASCII or full-width, nothing is deleted, so "12*3=" grows into "12*3=36",
  // while plain "12*3" is replaced by "36".
  const struct {
    const char* expression;
    std::uint32_t delete_before;
  } cases[] = {{"12*3", 4}, {"12*3=", 0}, {"12*3＝", 0}, {"１２×３", 4}};
  for (const auto& c : cases) {
    auto session = rules_session(Language::MnCyrl);
    // The session starts with keys, a learned word and focus, so that the checks below can see
    // each of them cleared.
    session->composing = "ab";
    session->committed_words = {"old"};
    session->candidate_focus = true;
    SessionRow row = row_of("36", SessionRowKind::InlineCalc);
    row.expression = c.expression;
    const KeyOutcome outcome = commit_candidate(*session, row, true, 0);
    EXPECT_TRUE(outcome.eaten) << c.expression;
    EXPECT_EQ(outcome.commit_text, "36") << c.expression;
    EXPECT_EQ(outcome.delete_before, c.delete_before) << c.expression;
    EXPECT_EQ(outcome.caret_back, 0u) << c.expression;
    EXPECT_EQ(outcome.composing, std::nullopt) << c.expression;
    EXPECT_TRUE(session->composing.empty()) << c.expression;
    EXPECT_TRUE(session->committed_words.empty()) << c.expression;
    EXPECT_FALSE(session->candidate_focus) << c.expression;
  }
}

TEST(SegmentCommit, CyrillicCommitsEndInTheSeparatorAndTakeTheTypedCase) {
  // The typed case carries over to the Cyrillic row: a capital first letter capitalises the word,
  // and two capitals make it all capitals. A single capital "М" counts as a first letter, not as
  // all capitals. Latin and Chinese rows keep their own case and get no separator.
  const struct {
    Language language;
    const char* typed;
    const char* row;
    const char* committed;
    bool candidate_space;
  } cases[] = {
      {Language::MnCyrl, "мо", "монгол", "монгол ", true},
      {Language::MnCyrl, "Мо", "монгол", "Монгол ", true},
      {Language::MnCyrl, "МО", "монгол", "МОНГОЛ ", true},
      {Language::MnCyrl, "М", "монгол", "Монгол ", true},
      {Language::MnCyrl, "", "монгол", "монгол ", true},
      {Language::Latin, "Mo", "mongol", "mongol", false},
      {Language::Zh, "NI", "你", "你", false},
  };
  for (const auto& c : cases) {
    auto session = rules_session(c.language);
    session->composing = c.typed;
    const KeyOutcome outcome = commit_candidate(*session, row_of(c.row), true, 0);
    EXPECT_EQ(outcome.commit_text, c.committed) << c.typed;
    // The flag must agree with the text: it is true exactly in the rows whose commit ends in a
    // space, so that a following punctuation mark can take that space back.
    EXPECT_EQ(outcome.candidate_space, c.candidate_space) << c.typed;
    // The list is present but empty, which differs from a missing one. ASSERT guards the
    // dereference in the next line.
    ASSERT_TRUE(outcome.candidates.has_value()) << c.typed;
    EXPECT_TRUE(outcome.candidates->empty()) << c.typed;
    EXPECT_TRUE(session->composing.empty()) << c.typed;
  }
}

TEST(SegmentCommit, ASuffixAfterASuffixJoinerDoesNotDoubleIt) {
  // The row brings its own joiner, U+202F, as its first character.
  const std::string suffix = "\u202F\u1824\u1828";  // ᠤᠨ after the joiner
  const struct {
    std::u32string before;
    MongolianEncodingMode mode;
    std::string committed;
  } cases[] = {
      {U"\u182E\u202F", MongolianEncodingMode::Unicode, "\u1824\u1828"},
      {U"\u182E\uE263", MongolianEncodingMode::Unicode, "\u1824\u1828"},
      {U"\u182E", MongolianEncodingMode::Unicode, suffix},
      {U"", MongolianEncodingMode::Unicode, suffix},
  };
  for (const auto& c : cases) {
    auto session = rules_session(Language::Mvf, [&](Settings& s) { s.mongolian_encoding_mode = c.mode; });
    testdata::set_recent(*session, c.before);
    // Keys are set so that the space put before a commit without a composition, tested further
    // down, plays no part here.
    session->composing = "un";
    const KeyOutcome outcome = commit_candidate(*session, row_of(suffix), true, 0);
    EXPECT_EQ(outcome.commit_text, c.committed) << c.before.size();
  }
}

TEST(SegmentCommit, TraditionalScriptCommitsAreSpacedEncodedAndFollowedByAssociations) {
  const std::string mongol = "\u182E\u1823\u1829\u182D\u1823\u182F";
  {
    // Nothing composed after a Mongolian letter: the commit starts with a space.
    auto session = rules_session(Language::Mvf);
    testdata::set_recent(*session, U"\u182E");
    EXPECT_EQ(commit_candidate(*session, row_of(mongol), true, 0).commit_text, " " + mongol);
    // A commit with Mongolian letters asks for associations next; the last block shows the rows
    // that don't.
    EXPECT_TRUE(session->association);
  }
  {
    auto session = rules_session(Language::Mvf);
    session->composing = "mongol";
    // With keys composed, the pending flag asks for the space. It is used up by the commit, so the
    // next word does not get a second one.
    session->space_pending = true;
    EXPECT_EQ(commit_candidate(*session, row_of(mongol), true, 0).commit_text, " " + mongol);
    EXPECT_FALSE(session->space_pending);
  }
  {
    auto session = rules_session(Language::Mvf, [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft; });
    session->composing = "mongol";
    const auto outcome = commit_candidate(*session, row_of(mongol), true, 0);
    EXPECT_EQ(outcome.commit_text, unicode_to_menksoft_text(mongol));
    // Makes sure that the conversion changed something; with a converter that returned its input,
    // the check above would pass without proving anything.
    EXPECT_NE(outcome.commit_text, mongol);
    EXPECT_EQ(session->context_texts.back(), mongol);  // the context stays Unicode
  }
  {
    // A row of no Mongolian letter, or an emoji row, is followed by an ordinary query.
    auto session = rules_session(Language::Mvf);
    // Both commits run on one session, and the second has nothing composed. Its text is Mongolian,
    // so only the row kind can be what keeps associations off.
    session->composing = "x";
    (void)commit_candidate(*session, row_of("123"), true, 0);
    EXPECT_FALSE(session->association);
    (void)commit_candidate(*session, row_of(mongol, SessionRowKind::Emoji), true, 0);
    EXPECT_FALSE(session->association);
  }
}

TEST(SegmentCommit, EmojiSymbolsAndToolRowsAreNotLearned) {
  // The first three rows have the ordinary engine kind, so their text alone keeps them out of
  // learning, joiners and variation selectors included. The last three hold ordinary characters
  // and are kept out by their kind.
  const struct {
    const char* name;
    SessionRow row;
  } unlearned[] = {
      {"emoji", row_of("😀")},
      {"emoji sequence", row_of("👍\u200D\uFE0F")},
      {"arrow", row_of("→")},
      {"date row", row_of("2026年", SessionRowKind::QuickDateTime)},
      {"emoji row", row_of("笑", SessionRowKind::Emoji)},
      {"English word", row_of("hello", SessionRowKind::EnglishWord)},
  };
  for (const auto& c : unlearned) {
    auto session = rules_session(Language::MnCyrl);
    session->composing = "ab";
    session->committed_words = {"өмнөх"};
    session->context_texts = {"өмнөх"};
    EXPECT_TRUE(commit_candidate(*session, c.row, true, 0).commit_text.has_value()) << c.name;
    // Such a row also breaks the run of learned words: the earlier word is dropped, so that it is
    // not joined to whatever is committed next.
    EXPECT_TRUE(session->committed_words.empty()) << c.name;
    EXPECT_EQ(session->context_texts.size(), 1u) << c.name;
  }
  auto session = rules_session(Language::MnCyrl);
  session->composing = "ab";
  (void)commit_candidate(*session, row_of("сайн😀"), true, 0);
  // One emoji does not make the whole text a symbol; a word that contains one is still learned in
  // full.
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"сайн😀"}));
  // An empty text has no character that fails the test, so false has to be the deliberate answer
  // here.
  EXPECT_FALSE(is_emoji_or_symbol_text(""));
}

TEST(SegmentCommit, APhraseRowIsMarkedUsedAndNotLearned) {
  auto session = rules_session(Language::Zh);
  session->composing = "dz";
  SessionRow row = row_of("北京市", SessionRowKind::Phrase);
  // The key, not the phrase's text, is what used_phrases records. The word committed before is
  // dropped, as with the other rows that are not learned.
  row.phrase_key = "dz";
  session->committed_words = {"你"};
  EXPECT_EQ(commit_candidate(*session, row, true, 0).commit_text, "北京市");
  EXPECT_EQ(session->used_phrases, (std::vector<std::string>{"dz"}));
  EXPECT_TRUE(session->committed_words.empty());
}

TEST(SegmentCommit, ChineseWordsReachTheContextButAreKeptOnlyWhileLearningIsAllowed) {
  // The first case allows learning; each of the others blocks it in one way, through the settings
  // or through the session. Empty functions mean no change.
  const struct {
    const char* name;
    std::function<void(Settings&)> settings;
    std::function<void(SessionComposition&)> session;
  } cases[] = {
      {"learning", {}, {}},
      {"incognito", [](Settings& s) { s.incognito = true; }, {}},
      {"learning off", [](Settings& s) { s.learning_enabled = false; }, {}},
      {"host forbids it", {}, [](SessionComposition& s) { s.no_learning_copy = true; }},
      {"trace abandoned", {}, [](SessionComposition& s) { s.trace_abandoned = true; }},
  };
  for (const auto& c : cases) {
    auto session = rules_session(Language::Zh, c.settings);
    if (c.session) c.session(*session);
    session->committed_words = {"旧"};
    session->composing = "nihao";
    SessionRow segment = row_of("你");
    // The chosen segment keeps its row as well as its text, so its word can still be recorded when
    // the rest of the sentence is committed.
    SessionSegment pushed;
    pushed.text = "你";
    pushed.row = segment;
    session->segments.push_back(pushed);
    SessionRow row = row_of("好");
    row.words = {"好"};
    EXPECT_EQ(commit_candidate(*session, row, false, 0).commit_text, "你好") << c.name;
    // The context gets both words in every case, even where learning is forbidden: it is kept
    // apart from the learned words.
    EXPECT_EQ(std::vector<std::string>(session->context_texts.begin(), session->context_texts.end()),
              (std::vector<std::string>{"你", "好"}))
        << c.name;
    // Comparing a std::function with nullptr asks whether it is empty, so only the case without
    // any change learns. In the others the expected list is empty, and not just free of the new
    // words: the earlier 旧 has to go too.
    const bool learns = c.settings == nullptr && c.session == nullptr;
    const std::vector<std::string> kept = learns ? std::vector<std::string>{"旧", "你", "好"} : std::vector<std::string>{};
    EXPECT_EQ(session->committed_words, kept) << c.name;
    EXPECT_TRUE(session->segments.empty()) << c.name;
  }
}

TEST(SegmentCommit, AnAssociationCommitOfALatinWordStartsTheContextAfresh) {
  auto session = rules_session(Language::Zh);
  // Nothing is composed, so the row is committed as an association. Two context entries show that
  // the Latin word replaces the whole context and is not added to it.
  session->context_texts = {"你好", "世界"};
  session->committed_words = {"你好"};
  (void)commit_candidate(*session, row_of("hello"), true, 0);
  EXPECT_EQ(std::vector<std::string>(session->context_texts.begin(), session->context_texts.end()),
            (std::vector<std::string>{"hello"}));
  EXPECT_TRUE(session->committed_words.empty());

  (void)commit_candidate(*session, row_of(" 中国 "), true, 0);
  // The spaces around the row are trimmed before it is recorded, in the context and in the learned
  // words alike.
  EXPECT_EQ(session->context_texts.back(), "中国");
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"中国"}));
}

TEST(SegmentCommit, BracketsCommitTheFirstOrLastCharacterOfTheHighlightedRow) {
  // Index 1 is 中国, which gives 中 or 国 depending on the side. Index 5 lies beyond the three rows
  // and index 2 is the empty row; both commit nothing. The key is eaten in each case, so the
  // bracket itself is never typed.
  const struct {
    bool first;
    std::uint64_t selected;
    std::optional<std::string> committed;
  } cases[] = {{true, 1, "中"}, {false, 1, "国"}, {true, 5, std::nullopt}, {true, 2, std::nullopt}};
  for (const auto& c : cases) {
    auto session = rules_session(Language::Zh);
    session->composing = "zhongguo";
    session->candidates = {row_of("钟"), row_of("中国"), row_of("")};
    session->selected_index = c.selected;
    const KeyOutcome outcome = pick_row_character(*session, c.first);
    EXPECT_TRUE(outcome.eaten);
    EXPECT_EQ(outcome.commit_text, c.committed) << c.selected;
    // Only the picked character enters the context, not the whole row. Without a commit the
    // context is still empty, and back() on an empty deque is undefined.
    if (c.committed) {
      EXPECT_EQ(session->context_texts.back(), *c.committed);
    }
  }
}

}  // namespace
}  // namespace tavn
