// SPDX-License-Identifier: Apache-2.0
// The candidate page contract on an engine over a real owner, with a scripted page source standing
// in for the engine's pages where a page must break the contract: counts that disagree with what
// was parsed, rows without a real source, association evidence that does not pair up, demands out
// of range, stale views, cancelled requests, and the input-generation stamp.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine_mgr/candidate_query.h"
#include "engine_ops_fixture.h"

namespace tavn {
namespace {

using namespace std::string_literals;

// The tests edit a PageScript that they share with the engine's page source, request a page, then
// check the result and the counters in the script. A change to the script therefore takes effect
// at the next request, without a new engine. Most tests go through page_now; those about views,
// cancelling or the size of the demand pass identity, revision and count to engine_candidate_page
// themselves. Refusals come back as error texts, and counters such as page_calls and pages_freed
// show whether the source was reached and whether its page was released.
constexpr std::string_view kTwoRows =
    R"([{"w":"你好","s":1.5,"n":5,"p":"ni'hao","t":"你\u001f好","source":"native"},)"
    R"({"w":"nihao","s":0.5,"n":5,"source":"raw"}])";
// The spans are half-open and together cover the keys: 0 to 2 is "ni", 2 to 5 is "hao".
constexpr std::string_view kNihaoComposition =
    R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
    R"({"start":2,"end":5,"kind":"syllable","text":"hao"}]})";
constexpr std::string_view kOneSyllable = R"([{"w":"ni","s":0.25,"start":0,"end":2}])";

// Gives each test an engine whose pages come from script_. The fixture and the source hold the
// same object, so reset_script assigns into it and does not replace the pointer, which would leave
// the engine on the old script.
class CandidateContractTest : public testdata::EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    reset_script();
    engine_ = direct_zh(testdata::scripted_source(script_));
    ASSERT_NE(engine_, nullptr);
  }
  // A page of two rows, one syllable and the composition of "nihao".
  void reset_script() {
    *script_ = testdata::PageScript{};
    // The counts are set apart from the JSON so that a test can make them disagree. Here both say
    // two rows and one syllable.
    script_->rows = kTwoRows;
    script_->row_count = 2;
    script_->syllables = kOneSyllable;
    script_->syllable_count = 1;
    script_->composition = kNihaoComposition;
  }
  static CandidateRequest nihao() { return ChineseKeysRequest{"nihao", {"我们", "去"}, 0, 1}; }
  static CandidateRequest association(std::string text = "你好") { return AssociationRequest{std::move(text), 0, 1}; }

  std::shared_ptr<testdata::PageScript> script_ = std::make_shared<testdata::PageScript>();
  std::shared_ptr<NativeEngine> engine_;
};

TEST_F(CandidateContractTest, AKeptPageCarriesItsRowsSourcesSyllablesAndComposition) {
  auto page = page_now(*engine_, nihao());
  ASSERT_TRUE(page.has_value()) << page.error();
  // The two context words arrive as one string joined by U+001F, the character that also separates
  // the segments in a row's "t".
  EXPECT_EQ(script_->context, "我们\x1F去");
  EXPECT_EQ(script_->switches, 1u);
  ASSERT_EQ(page->candidates.size(), 2u);
  const EngineCandidate& first = page->candidates[0];
  EXPECT_EQ(first.page_row, 0u);
  EXPECT_EQ(first.text, "你好");
  EXPECT_EQ(first.segments, (std::vector<std::string>{"你", "好"}));
  EXPECT_EQ(first.p_text, "ni'hao");
  EXPECT_EQ(first.n, 5u);
  // The source word becomes a number: "native" gives 0 here and "raw" gives 1. The same numbers
  // stand in extras.sources, in row order.
  EXPECT_EQ(first.page_source, 0u);
  EXPECT_EQ(page->candidates[1].page_row, 1u);
  EXPECT_EQ(page->candidates[1].page_source, 1u);
  const auto& extras = std::get<engine_mgr::ChineseExtras>(page->extras);
  EXPECT_EQ(extras.sources, (std::vector<std::uint8_t>{0, 1}));
  ASSERT_EQ(extras.display_rows.size(), 2u);
  // The display row has lost the source word its JSON carried; the number in sources speaks for
  // it.
  EXPECT_FALSE(extras.display_rows[0].source.has_value());
  ASSERT_EQ(extras.syllables.size(), 1u);
  EXPECT_EQ(extras.syllables[0].w, "ni");
  EXPECT_EQ(extras.composition.keys, "nihao");
  EXPECT_NE(page->page_holder, nullptr);
  EXPECT_EQ(page->owner_identity, engine_->owner_identity);
  // The page lives while its holder does.
  EXPECT_EQ(script_->pages_freed, 0);
  // Nothing else keeps the holder, so dropping this one frees the page at once.
  page->page_holder.reset();
  EXPECT_EQ(script_->pages_freed, 1);
}

TEST_F(CandidateContractTest, PagesThatBreakTheContractAreRefused) {
  struct Case {
    const char* name;
    std::function<void(testdata::PageScript&)> script;
    std::string error;
  };
  // Each case spoils a script that is otherwise good. Where a case supplies a single row it sets
  // row_count to 1 as well, or the count check would answer before the source check. UTF-8 is
  // checked over the whole text before parsing: in [x,"\xff"] the byte at index 4 is reported, not
  // the x at index 1. Both kinds of text error also come before the count check, as those cases
  // leave row_count at 2.
  const Case cases[] = {
      {"one syllable more than parsed", [](testdata::PageScript& s) { s.syllable_count = 2; },
       "候选页面显示字段数量不一致"},
      {"one row fewer than reported", [](testdata::PageScript& s) { s.row_count = 3; }, "候选页面显示字段数量不一致"},
      {"a source with a capital letter",
       [](testdata::PageScript& s) { s.rows = R"([{"w":"你好","s":1,"source":"Native"}])", s.row_count = 1; },
       "候选页面缺少真实来源"},
      {"a row without a source", [](testdata::PageScript& s) { s.rows = R"([{"w":"你好","s":1}])", s.row_count = 1; },
       "候选页面缺少真实来源"},
      {"rows that are not UTF-8", [](testdata::PageScript& s) { s.rows = "[\"\xff\"]"; },
       "invalid utf-8 sequence of 1 bytes from index 2"},
      {"rows broken before a byte that is not UTF-8", [](testdata::PageScript& s) { s.rows = "[x,\"\xff\"]"; },
       "invalid utf-8 sequence of 1 bytes from index 4"},
      {"rows that do not parse", [](testdata::PageScript& s) { s.rows = R"([{"w":"a"}])"; },
       "missing field `s` at line 1 column 11"},
      {"syllables that do not parse", [](testdata::PageScript& s) { s.syllables = "[1]"; },
       "invalid type: integer `1`, expected struct Syllable at line 1 column 3"},
      {"a composition of other keys",
       [](testdata::PageScript& s) { s.composition = R"({"keys":"ni","spans":[[0,2,"syllable","ni"]]})"; },
       "invalid Chinese composition"},
      {"a failed page call", [](testdata::PageScript& s) { s.query_status = -1; }, "scripted failure"},
      {"a failed page reading", [](testdata::PageScript& s) { s.info_status = -1; }, "scripted failure"},
      {"a page call that saw the cancel flag", [](testdata::PageScript& s) { s.query_status = 2; }, "cancelled"},
  };
  // A non-zero query_status means that no page was made, so there is none to free. In the other
  // cases, a failed info_status among them, a page exists by then and has to be released.
  for (const Case& c : cases) {
    // This also sets the counters back, so pages_freed below belongs to one case alone.
    reset_script();
    c.script(*script_);
    auto page = page_now(*engine_, nihao());
    ASSERT_FALSE(page.has_value()) << c.name;
    EXPECT_EQ(page.error(), c.error) << c.name;
    // No page is left half built: one that was made is freed with the refusal.
    EXPECT_EQ(script_->pages_freed, script_->query_status == 0 ? 1 : 0) << c.name;
  }
}

TEST_F(CandidateContractTest, DemandsBeyondThirtyTwoBitsAndNulInTheRequestAreRefusedBeforeAnyCall) {
  auto view = engine_owner_view_revision(*engine_);
  ASSERT_TRUE(view.has_value());
  // 4294967296 is the first count that does not fit: cut to 32 bits it would become 0.
  const std::uint64_t limit = std::uint64_t{1} << 32;
  for (const CandidateRequest& request : {nihao(), association()}) {
    auto refused = engine_candidate_page(*engine_, request, limit, view->owner_identity, view->revision, nullptr);
    EXPECT_EQ(refused.error(), "候选需求超出范围");
  }
  EXPECT_EQ(script_->page_calls + script_->prediction_calls, 0);
  // One less still fits and must reach the source unchanged, as 0xFFFFFFFF.
  ASSERT_TRUE(engine_candidate_page(*engine_, nihao(), limit - 1, view->owner_identity, view->revision, nullptr));
  EXPECT_EQ(script_->desired_count, 0xFFFFFFFFu);

  // The s suffix keeps the NUL and what follows it; a plain literal would end at "ni". Keys and
  // context words are both tried.
  for (const CandidateRequest& request : {CandidateRequest(ChineseKeysRequest{"ni\0hao"s, {}, 0, 0}),
                                          CandidateRequest(ChineseKeysRequest{"nihao", {"我\0们"s}, 0, 0})}) {
    EXPECT_EQ(page_now(*engine_, request).error(), "模型参数包含 NUL");
  }
  // Still the one call made for the largest demand, so neither request with a NUL got through.
  EXPECT_EQ(script_->page_calls, 1);
}

TEST_F(CandidateContractTest, AssociationCandidatesComeWithOneEvidenceEntryEach) {
  // Three candidates against two evidence entries.
  script_->association_rows = R"([{"w":"吗","s":1},{"w":"呀","s":0.5},{"w":"啊","s":0.25}])";
  script_->association_evidence = R"([{"w":"吗"},{"w":"呀"}])";
  EXPECT_EQ(page_now(*engine_, association()).error(), "联想候选与证据数量不一致");

  script_->association_rows = "[]";
  script_->association_evidence = "[]";
  // No candidates and no evidence agree in number, so this is a valid, empty page and not an
  // error. There is no page holder with it.
  auto empty = page_now(*engine_, association());
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_TRUE(empty->candidates.empty());
  EXPECT_TRUE(std::get<engine_mgr::AssociationExtras>(empty->extras).evidence.empty());
  EXPECT_EQ(empty->page_holder, nullptr);
  EXPECT_TRUE(empty->page_flag);

  script_->association_rows = R"([{"w":"吗","s":1,"t":"吗"}])";
  script_->association_evidence = R"([{"w":"吗","probability":null}])";
  auto one = page_now(*engine_, association());
  ASSERT_TRUE(one.has_value()) << one.error();
  ASSERT_EQ(one->candidates.size(), 1u);
  // Unlike candidates for keys, an association candidate refers to no row of a page.
  EXPECT_FALSE(one->candidates[0].page_row.has_value());
  EXPECT_EQ(std::get<engine_mgr::AssociationExtras>(one->extras).evidence.size(), 1u);

  // A cancelled prediction has a fixed text, while a failed one passes on the message of the
  // source.
  const struct {
    std::uint32_t status;
    const char* error;
  } statuses[] = {{kPredictionCancelled, "cancelled"}, {kPredictionFailed, "scripted failure"}};
  for (const auto& s : statuses) {
    script_->prediction_status = s.status;
    EXPECT_EQ(page_now(*engine_, association()).error(), s.error);
  }
  // With a status other than done the evidence would not be reached, so it is set back first.
  script_->prediction_status = kPredictionDone;
  script_->association_evidence = "{}";
  EXPECT_EQ(page_now(*engine_, association()).error(),
            "invalid type: object, expected a sequence at line 1 column 3");
}

TEST_F(CandidateContractTest, StaleViewsAndCancelledRequestsComputeNothing) {
  auto view = engine_owner_view_revision(*engine_);
  ASSERT_TRUE(view.has_value());
  // Read after the view request, so whatever that did to the counter is already included.
  const std::uint32_t wake_before = engine_->writer.shared->wake.load();
  // The flag is set before the call, so the request is cancelled from the start.
  CancelFlag cancel{1};
  EXPECT_EQ(engine_candidate_page(*engine_, nihao(), 9, view->owner_identity, view->revision, &cancel).error(),
            "cancelled");
  // Nothing reached the owner: every owner call wakes the writer.
  EXPECT_EQ(engine_->writer.shared->wake.load(), wake_before);

  // Identity and revision are each put off by one alone, because either mismatch has to be enough.
  EXPECT_EQ(engine_candidate_page(*engine_, nihao(), 9, view->owner_identity + 1, view->revision, nullptr).error(),
            "model_changed");
  EXPECT_EQ(engine_candidate_page(*engine_, nihao(), 9, view->owner_identity, view->revision + 1, nullptr).error(),
            "model_changed");
  EXPECT_EQ(script_->page_calls, 0);
  // The same request with the right view succeeds, so the refusals above came from the view and
  // nothing else.
  ASSERT_TRUE(engine_candidate_page(*engine_, nihao(), 9, view->owner_identity, view->revision, nullptr));
  EXPECT_EQ(script_->page_calls, 1);
}

TEST_F(CandidateContractTest, BrokenLocksAndAnUnappliedPolicyStopTheQuery) {
  **engine_->candidate_config.write() = std::string("学习设置写入失败");
  // The stored text is the reason the policy was not applied, and it is appended to the message.
  EXPECT_EQ(prepare_engine_query(*engine_).error(), "候选策略尚未应用：学习设置写入失败");
  EXPECT_EQ(page_now(*engine_, nihao()).error(), "候选策略尚未应用：学习设置写入失败");
  // engine_complete returns a plain list, so a stopped query shows only as an empty one.
  EXPECT_TRUE(engine_complete(*engine_, "ni", {}, 9).empty());
  **engine_->candidate_config.write() = std::nullopt;
  // Clearing the stored error is enough to let queries through again on the same engine.
  ASSERT_TRUE(prepare_engine_query(*engine_).has_value());

  break_lock([&] { return std::move(*engine_->candidate_config.write()); });
  EXPECT_EQ(prepare_engine_query(*engine_).error(), "候选配置锁失效");
  // A broken lock stays broken until it is cleared. Restoring this one first means that the next
  // error can come only from the ownership lock.
  engine_->candidate_config.clear_poison();
  break_lock([&] { return std::move(*engine_->writer.shared->ownership.lock()); });
  EXPECT_EQ(prepare_engine_query(*engine_).error(), "模型所有权锁失效");
  engine_->writer.shared->ownership.clear_poison();
  EXPECT_TRUE(prepare_engine_query(*engine_).has_value());
}

TEST_F(CandidateContractTest, TheDamagedCountsAPageReportsAreLoggedOncePerEngine) {
  script_->skipped_personal_counts = 3;
  ASSERT_TRUE(page_now(*engine_, nihao()));
  // The second page reports the same 3 and must add no second line.
  ASSERT_TRUE(page_now(*engine_, nihao()));
  EXPECT_EQ(log_->lines(LogLevel::Warn), (std::vector<std::string>{"zh 实时查询跳过损坏的个人计数：3"}));
}

TEST(InputGenerationStamp, IsWrittenOnceAndThenOnlyMatched) {
  auto script = std::make_shared<testdata::PageScript>();
  // No page stands behind this holder; the stamp is kept without one.
  PageHandleHolder holder(nullptr, testdata::scripted_source(script));
  EXPECT_TRUE(stamp_input_generation(holder, 7).has_value());
  EXPECT_TRUE(stamp_input_generation(holder, 7).has_value());
  EXPECT_EQ(stamp_input_generation(holder, 8).error(), "input_generation_changed");
  // 7 still matches after the refused 8, so a refusal does not overwrite the stamp.
  EXPECT_TRUE(stamp_input_generation(holder, 7).has_value());
}

TEST(CandidateSources, EveryDisplayRowNeedsItsSource) {
  std::vector<EngineRow> rows(2);
  rows[0].w = "你好";
  rows[0].t = "你\x1F好";
  rows[1].w = "nihao";
  // Two rows but one source: the count is checked before sources are handed out by position.
  EXPECT_EQ(check_candidate_sources(rows, {0}).error(), "Chinese candidate/source count mismatch");
  auto candidates = check_candidate_sources(rows, {2, 1});
  ASSERT_TRUE(candidates.has_value());
  EXPECT_EQ((*candidates)[0].page_source, 2u);
  EXPECT_EQ((*candidates)[0].segments.size(), 2u);
  // This row has no "t", so its segments stay empty; its text is not taken as a single segment.
  EXPECT_TRUE((*candidates)[1].segments.empty());
  EXPECT_EQ((*candidates)[1].page_row, 1u);
}

}  // namespace
}  // namespace tavn
