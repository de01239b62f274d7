// SPDX-License-Identifier: Apache-2.0
// Commits of sessions over the small zh, mvf and mn_cyrl engines, through the real call surface and
// writer threads: the text each commit answers, the context texts and committed words it leaves,
// the adoptions and final-commit choice edits it prepares, and that none of that learning reaches
// the engine before the host confirms the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/choice_event/choice_trace.h"
#include "ime_core/menksoft/menksoft.h"
#include "ime_core/zh_prediction/host_text.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/final_commit_record.h"
#include "session/learning_action.h"
#include "session/session_reset.h"

namespace tavn {
namespace {

using namespace std::string_literals;
using testdata::AssetLanguage;

// The six keys mqNgql commit as these six code points, each three bytes long in UTF-8.
const std::string kMongol = "\xE1\xA0\xAE\xE1\xA0\xA3\xE1\xA0\xA9\xE1\xA0\xAD\xE1\xA0\xA3\xE1\xA0\xAF";  // ᠮᠣᠩᠭᠣᠯ
const std::string kMongolCyrillic = "монгол";

bool contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// What keeps a session from learning, from its settings or its own state.
struct NoLearning {
  const char* name;
  // A case fills in one of the two functions and leaves the other empty. Calling an empty
  // std::function throws, so users test it first.
  std::function<void(Settings&)> settings;
  std::function<void(SessionComposition&)> session;
};

// Returned by value, so a test can add cases of its own to the shared ones.
std::vector<NoLearning> no_learning_cases() {
  return {
      {"incognito", [](Settings& s) { s.incognito = true; }, {}},
      {"learning off", [](Settings& s) { s.learning_enabled = false; }, {}},
      {"native mode off", {}, [](SessionComposition& s) { s.native_mode = false; }},
      {"host forbids it", {}, [](SessionComposition& s) { s.no_learning_copy = true; }},
      {"password field", {}, [](SessionComposition& s) { s.password_copy = true; }},
  };
}

// Stands in for the host. A test commits through a session, looks at what is waiting, and then
// either calls confirm to run the learning or resets the session to drop it. The sessions of one
// language share an engine, so what one of them learns can be read back through that engine.
class CommitLearningTest : public testdata::EngineOpsTest {
 protected:
  // Each language's engine is loaded once per test.
  std::shared_ptr<NativeEngine> engine_of(Language language) {
    // A reference into the map: the first lookup adds an empty entry, and the assignments below
    // fill it for later calls.
    std::shared_ptr<NativeEngine>& engine = engines_[language];
    if (engine) return engine;
    switch (language) {
      case Language::Zh: engine = loaded_zh(); break;
      // The language's files have to be in place before the engine is loaded from them.
      case Language::Mvf: install_folder(AssetLanguage::mvf); engine = loaded(Language::Mvf); break;
      default: install_folder(AssetLanguage::mn_cyrl); engine = loaded(Language::MnCyrl); break;
    }
    return engine;
  }
  // A session of the language bound to its loaded engine, its settings changed as asked.
  std::unique_ptr<InputSession> session_of(Language language, const std::function<void(Settings&)>& change = {}) {
    auto session = std::make_unique<InputSession>();
    session->language = language;
    session->language_rules = &language_rules_for(language);
    Settings settings;
    // The change is applied before the settings become const and shared.
    if (change) change(settings);
    session->settings = std::make_shared<const Settings>(settings);
    session->engine = engine_of(language);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. The session may therefore go on with a null engine, hence the test on the next
    // line.
    EXPECT_NE(session->engine, nullptr);
    if (session->engine) session->chinese_input = session->engine->chinese_input;
    return session;
  }
  // The trace a zh composition of the keys keeps.
  CompositionTraceRef trace_of(std::string keys) {
    auto trace = engine_begin_composition_trace(*engine_of(Language::Zh), {1, 1},
                                                ChineseKeysRequest{std::move(keys), {}, 0, 0}, {}, 8);
    EXPECT_TRUE(trace.has_value()) << trace.error();
    // A failed start has been reported above and gives a null trace to the caller.
    return trace ? *trace : nullptr;
  }
  // Plays the host's confirmation by taking the pending actions out of the session and running
  // them in order, so the session's list is empty afterwards.
  void confirm(SessionComposition& session) {
    for (auto& action : take_pending_learning(session)) run_learning_action(std::move(action));
  }
  std::vector<std::string> learned_after_flush(const NativeEngine& engine, std::string_view language) {
    // Learning goes through the writer thread. Flushing first makes the stored words complete, so
    // a word missing from the answer was really not learned and is not merely still on its way.
    EXPECT_TRUE(flush_user_model(*engine.writer.shared).has_value());
    return learned_words(language);
  }
  // Whether the trace still takes a choice edit of the text, i.e. no choice was accepted on it.
  static bool trace_open(CompositionTrace& trace, std::string_view text,
                         const FinalCommitTarget& target, std::uint32_t kind) {
    // The edit covers the whole text, counted in UTF-16 units. It is prepared and then let go
    // without being run, so asking does not itself use up the trace. A refusal for another reason
    // also gives false, so a test is stronger when it also sees true before the confirmation.
    const auto length = utf16_length_of_utf8(text);
    return prepare_learning_args(trace, {kind, &target, text, text, 0, length}).has_value();
  }
  // The same for the typed keys as the committed text.
  static bool trace_open(CompositionTrace& trace, std::string_view keys) {
    // The keys serve both as the committed text and as the typed target.
    return trace_open(trace, keys, TypedCommitText{std::string(keys)}, kTypedTextCommitKind);
  }

  // Loaded engines by language, filled by engine_of on first use.
  std::map<Language, std::shared_ptr<NativeEngine>> engines_;
};

// The same keys are committed in both encodings. The answer to the host changes with the mode,
// while the remembered context must stay in Unicode.
TEST_F(CommitLearningTest, AMenksoftCommitAnswersGlyphCodesAndKeepsUnicodeContext) {
  const struct {
    MongolianEncodingMode mode;
    std::string output;
  } modes[] = {{MongolianEncodingMode::Unicode, kMongol},
               {MongolianEncodingMode::Menksoft, unicode_to_menksoft_text(kMongol)}};
  for (const auto& m : modes) {
    auto session = session_of(Language::Mvf, [&](Settings& s) { s.mongolian_encoding_mode = m.mode; });
    session->composing = "mqNgql";
    session->committed_words = {"old"};
    EXPECT_EQ(commit_composition(*session), m.output);
    EXPECT_EQ(session->context_texts, (std::deque<std::string>{kMongol}));
    EXPECT_TRUE(session->composing.empty());
    // An Mvf commit clears the words recorded before it and leaves its text in context_texts
    // alone.
    EXPECT_TRUE(session->committed_words.empty());
    EXPECT_TRUE(session->pending_learning.empty());  // mvf offers nothing for adoption
  }
  // If both encodings gave the same text, the Menksoft pass would prove nothing.
  EXPECT_NE(unicode_to_menksoft_text(kMongol), kMongol);
}

// The second argument asks for the context to be dropped with the commit. The committed text
// itself is not kept as context either, so what follows starts from nothing.
TEST_F(CommitLearningTest, AnMvfCommitThatResetsTheContextStartsItAfresh) {
  auto session = session_of(Language::Mvf);
  session->context_texts = {"a", "b"};
  session->further_counter = 3;
  session->composing = "mqNgql ";
  EXPECT_EQ(commit_composition(*session, true), kMongol + " ");  // the text itself is not trimmed
  EXPECT_TRUE(session->context_texts.empty());
  EXPECT_EQ(session->further_counter, 0u);

  // Non-breaking spaces stay with the text that gives the context; breaking ones go.
  session->composing = "mqNgql\u202F ";
  commit_composition(*session);
  // The commit ended in U+202F and an ordinary space. The context loses the space and keeps
  // U+202F, which in Mongolian ties a suffix to its word.
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{kMongol + "\u202F"}));
}

TEST_F(CommitLearningTest, ThreeChineseSegmentsAndTheRemainingKeysCommitInOrder) {
  auto session = session_of(Language::Zh);
  session->segments = {{0, "中国", true, {"中国"}}, {0, "人", true, {"人"}}, {0, "学生", false, {"学生"}}};
  session->composing = "hao";
  session->context_texts = {"上一句"};
  session->committed_words = {"上一句"};
  session->further_counter = 2;
  session->selection_key_mode = true;
  // Kept to show below that the commit ends this composition and starts a new identity, one
  // higher.
  const std::uint64_t identity = session->composition_identity;

  // The segments come first in their own order and the keys not yet converted go last, unchanged.
  EXPECT_EQ(commit_composition(*session), "中国人学生hao");
  EXPECT_TRUE(session->segments.empty());
  EXPECT_TRUE(session->composing.empty());
  EXPECT_EQ(session->composition_identity, identity + 1);
  EXPECT_FALSE(session->selection_key_mode);
  // A zh commit is the whole context of what follows.
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"中国人学生hao"}));
  EXPECT_TRUE(session->committed_words.empty());
  EXPECT_EQ(session->further_counter, 0u);
  // Without a trace no final commit is recorded.
  EXPECT_EQ(session->final_commit_record, nullptr);

  // Segments alone commit too; with nothing composed there is nothing to answer.
  session->segments = {{0, "中国", true, {}}};
  // The keys were cleared by the commit before, so the one segment is the whole answer.
  EXPECT_EQ(commit_composition(*session), "中国");
  session->space_pending = true;
  // An empty commit must not use up the pending space, or the next real commit would run into the
  // text before it.
  EXPECT_EQ(commit_composition(*session), "");
  EXPECT_TRUE(session->space_pending);  // kept for the next real commit
}

TEST_F(CommitLearningTest, APendingSpaceGoesBeforeTheCommitOnce) {
  for (const Language language : {Language::Mvf, Language::MnCyrl, Language::Zh}) {
    // Menksoft output is switched on for all three languages, although the expected text is
    // converted for Mvf alone. The setting must leave the other two as they are.
    auto session = session_of(language, [](Settings& s) { s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft; });
    session->composing = language == Language::Mvf ? "mqNgql" : language == Language::Zh ? "hao" : kMongolCyrillic;
    const std::string shown = session->language_rules->display_keys(session->composing);
    // The expected space is added outside the conversion, so it stays an ordinary space in front
    // of the glyph codes.
    const std::string output = language == Language::Mvf ? unicode_to_menksoft_text(shown) : shown;
    session->space_pending = true;
    session->fvs_pending = true;
    EXPECT_EQ(commit_composition(*session), " " + output) << language_code(language);
    EXPECT_FALSE(session->space_pending);
    EXPECT_FALSE(session->fvs_pending);
    session->composing = "hao";
    // The flag was cleared by the first commit, so the second one starts directly with its text.
    EXPECT_FALSE(commit_composition(*session).starts_with(" ")) << language_code(language);
  }
}

// Two limits are reached by one run of 49 commits. The words keep 48, so w1 is gone and w2 leads.
// The context texts keep eight, so w42 to w49 remain.
TEST_F(CommitLearningTest, TheFortyNinthWordDropsTheOldestAndTheNinthContextText) {
  auto session = session_of(Language::MnCyrl);
  for (int i = 1; i <= 49; ++i) {
    // The trailing space is part of the commit but is trimmed from the remembered word, which is
    // why the checks below look for "w2" and not "w2 ".
    session->composing = "w" + std::to_string(i) + " ";
    commit_composition(*session);
  }
  ASSERT_EQ(session->committed_words.size(), kCommittedWordsLimit);
  EXPECT_EQ(session->committed_words.front(), "w2");
  EXPECT_EQ(session->committed_words.back(), "w49");
  EXPECT_EQ(session->context_texts.size(), kContextTextsLimit);
  EXPECT_EQ(session->context_texts.front(), "w42");
  EXPECT_EQ(session->context_texts.back(), "w49");
  EXPECT_EQ(session->pending_learning.size(), 49u);  // one adoption per commit, all waiting
}

// The three ways an adoption can end: it is run on confirmation, dropped by a reset, or run at
// once when the session does not wait for confirmations.
TEST_F(CommitLearningTest, AnAdoptionReachesTheEngineOnlyWhenTheHostConfirms) {
  auto session = session_of(Language::MnCyrl);
  const NativeEngine& engine = *session->engine;
  session->composing = kMongolCyrillic;
  EXPECT_EQ(commit_composition(*session), kMongolCyrillic);
  ASSERT_EQ(session->pending_learning.size(), 1u);
  // The writer is flushed before the look, so the word is absent because the adoption is still
  // held by the session and not because the thread is slow.
  EXPECT_FALSE(contains(learned_after_flush(engine, "mn_cyrl"), kMongolCyrillic));
  confirm(*session);
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_TRUE(contains(learned_after_flush(engine, "mn_cyrl"), kMongolCyrillic));

  // A reset drops what was never confirmed; the engine never hears of it.
  session->composing = "хэл";
  commit_composition(*session);
  ASSERT_EQ(session->pending_learning.size(), 1u);
  // The reset clears the pending list, so a later confirmation finds nothing of this commit to
  // run.
  reset_composition(*session);
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_FALSE(contains(learned_after_flush(engine, "mn_cyrl"), "хэл"));

  // Commits that do not wait for the host learn at once.
  session->confirmed_commits = false;
  // With waiting turned off, the commit itself runs the adoption and the pending list is empty
  // straight afterwards.
  session->composing = "ном";
  commit_composition(*session);
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_TRUE(contains(learned_after_flush(engine, "mn_cyrl"), "ном"));
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty()) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

TEST_F(CommitLearningTest, NothingIsAdoptedWhileLearningIsNotAllowed) {
  for (const NoLearning& c : no_learning_cases()) {
    auto session = session_of(Language::MnCyrl, c.settings);
    if (c.session) c.session(*session);
    session->confirmed_commits = false;  // anything prepared would be learned at once
    // A word from an earlier commit is put in to show that the list is emptied, and that the new
    // word is not added to it either.
    session->committed_words = {"хэл"};
    session->composing = kMongolCyrillic;
    EXPECT_EQ(commit_composition(*session), kMongolCyrillic) << c.name;
    EXPECT_TRUE(session->committed_words.empty()) << c.name;
    // The text stays as context for this session although it is not learned. The learning switches
    // do not stop the commit or its use as context.
    EXPECT_EQ(session->context_texts, (std::deque<std::string>{kMongolCyrillic})) << c.name;
    EXPECT_FALSE(contains(learned_after_flush(*session->engine, "mn_cyrl"), kMongolCyrillic)) << c.name;
  }
}

TEST_F(CommitLearningTest, EmptyCommittedTextsRecordNothing) {
  auto session = session_of(Language::MnCyrl);
  session->committed_words = {"хэл"};
  // Empty texts are passed over one by one. A list of nothing else changes no field, while the
  // list further down still records the one real word between two empty ones.
  record_committed_words(*session, {"", ""});
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"хэл"}));
  EXPECT_TRUE(session->context_texts.empty());
  EXPECT_TRUE(session->pending_learning.empty());
  record_committed_words(*session, {"", "ном", ""});
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"хэл", "ном"}));
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"ном"}));
  // White space alone is no commit to remember.
  session->composing = "  ";
  // The spaces reach the host unchanged, but trimming leaves nothing to remember, so the context
  // keeps the single entry from before.
  EXPECT_EQ(commit_composition(*session), "  ");
  EXPECT_EQ(session->context_texts.size(), 1u);
}

TEST_F(CommitLearningTest, AFailedAdoptionIsLoggedAndTheTextStillCounts) {
  auto session = session_of(Language::MnCyrl);
  // The s suffix keeps the whole text. Without it the string would end at the NUL and the word
  // would look valid.
  record_committed_words(*session, {"но\0м"s});
  EXPECT_EQ(log_->lines(LogLevel::Warn), (std::vector<std::string>{"词频采纳准备失败：模型参数包含 NUL"}));
  EXPECT_TRUE(session->pending_learning.empty());
  // Learning and remembering are separate: the refused adoption is logged and not queued, while
  // the word and the context are recorded as usual.
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"но\0м"s}));
  EXPECT_EQ(session->context_texts, (std::deque<std::string>{"но\0м"s}));

  log_->clear();
  session->committed_words.clear();  // it would be refused as context too
  **session->engine->candidate_config.write() = std::string("召回设置失败");
  record_committed_words(*session, {"ном"});
  // The message carries the reason stored in the candidate configuration, so the log tells why
  // adoptions are refused until the settings are applied.
  EXPECT_EQ(log_->lines(LogLevel::Warn), (std::vector<std::string>{"词频采纳准备失败：候选策略尚未应用：召回设置失败"}));
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_EQ(session->committed_words, (std::vector<std::string>{"ном"}));
}

// Follows the three steps of a final commit. commit_composition leaves a record,
// prepare_final_commit turns it into a waiting edit together with the range the host must hold,
// and the confirmation runs the edit.
TEST_F(CommitLearningTest, ATypedChineseCommitBecomesAChoiceEditThatWaitsForTheHost) {
  auto session = session_of(Language::Zh);
  session->composing = "nihao";
  session->composition_trace = trace_of("nihao");
  // The commit takes the trace away from the session, so the test keeps its own reference to look
  // at it afterwards.
  const CompositionTraceRef trace = session->composition_trace;
  session->final_commit_kind = 0;

  EXPECT_EQ(commit_composition(*session), "nihao");
  EXPECT_EQ(session->composition_trace, nullptr);
  ASSERT_NE(session->final_commit_record, nullptr);
  const FinalCommitRecord& record = *session->final_commit_record;
  EXPECT_EQ(record.committed, "nihao");
  ASSERT_TRUE(std::holds_alternative<TypedCommitText>(record.target));
  EXPECT_EQ(std::get<TypedCommitText>(record.target).text, "nihao");
  // The session's own kind is 0. Typed keys are recorded under their own kind instead.
  EXPECT_EQ(record.kind, kTypedTextCommitKind);
  EXPECT_EQ(record.trace, trace);
  EXPECT_EQ(record.engine, session->engine);

  KeyOutcome outcome;
  outcome.commit_text = "nihao";
  prepare_final_commit(*session, outcome);
  // The record is used up by the preparation, so one commit cannot be prepared twice.
  EXPECT_EQ(session->final_commit_record, nullptr);
  ASSERT_TRUE(session->learning_commit.has_value());
  EXPECT_EQ(session->learning_commit->text, "nihao");
  EXPECT_EQ(session->learning_commit->value, 0u);
  // The range starts at unit 0 and is 5 UTF-16 units long, one for each letter.
  EXPECT_EQ(session->learning_commit->length, 5u);
  ASSERT_EQ(session->pending_learning.size(), 1u);
  EXPECT_TRUE(trace_open(*trace, "nihao"));  // nothing accepted yet

  confirm(*session);
  EXPECT_FALSE(trace_open(*trace, "nihao"));  // the engine took the choice
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty()) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

// The trace must know of the chosen part before the commit, so the test goes through the steps of
// a choice by hand: a page is fetched, an action is recorded for its row, and that action is
// selected for "ni" out of "nihao".
TEST_F(CommitLearningTest, AChosenSegmentAndTheRemainingKeysCommitAsOneChoiceEdit) {
  auto session = session_of(Language::Zh);
  session->composition_trace = trace_of("nihao");
  auto page = page_now(*session->engine, ChineseKeysRequest{"nihao", {}, 0, 0});
  ASSERT_TRUE(page.has_value()) << page.error();
  // The row is looked up by its text, so the test does not depend on where the engine ranks it.
  const auto ni = std::find_if(page->candidates.begin(), page->candidates.end(),
                               [](const EngineCandidate& row) { return row.text == "你"; });
  ASSERT_NE(ni, page->candidates.end());
  auto actions = engine_record_choice_trace(*session->engine, *session->composition_trace, *page, {*ni});
  ASSERT_TRUE(actions.has_value()) << actions.error();
  SelectionHandle* selection = nullptr;
  {
    // The lock lasts for this block only. The commit checks below need the trace again and must
    // find it unlocked.
    auto held = session->composition_trace->lock();
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(select_in_choice_trace(**held, (*actions)[0]->action(), "nihao", "ni", &selection), 0)
        << take_engine_last_error();
  }
  // The session is brought in line with the trace: "ni" has become 你 and "hao" is still typed.
  session->segments = {{0, "你", false, {"你"}}};
  session->composing = "hao";
  const CompositionTraceRef trace = session->composition_trace;

  EXPECT_EQ(commit_composition(*session), "你hao");
  ASSERT_NE(session->final_commit_record, nullptr);
  EXPECT_EQ(session->final_commit_record->committed, "你hao");
  // The record's text is the whole commit, while its target names just the typed remainder. The
  // part before it is covered by the selection in the trace.
  EXPECT_EQ(std::get<TypedCommitText>(session->final_commit_record->target).text, "hao");
  KeyOutcome outcome;
  outcome.commit_text = "你hao";
  prepare_final_commit(*session, outcome);
  ASSERT_EQ(session->pending_learning.size(), 1u) << testing::PrintToString(log_->lines(LogLevel::Warn));
  // The length counts UTF-16 units: one for 你 and three for hao, not the six bytes of the UTF-8
  // text.
  EXPECT_EQ(session->learning_commit->length, 4u);
  EXPECT_TRUE(trace_open(*trace, "你hao", TypedCommitText{"hao"}, kTypedTextCommitKind));
  confirm(*session);
  // The same question answered true before the confirmation, so the edit was accepted by the
  // confirmed action and not by its preparation.
  EXPECT_FALSE(trace_open(*trace, "你hao", TypedCommitText{"hao"}, kTypedTextCommitKind));
  free_selection_handle(&selection);
}

// Starting the session state anew commits the open keys. Their learning is created by that very
// reset, so it has to survive it and wait for the host.
TEST_F(CommitLearningTest, TheResetKeepsTheLearningOfItsOwnCommitAndDropsItWhenReset) {
  auto session = session_of(Language::Zh);
  session->composing = "nihao";
  session->composition_trace = trace_of("nihao");
  const CompositionTraceRef trace = session->composition_trace;
  const KeyOutcome outcome = init_session_state(*session);
  EXPECT_EQ(outcome.commit_text, "nihao");
  EXPECT_EQ(session->final_commit_record, nullptr);
  ASSERT_EQ(session->pending_learning.size(), 1u);
  EXPECT_EQ(session->final_commit_kind, 6u);

  // A further reset comes without a confirmation, so now the waiting edit does belong to the past
  // and is dropped.
  reset_composition(*session);
  EXPECT_TRUE(session->pending_learning.empty());
  EXPECT_TRUE(trace_open(*trace, "nihao"));  // dropped, never run
}

TEST_F(CommitLearningTest, AFinalCommitByIndexNeedsAPublishedAction) {
  auto session = session_of(Language::Zh);
  session->composition_trace = trace_of("nihao");
  auto page = page_now(*session->engine, ChineseKeysRequest{"nihao", {}, 0, 0});
  ASSERT_TRUE(page.has_value()) << page.error();
  ASSERT_GE(page->candidates.size(), 2u);
  // Two rows are published and no more, so the index checks below have a true end to run into.
  const std::vector<EngineCandidate> shown(page->candidates.begin(), page->candidates.begin() + 2);
  auto actions = engine_record_choice_trace(*session->engine, *session->composition_trace, *page, shown);
  ASSERT_TRUE(actions.has_value()) << actions.error();
  // The shown page's rows 3 and 4 carry the two published actions.
  session->native_actions = *actions;
  // The range includes 3 and excludes 5. Row 3 maps to action 3 - 3 = 0 and row 4 to action 1.
  session->published_actions_range = {{3, 5}};

  // One index lies below the range and one at its excluded end. In the third case 5 lies within 3
  // to 9, but 5 - 3 = 2 is past the two actions, so the range alone is not enough. The largest
  // index must be refused without wrapping round.
  const struct {
    std::uint64_t index;
    std::pair<std::uint64_t, std::uint64_t> range;
  } unpublished[] = {{2, {3, 5}}, {5, {3, 5}}, {5, {3, 9}}, {std::numeric_limits<std::uint64_t>::max(), {3, 5}}};
  for (const auto& u : unpublished) {
    session->published_actions_range = u.range;
    EXPECT_EQ(record_final_commit_trace(*session, true, u.index, std::nullopt, "你好", 0), kFinalCommitUnpublished)
        << u.index;
    EXPECT_EQ(session->final_commit_record, nullptr) << u.index;
  }
  session->published_actions_range.reset();
  // Row 3 was valid a moment ago. Without a published range the actions cannot be matched to rows,
  // so it is refused too.
  EXPECT_EQ(record_final_commit_trace(*session, true, 3, std::nullopt, "你好", 0), kFinalCommitUnpublished);

  session->published_actions_range = {{3, 5}};
  session->final_commit_kind = 0;
  EXPECT_EQ(record_final_commit_trace(*session, true, 3, std::nullopt, shown[0].text, 0), std::nullopt);
  ASSERT_NE(session->final_commit_record, nullptr);
  ASSERT_TRUE(std::holds_alternative<PreparedChoiceRef>(session->final_commit_record->target));
  // Row 3 leads to the first action. The record holds that prepared action itself and not the
  // row's text.
  EXPECT_EQ(std::get<PreparedChoiceRef>(session->final_commit_record->target), (*actions)[0]);
  EXPECT_EQ(session->final_commit_record->kind, 0u);  // the session's own

  // The answer puts one unit before the row: the range the host must hold moves with it.
  session->final_commit_record = nullptr;
  ASSERT_EQ(record_final_commit_trace(*session, true, 3, std::nullopt, shown[0].text, 1), std::nullopt);
  KeyOutcome outcome;
  outcome.commit_text = " " + shown[0].text;
  prepare_final_commit(*session, outcome);
  ASSERT_TRUE(session->learning_commit.has_value());
  EXPECT_EQ(session->learning_commit->value, 1u);
  // The start is 1 because of the space. The length counts the whole answer from its beginning,
  // space included, so a row of two characters gives 3.
  EXPECT_EQ(session->learning_commit->length, 1 + utf16_length_of_utf8(shown[0].text));
  ASSERT_EQ(session->pending_learning.size(), 1u);
  confirm(*session);
  EXPECT_FALSE(trace_open(*session->composition_trace, "nihao"));
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty()) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

TEST_F(CommitLearningTest, AFinalCommitIsRecordedOnlyWhileLearningIsAllowed) {
  std::vector<NoLearning> cases = no_learning_cases();
  // An abandoned trace blocks final commits in particular, so it is added here and is not part of
  // the shared cases.
  cases.push_back({"trace abandoned", {}, [](SessionComposition& s) { s.trace_abandoned = true; }});
  for (const NoLearning& c : cases) {
    auto session = session_of(Language::Zh, c.settings);
    if (c.session) c.session(*session);
    session->composition_trace = trace_of("nihao");
    // Not even the missing publication is an error then.
    EXPECT_EQ(record_final_commit_trace(*session, true, 0, std::nullopt, "你好", 0), std::nullopt) << c.name;
    // The path for typed text has to stop just as quietly.
    EXPECT_EQ(record_final_commit_trace(*session, false, 0, "nihao", "nihao", 0), std::nullopt) << c.name;
    EXPECT_EQ(session->final_commit_record, nullptr) << c.name;
  }
}

TEST_F(CommitLearningTest, AFinalCommitWithoutEngineOrTraceIsRefusedOrSkipped) {
  auto session = session_of(Language::Zh);
  session->composition_trace = trace_of("nihao");
  session->engine = nullptr;
  // There is a trace to learn from but no engine to take the edit, so this is reported as an
  // error, with typed text and without.
  EXPECT_EQ(record_final_commit_trace(*session, false, 0, "nihao", "nihao", 0), kFinalCommitNoEngine);
  EXPECT_EQ(record_final_commit_trace(*session, false, 0, std::nullopt, "nihao", 0), kFinalCommitNoEngine);
  EXPECT_EQ(session->final_commit_record, nullptr);

  session->composition_trace = nullptr;
  // The engine is still null, yet this is no error: a commit without a trace has nothing to
  // record.
  EXPECT_EQ(record_final_commit_trace(*session, true, 0, std::nullopt, "你好", 0), std::nullopt);
  EXPECT_EQ(session->final_commit_record, nullptr);
}

TEST_F(CommitLearningTest, AFinalCommitThatCannotBeLearnedIsOnlyLogged) {
  auto session = session_of(Language::Zh);
  session->composition_trace = trace_of("nihao");
  ASSERT_EQ(record_final_commit_trace(*session, false, 0, "nihao", "nihao", 0), std::nullopt);
  // The outcome has no commit text, so there is nothing the host could confirm. The record is
  // dropped all the same and does not wait for a later commit.
  prepare_final_commit(*session, KeyOutcome{});
  EXPECT_EQ(session->final_commit_record, nullptr);
  EXPECT_EQ(log_->lines(LogLevel::Warn), (std::vector<std::string>{std::string(kFinalCommitNoText)}));

  // The host is to get other text than was composed: the engine refuses the edit.
  log_->clear();
  // Recorded again because the failed preparation above used up the first record.
  ASSERT_EQ(record_final_commit_trace(*session, false, 0, "nihao", "nihao", 0), std::nullopt);
  KeyOutcome other;
  // The trace was composed from "nihao", so the edit does not fit the text the host would get.
  other.commit_text = "你好";
  prepare_final_commit(*session, other);
  const auto warnings = log_->lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with(kFinalCommitPrepareFailed)) << warnings[0];
  // The warning has to go on after its fixed beginning, which shows that the engine's reason was
  // added.
  EXPECT_GT(warnings[0].size(), kFinalCommitPrepareFailed.size());
  // No range is left for the host to confirm either, so a later confirmation cannot run anything
  // for this commit.
  EXPECT_FALSE(session->learning_commit.has_value());
  EXPECT_TRUE(session->pending_learning.empty());

  // No record, nothing to do.
  log_->clear();
  prepare_final_commit(*session, other);
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty());
}

// Each case puts a NUL into one of the three texts and leaves the other two valid, so each text
// must have its own check.
TEST_F(CommitLearningTest, ChoiceEditArgumentsAreCheckedBeforeTheEngineSeesThem) {
  const CompositionTraceRef trace = trace_of("nihao");
  const FinalCommitTarget typed = TypedCommitText{"nihao"};
  // The s suffix makes the NUL part of the string; a plain literal would be cut to "ni".
  const FinalCommitTarget nul_typed = TypedCommitText{"ni\0hao"s};
  const FinalCommitTarget none = NoCommitTarget{};
  const struct {
    const char* name;
    const FinalCommitTarget* target;
    std::string composed;
    std::string inserted;
    std::string error;
  } cases[] = {
      {"typed text", &nul_typed, "nihao", "nihao", "模型参数包含 NUL"},
      {"composed", &typed, "ni\0hao"s, "nihao", "模型参数包含 NUL"},
      {"inserted", &typed, "nihao", "nihao\0"s, "模型参数包含 NUL"},
  };
  for (const auto& c : cases) {
    auto made = prepare_learning_args(*trace, {kTypedTextCommitKind, c.target, c.composed, c.inserted, 0, 5});
    ASSERT_FALSE(made.has_value()) << c.name;
    EXPECT_EQ(made.error(), c.error) << c.name;
  }
  // The call surface's own refusal: nothing chosen covers the keys.
  auto uncovered = prepare_learning_args(*trace, {0, &none, "nihao", "nihao", 0, 5});
  ASSERT_FALSE(uncovered.has_value());
  // The wording belongs to the engine, so the test asks just for some message.
  EXPECT_FALSE(uncovered.error().empty());

  // This leaves the trace's lock unusable for good, so it has to come last in the test.
  break_lock([&] { return std::move(*trace->lock()); });
  EXPECT_EQ(prepare_learning_args(*trace, {kTypedTextCommitKind, &typed, "nihao", "nihao", 0, 5}).error(),
            "组字轨迹锁失效");
}

TEST(CandidateDeque, TruncatesFromTheBack) {
  const struct {
    std::size_t length;
    std::deque<int> left;
  } cases[] = {{0, {}}, {2, {1, 2}}, {3, {1, 2, 3}}, {7, {1, 2, 3}}};
  // Elements are removed from the end and the front ones keep their order. A length of 7 is more
  // than the three there are, and nothing is added to reach it.
  for (const auto& c : cases) {
    std::deque<int> queue = {1, 2, 3};
    truncate_candidate_deque(queue, c.length);
    EXPECT_EQ(queue, c.left) << c.length;
  }
}

}  // namespace
}  // namespace tavn
