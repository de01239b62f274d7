// SPDX-License-Identifier: Apache-2.0
// The NativeEngine operations on engines the manager loads from shipped packs, through the real
// call surface and writer threads: candidate pages for typed keys and for the text before the
// caret, views that went stale, completion limits, composition and choice traces, commit tokens
// and forgotten words as the writer applies them, and the failures each operation reports.
#include "engine_mgr/native_engine_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine_mgr/query_pattern.h"
#include "engine_mgr/user_model_store.h"
#include "engine_ops_fixture.h"
#include "ime_core/choice_event/prepared_choice.h"

namespace tavn {
namespace {

using namespace std::string_literals;
using testdata::AssetLanguage;

CandidateRequest keys(std::string typed, std::vector<std::string> context = {}) {
  return ChineseKeysRequest{std::move(typed), std::move(context), 0, 0};
}

using NativeEngineOpsTest = testdata::EngineOpsTest;

TEST_F(NativeEngineOpsTest, AChineseKeysPageHasRowsAndACompositionThatFitsTheKeys) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  ASSERT_NE(engine_chinese_input(*zh), nullptr);
  EXPECT_EQ(engine_chinese_input(*zh), zh->chinese_input);

  auto page = page_now(*zh, keys("nihao", {"我们"}));
  ASSERT_TRUE(page.has_value()) << page.error();
  ASSERT_FALSE(page->candidates.empty());
  EXPECT_EQ(page->candidates[0].text, "你好");
  const auto& extras = std::get<engine_mgr::ChineseExtras>(page->extras);
  EXPECT_EQ(extras.sources.size(), page->candidates.size());
  for (std::size_t i = 0; i < page->candidates.size(); ++i) {
    EXPECT_EQ(page->candidates[i].page_row, i);
    EXPECT_EQ(page->candidates[i].page_source, extras.sources[i]);
  }
  PageInfo info;
  ASSERT_EQ(page_info_call(page->page_holder->page(), &info), 0);
  EXPECT_EQ(extras.syllables.size(), info.syllable_count);
  EXPECT_EQ(extras.composition.keys, "nihao");
  EXPECT_FALSE(extras.composition.spans.empty());
  EXPECT_TRUE(match_query_pattern(extras.composition, "nihao"));
  // The page was stamped with the handle's input generation.
  EXPECT_TRUE(stamp_input_generation(*page->page_holder, zh->chinese_input->input_generation).has_value());
  EXPECT_FALSE(stamp_input_generation(*page->page_holder, zh->chinese_input->input_generation + 1).has_value());
}

TEST_F(NativeEngineOpsTest, APageOfReplacedInputAssetsIsStale) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  release_input_assets(*zh->chinese_input);
  EXPECT_EQ(page_now(*zh, keys("nihao")).error(), "input_generation_changed");
}

TEST_F(NativeEngineOpsTest, AnAssociationPageHasOneEvidenceEntryPerRow) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  auto page = page_now(*zh, AssociationRequest{"中国", 0, 1});
  ASSERT_TRUE(page.has_value()) << page.error();
  ASSERT_FALSE(page->candidates.empty());
  EXPECT_EQ(std::get<engine_mgr::AssociationExtras>(page->extras).evidence.size(), page->candidates.size());
  EXPECT_EQ(page->page_holder, nullptr);
}

TEST_F(NativeEngineOpsTest, ACommitTokenAndAForgetAreAppliedByTheWriter) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  auto token = engine_prepare_commit_token(*zh, {"你好", "学生"}, {"我们"});
  ASSERT_TRUE(token.has_value()) << token.error();
  ASSERT_NE(*token, nullptr);
  ASSERT_TRUE(engine_accept_commit_token(*zh, *token).has_value());
  EXPECT_EQ(*token, nullptr);  // consumed by its acceptance
  ASSERT_TRUE(flush_user_model(*zh->writer.shared).has_value());
  EXPECT_EQ(learned_words(), (std::vector<std::string>{"你好", "学生"}));  // bytewise

  engine_forget_words(*zh, {"学生"});
  ASSERT_TRUE(flush_user_model(*zh->writer.shared).has_value());
  EXPECT_EQ(learned_words(), (std::vector<std::string>{"你好"}));
  EXPECT_TRUE(log_->lines(LogLevel::Warn).empty()) << testing::PrintToString(log_->lines(LogLevel::Warn));
}

TEST_F(NativeEngineOpsTest, AViewTakenBeforeAModelChangeNoLongerGetsAPage) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  auto view = engine_owner_view_revision(*zh);
  ASSERT_TRUE(view.has_value()) << view.error();
  EXPECT_EQ(view->owner_identity, zh->owner_identity);
  ASSERT_TRUE(engine_candidate_page(*zh, keys("nihao"), 9, view->owner_identity, view->revision, nullptr));

  auto token = engine_prepare_commit_token(*zh, {"你好"}, {});
  ASSERT_TRUE(token.has_value());
  ASSERT_TRUE(engine_accept_commit_token(*zh, *token).has_value());
  ASSERT_TRUE(flush_user_model(*zh->writer.shared).has_value());
  EXPECT_EQ(engine_candidate_page(*zh, keys("nihao"), 9, view->owner_identity, view->revision, nullptr).error(),
            "model_changed");
  auto fresh = engine_owner_view_revision(*zh);
  ASSERT_TRUE(fresh.has_value());
  EXPECT_NE(fresh->revision, view->revision);
  EXPECT_TRUE(engine_candidate_page(*zh, keys("nihao"), 9, fresh->owner_identity, fresh->revision, nullptr));
}

TEST_F(NativeEngineOpsTest, AFailedViewRevisionIsAnErrorNotTheEndOfTheProcess) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  break_lock([&] { return std::move(*zh->candidate_config.write()); });
  EXPECT_EQ(engine_owner_view_revision(*zh).error(), "live owner view revision: 候选配置锁失效");
  zh->candidate_config.clear_poison();
  break_lock([&] { return std::move(*zh->writer.shared->ownership.lock()); });
  EXPECT_EQ(engine_owner_view_revision(*zh).error(), "live owner view revision: 模型所有权锁失效");
  zh->writer.shared->ownership.clear_poison();
  EXPECT_TRUE(engine_owner_view_revision(*zh).has_value());
}

TEST_F(NativeEngineOpsTest, QueryLimitsAreClampedAndFailuresGiveNoRows) {
  testdata::AssetFolderOptions many;
  const std::string letters[] = {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к"};
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 8; ++j) {
      many.extra_words.push_back({"монгол" + letters[i] + letters[j], static_cast<std::uint32_t>(10 + i * 8 + j),
                                  "mongol" + std::to_string(i) + std::to_string(j)});
    }
  }
  install_folder(AssetLanguage::mn_cyrl, many);
  auto mn = loaded(Language::MnCyrl);
  ASSERT_NE(mn, nullptr);
  EXPECT_EQ(engine_chinese_input(*mn), nullptr);
  const struct {
    std::uint64_t limit;
    std::size_t rows;
  } limits[] = {{0, 1}, {1, 1}, {5, 5}, {64, 64}, {1000, 64}};
  for (const auto& l : limits) {
    EXPECT_EQ(engine_complete(*mn, "монгол", {}, l.limit).size(), l.rows) << l.limit;
  }
  const auto rows = engine_complete(*mn, "монгол", {"хэл"}, 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].row_kind, 0u);
  EXPECT_FALSE(rows[0].page_row.has_value());
  EXPECT_TRUE(engine_complete(*mn, "мон\0гол"s, {}, 9).empty());
  EXPECT_TRUE(engine_complete(*mn, "монгол", {"х\0эл"s}, 9).empty());
  EXPECT_TRUE(engine_predict(*mn, {"\0"s}, 9).empty());
}

TEST_F(NativeEngineOpsTest, SegmentationAndPredictionAnswerRows) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  EXPECT_FALSE(engine_segment_context(*zh, "中国人", {}, 9).empty());
  EXPECT_FALSE(engine_predict(*zh, {"中国"}, 9).empty());
}

TEST_F(NativeEngineOpsTest, ATibetanEngineHasNoChineseInput) {
  install_folder(AssetLanguage::bo);
  auto bo = loaded(Language::Bo);
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(engine_chinese_input(*bo), nullptr);
  EXPECT_EQ(native_engine_ops().chinese_input(*bo), nullptr);
}

TEST_F(NativeEngineOpsTest, CommitTokensAreRefusedWithTheirReasons) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  EXPECT_EQ(engine_prepare_commit_token(*zh, {"你\0好"s}, {}).error(), "模型参数包含 NUL");
  EXPECT_EQ(engine_prepare_commit_token(*zh, {"你好"}, {"\0"s}).error(), "模型参数包含 NUL");
  EXPECT_FALSE(engine_prepare_commit_token(*zh, {""}, {}).has_value());
  **zh->candidate_config.write() = std::string("召回设置失败");
  EXPECT_EQ(engine_prepare_commit_token(*zh, {"你好"}, {}).error(), "候选策略尚未应用：召回设置失败");
  **zh->candidate_config.write() = std::nullopt;
  break_lock([&] { return std::move(*zh->candidate_config.write()); });
  EXPECT_EQ(engine_prepare_commit_token(*zh, {"你好"}, {}).error(), "候选配置锁失效");
  zh->candidate_config.clear_poison();

  // A token made before another job was queued no longer matches the owner.
  auto token = engine_prepare_commit_token(*zh, {"你好"}, {});
  ASSERT_TRUE(token.has_value());
  engine_forget_words(*zh, {"学生"});
  EXPECT_FALSE(engine_accept_commit_token(*zh, *token).has_value());
  EXPECT_NE(*token, nullptr);  // kept by its holder
}

TEST_F(NativeEngineOpsTest, FailedForgetsAreLogged) {
  auto zh = loaded_zh();
  ASSERT_NE(zh, nullptr);
  engine_forget_words(*zh, {"学生", "a\0b"s});
  engine_forget_words(*zh, {""});
  const auto warnings = log_->lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "zh 忘词失败：模型参数包含 NUL");
  EXPECT_TRUE(warnings[1].starts_with("zh 忘词失败：")) << warnings[1];
  EXPECT_GT(warnings[1].size(), std::string("zh 忘词失败：").size());
}

class ChoiceTraceOpsTest : public NativeEngineOpsTest {
 protected:
  void SetUp() override {
    NativeEngineOpsTest::SetUp();
    zh_ = loaded_zh();
    ASSERT_NE(zh_, nullptr);
    auto trace = engine_begin_composition_trace(*zh_, {7, 1}, keys("nihao"), {}, 8);
    ASSERT_TRUE(trace.has_value()) << trace.error();
    trace_ = *trace;
    auto page = page_now(*zh_, keys("nihao"));
    ASSERT_TRUE(page.has_value()) << page.error();
    page_ = std::move(*page);
  }

  std::shared_ptr<NativeEngine> zh_;
  CompositionTraceRef trace_;
  engine_mgr::CandidatePage page_;
};

EngineCandidate session_row(std::uint32_t kind, std::string text) {
  EngineCandidate row;
  row.row_kind = kind;
  row.text = std::move(text);
  return row;
}

// A phrase and an emoji row among the shown rows are published with the rest: the engine row
// between them can still be chosen and learned.
TEST_F(ChoiceTraceOpsTest, EveryShownRowGetsAPreparedChoiceAndOneIsAccepted) {
  EngineCandidate phrase = session_row(2, "你好呀");
  phrase.n = 5;
  std::vector<EngineCandidate> shown = {session_row(kCalculationRow, "12"), page_.candidates[0],
                                        session_row(kEnglishRow, "nihao"), phrase, session_row(3, "\xF0\x9F\x91\x8B")};
  auto none = engine_record_choice_trace(*zh_, *trace_, page_, {});
  ASSERT_TRUE(none.has_value()) << none.error();
  EXPECT_TRUE(none->empty());
  auto choices = engine_record_choice_trace(*zh_, *trace_, page_, shown);
  ASSERT_TRUE(choices.has_value()) << choices.error();
  ASSERT_EQ(choices->size(), 5u);
  EXPECT_EQ((*choices)[1]->action()->row, 1u);
  ASSERT_TRUE((*choices)[1]->action()->row_copy.has_value());
  EXPECT_EQ((*choices)[1]->action()->row_copy->text, "你好");

  ProspectiveChoice* made = nullptr;
  {
    auto held = trace_->lock();
    ASSERT_TRUE(held.has_value());
    TerminalChoice terminal{2, 0, (*choices)[1]->action(), nullptr};
    CommitEvidence evidence{"你好", "你好", 0, 2};
    ASSERT_EQ(prepare_prospective_choice(**held, &terminal, &evidence, &made), 0) << *engine_last_error();
  }
  ProspectiveChoiceHandle selection(made);
  ASSERT_TRUE(engine_accept_choice(*zh_, *trace_, selection).has_value());
  EXPECT_EQ(selection, nullptr);  // consumed
  // Queued: the writer takes the job in turn (how it learns a choice is its own concern).
  ASSERT_TRUE(flush_user_model(*zh_->writer.shared).has_value());
  // The trace is spent: neither another acceptance nor another publication takes.
  EXPECT_FALSE(engine_record_choice_trace(*zh_, *trace_, page_, shown).has_value());
}

TEST_F(ChoiceTraceOpsTest, TracesAreRefusedWithTheirReasons) {
  EXPECT_EQ(engine_begin_composition_trace(*zh_, {}, AssociationRequest{"你", 0, 0}, {}, 8).error(),
            "联想不是中文组字事务");
  EXPECT_EQ(engine_begin_composition_trace(*zh_, {}, keys("ni\0"s), {}, 8).error(), "模型参数包含 NUL");
  EXPECT_EQ(engine_begin_composition_trace(*zh_, {}, keys("ni"), {"a\0"s}, 8).error(), "模型参数包含 NUL");
  EXPECT_EQ(engine_begin_composition_trace(*zh_, {}, keys("ni"), {}, 0).error(), "context limit must be positive");

  engine_mgr::CandidatePage association;
  EXPECT_EQ(engine_record_choice_trace(*zh_, *trace_, association, page_.candidates).error(), "缺少原生候选页面权限");
  EngineCandidate completion_row = page_.candidates[0];
  completion_row.page_row.reset();
  EXPECT_EQ(engine_record_choice_trace(*zh_, *trace_, page_, {completion_row}).error(), "原生候选缺少页面行号");

  break_lock([&] { return std::move(*trace_->lock()); });
  EXPECT_EQ(engine_record_choice_trace(*zh_, *trace_, page_, page_.candidates).error(), "组字轨迹锁失效");
  ProspectiveChoiceHandle none;
  EXPECT_EQ(engine_accept_choice(*zh_, *trace_, none).error(), "组字轨迹锁失效");
}

// The refusal's text, or "(accepted)".
std::string refusal(const Result<std::vector<ShownUiRow>>& rows) { return rows ? "(accepted)" : rows.error(); }

TEST(ShownUiRows, KindsGiveSourcesPageRowsAndLabels) {
  EngineCandidate engine_row;
  engine_row.text = "你好";
  engine_row.page_row = 2;
  engine_row.n = 5;
  std::vector<EngineCandidate> shown = {session_row(kCalculationRow, "12"), engine_row,
                                        session_row(kEnglishRow, "hello")};
  auto rows = shown_ui_rows(shown);
  ASSERT_TRUE(rows.has_value()) << rows.error();
  ASSERT_EQ(rows->size(), 3u);
  const std::uint32_t sources[] = {3, 0, 3};
  const std::uint32_t page_rows[] = {0, 2, 0};
  const char* labels[] = {"calculation", "", "english"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*rows)[i].source, sources[i]) << i;
    EXPECT_EQ((*rows)[i].page_row, page_rows[i]) << i;
    EXPECT_EQ((*rows)[i].label, labels[i]) << i;
  }
  EXPECT_EQ((*rows)[1].n, 5u);
  EXPECT_EQ((*rows)[1].text, "你好");

  const struct {
    std::uint32_t kind;
    std::uint32_t source;
    const char* label;
  } kinds[] = {{2, 1, "phrase"}, {3, 2, "emoji"}, {kQuickDateTimeRow, 3, "quick-datetime"}};
  for (const auto& k : kinds) {
    auto one = shown_ui_rows({session_row(k.kind, "x")});
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ((*one)[0].source, k.source) << k.kind;
    EXPECT_EQ((*one)[0].label, k.label) << k.kind;
  }
  EngineCandidate labelled = session_row(kQuickDateTimeRow, "2026-12-19");
  labelled.trace_label = "date";
  EXPECT_EQ(shown_ui_rows({labelled})->at(0).label, "date");

  engine_row.page_row = std::uint64_t{1} << 32;
  EXPECT_EQ(refusal(shown_ui_rows({engine_row})), "原生行号超出范围");
  engine_row.page_row = (std::uint64_t{1} << 32) - 1;
  EXPECT_EQ(shown_ui_rows({engine_row})->at(0).page_row, 0xFFFFFFFFu);
  engine_row.page_row.reset();
  EXPECT_EQ(refusal(shown_ui_rows({engine_row})), "原生候选缺少页面行号");
  EXPECT_EQ(refusal(shown_ui_rows({session_row(6, "x")})), "unknown UI row source");

  // Texts are checked before labels, labels before the page rows.
  EngineCandidate bad_label = session_row(kQuickDateTimeRow, "x");
  bad_label.trace_label = "a\0"s;
  EXPECT_EQ(refusal(shown_ui_rows({engine_row, bad_label})), "模型参数包含 NUL");
  EXPECT_EQ(refusal(shown_ui_rows({session_row(kEnglishRow, "\0"s)})), "模型参数包含 NUL");
}

}  // namespace
}  // namespace tavn
