// SPDX-License-Identifier: Apache-2.0
// Scenario replay on the small generated zh pack (你好, 你, 好, 你们 added) and on the real default pack.
#include "contract/scenario_replay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "contract/contract_json.h"
#include "contract/host_document.h"
#include "contract_values.h"

namespace tavn {
namespace {

using testdata::at;
using testdata::contract_with;
using testdata::EngineOpsTest;
using testdata::scenario_of;
using testdata::Segment;
using testdata::texts_of;

std::vector<std::string> strings_of(const JsonValue& array) {
  std::vector<std::string> texts;
  for (const JsonValue& item : array.items) texts.push_back(item.text);
  return texts;
}

double unigram(const JsonValue& snapshot, const std::string& word) {
  const JsonValue* count = at(snapshot, "unigrams").find(word);
  return count != nullptr ? count->as_binary64().value_or(0.0) : 0.0;
}

class ScenarioReplayTest : public EngineOpsTest {
 protected:
  void SetUp() override {
    EngineOpsTest::SetUp();
    ship(testdata::language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets", "1", true,
                                 testdata::nihao_words()));
  }
  // The scenario replayed in a folder of its own (made as the verification makes it).
  Result<JsonValue> replay(const JsonValue& contract, const JsonValue& scenario, const std::string& folder = "0") {
    const std::filesystem::path scenario_dir = dir_ / "scenarios" / folder;
    std::filesystem::create_directories(scenario_dir);
    return replay_scenario(contract, scenario, scenario_dir, bundle());
  }
};

TEST_F(ScenarioReplayTest, NihaoCommitsLearnsAndSurvivesTheReopen) {
  auto result = replay(contract_with(9, 4), scenario_of("nihao", "nihao", "你好", {{"你好", "ni'hao", ""}}));
  ASSERT_TRUE(result.has_value()) << result.error();

  EXPECT_EQ(at(*result, "id").text, "nihao");
  EXPECT_EQ(at(*result, "committed").text, "你好");
  EXPECT_EQ(contract_json_compact(at(*result, "receipt")), R"({"error_code":0,"outcome":1})");

  const JsonValue& pages = at(*result, "pages");
  ASSERT_EQ(pages.items.size(), 1u);
  const JsonValue& page = pages.items[0];
  EXPECT_EQ(at(page, "keys").text, "nihao");
  EXPECT_TRUE(at(page, "context").is_array());
  EXPECT_TRUE(at(page, "context").items.empty());
  EXPECT_EQ(at(at(page, "composition"), "keys").text, "nihao");
  EXPECT_FALSE(at(at(page, "composition"), "spans").items.empty());
  EXPECT_THAT(texts_of(page), testing::Contains("你好"));
  for (const JsonValue& candidate : at(page, "candidates").items) {
    if (at(candidate, "w").text != "你好") continue;
    EXPECT_EQ(at(candidate, "p").text, "ni'hao");
    EXPECT_EQ(at(candidate, "t").text, "你\x1f好");
    EXPECT_EQ(at(candidate, "n").text, "5");
    EXPECT_EQ(at(candidate, "source").text, "native");
    EXPECT_TRUE(at(candidate, "s").is_number());
  }

  // The reopened model holds the word, and it is the model the scenario's own folder keeps.
  const JsonValue& reopened = at(*result, "reopened");
  // The row's words are what is learned: 你 and 好.
  EXPECT_GT(unigram(reopened, "你"), 0.0);
  EXPECT_GT(unigram(reopened, "好"), 0.0);
  EXPECT_GT(at(reopened, "count").as_binary64().value_or(0.0), 0.0);
  EXPECT_TRUE(std::filesystem::exists(user_model_path(dir_ / "scenarios" / "0" / "packs", "zh")));
}

TEST_F(ScenarioReplayTest, TwoSegmentsCommitTheirJoinedTextWithTheFirstAsContext) {
  auto result = replay(contract_with(9, 4),
                       scenario_of("two", "nihao", "你好", {{"你", "ni", "hao"}, {"好", "hao", ""}}));
  ASSERT_TRUE(result.has_value()) << result.error();
  const JsonValue& pages = at(*result, "pages");
  ASSERT_EQ(pages.items.size(), 2u);
  EXPECT_EQ(at(pages.items[0], "keys").text, "nihao");
  EXPECT_EQ(at(pages.items[1], "keys").text, "hao");
  EXPECT_THAT(strings_of(at(pages.items[1], "context")), testing::ElementsAre("你"));
  EXPECT_EQ(at(*result, "committed").text, "你好");
  EXPECT_EQ(contract_json_compact(at(*result, "receipt")), R"({"error_code":0,"outcome":1})");
  const JsonValue& reopened = at(*result, "reopened");
  EXPECT_GT(unigram(reopened, "你"), 0.0);
  EXPECT_GT(unigram(reopened, "好"), 0.0);
}

TEST_F(ScenarioReplayTest, ContextKeepsOnlyTheNewestWordsUpToItsLimit) {
  // 你 / 好 / 你: with a limit of 1 the third request's context is the second word alone.
  const JsonValue scenario = scenario_of("tail", "nihaoni", "你好你",
                                         {{"你", "ni", "haoni"}, {"好", "hao", "ni"}, {"你", "ni", ""}});
  auto narrow = replay(contract_with(9, 1), scenario, "narrow");
  ASSERT_TRUE(narrow.has_value()) << narrow.error();
  const JsonValue& pages = at(*narrow, "pages");
  ASSERT_EQ(pages.items.size(), 3u);
  EXPECT_THAT(strings_of(at(pages.items[1], "context")), testing::ElementsAre("你"));
  EXPECT_THAT(strings_of(at(pages.items[2], "context")), testing::ElementsAre("好"));
  EXPECT_EQ(at(*narrow, "committed").text, "你好你");

  auto wide = replay(contract_with(9, 4), scenario, "wide");
  ASSERT_TRUE(wide.has_value()) << wide.error();
  EXPECT_THAT(strings_of(at(at(*wide, "pages").items[2], "context")), testing::ElementsAre("你", "好"));
}

TEST_F(ScenarioReplayTest, PageGrowsByTheDesiredCountUntilTheCandidateShows) {
  // 泥 ranks third for "ni" (after 你 and 你们' prefix rows are not shown for "ni": the order is
  // checked below), so with one candidate a page it shows only on the third fetch.
  testdata::AssetFolderOptions words = testdata::nihao_words();
  words.extra_words.push_back({"泥", 10, "ni"});
  words.extra_words.push_back({"尼", 8, "ni"});
  ship(testdata::language_pack(testdata::AssetLanguage::zh_v5, dir_ / "zh-assets-ni", "1", true, words));

  auto probe = replay(contract_with(9, 4), scenario_of("probe", "ni", "你", {{"你", "ni", ""}}), "probe");
  ASSERT_TRUE(probe.has_value()) << probe.error();
  const std::vector<std::string> order = texts_of(at(*probe, "pages").items.at(0));
  ASSERT_GE(order.size(), 4u);
  const std::string third = order[2];
  ASSERT_TRUE(third == "泥" || third == "尼") << testing::PrintToString(order);

  auto result = replay(contract_with(1, 4), scenario_of("third", "ni", third, {{third, "ni", ""}}));
  ASSERT_TRUE(result.has_value()) << result.error();
  const JsonValue& pages = at(*result, "pages");
  ASSERT_EQ(pages.items.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<std::string> texts = texts_of(pages.items[i]);
    EXPECT_EQ(texts, std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i + 1)));
    EXPECT_TRUE(at(pages.items[i], "has_more").boolean) << i;
  }
  EXPECT_EQ(at(*result, "committed").text, third);
  EXPECT_GT(unigram(at(*result, "reopened"), third), 0.0);
}

struct FailureCase {
  const char* name;
  std::string keys;
  std::string expected;
  std::vector<Segment> segments;
  std::string error;
};

TEST_F(ScenarioReplayTest, ScenarioFaultsEndTheReplayWithTheirMessage) {
  const std::vector<FailureCase> cases = {
      {"last segment leaves keys, before the commit is compared", "nihao", "你好", {{"你", "ni", "hao"}},
       "最终片段必须消费完整余串"},
      {"keys left differ, escaped", "nihao", "你好", {{"你", "ni", "h\"a\\o\n"}, {"好", "hao", ""}},
       R"(case 余串不一致："hao" != "h\"a\\o\n")"},
      {"middle segment takes every key", "nihao", "你好你", {{"你好", "ni'hao", ""}, {"你", "ni", ""}},
       "中间片段必须保留余串"},
      {"no such row", "nihao", "泥", {{"泥", "ni", "hao"}, {"好", "hao", ""}}, "case 缺少可选择动作：泥/ni"},
      {"reading must match too", "nihao", "你好", {{"你好", "nihao", ""}}, "case 缺少可选择动作：你好/nihao"},
      {"commit differs", "nihao", "您好", {{"你好", "ni'hao", ""}}, "case 上屏文本不一致"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const FailureCase& c = cases[i];
    auto result = replay(contract_with(9, 4), scenario_of("case", c.keys, c.expected, c.segments), std::to_string(i));
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
  }
}

TEST_F(ScenarioReplayTest, AFolderWithALearnedModelIsRefusedBeforeAnyChoice) {
  const JsonValue scenario = scenario_of("again", "nihao", "你好", {{"你好", "ni'hao", ""}});
  auto first = replay(contract_with(9, 4), scenario);
  ASSERT_TRUE(first.has_value()) << first.error();
  auto second = replay(contract_with(9, 4), scenario);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "场景必须从空用户模型开始");
}

TEST_F(ScenarioReplayTest, EmptySnapshotIsAFloatZeroCountOrMissing) {
  const std::filesystem::path installed = dir_ / "snapshot" / "packs";
  auto engine = open_contract_engine(installed, bundle());
  ASSERT_TRUE(engine.has_value()) << engine.error();
  auto allowed = user_model_snapshot(*engine, true);
  ASSERT_TRUE(allowed.has_value()) << allowed.error();
  EXPECT_EQ(contract_json_compact(*allowed), R"({"count":0.0,"unigrams":{}})");
  auto refused = user_model_snapshot(*engine, false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "模型快照缺失");
}

TEST_F(ScenarioReplayTest, AcceptanceRefusesABrokenTraceLockBeforeTheOwner) {
  auto engine = open_contract_engine(dir_ / "accept" / "packs", bundle());
  ASSERT_TRUE(engine.has_value()) << engine.error();
  auto trace = begin_composition_trace(*engine->engine, {1, 1}, ChineseKeysRequest{"nihao", {}, 0, 0}, {}, 4);
  ASSERT_TRUE(trace.has_value()) << trace.error();
  break_lock([&] { return (*trace)->lock(); });
  ProspectiveChoiceHandle nothing;
  auto receipt = accept_learning(*engine, **trace, nothing);
  ASSERT_FALSE(receipt.has_value());
  EXPECT_EQ(receipt.error(), "组字轨迹锁失效");
  // Nothing reached the owner: the model is still missing.
  auto snapshot = user_model_snapshot(*engine, true);
  ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
  EXPECT_EQ(contract_json_compact(*snapshot), R"({"count":0.0,"unigrams":{}})");
}

TEST(CheckLearnedWords, EveryWordMustBeCountedAboveZeroUnderItsOwnKey) {
  const std::vector<std::string> learned = {"你", "好"};
  struct Case {
    const char* snapshot;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {R"({"count":2.0,"unigrams":{"你":1.0,"好":0.5}})", ""},
      {R"({"count":2.0,"unigrams":{"你":1.0,"好":0.0}})", "宿主确认后缺少学习词：好"},
      {R"({"count":2.0,"unigrams":{"你":1.0,"好":-1.0}})", "宿主确认后缺少学习词：好"},
      {R"({"count":2.0,"unigrams":{"你":0,"好":1.0}})", "宿主确认后缺少学习词：你"},
      {R"({"count":2.0,"unigrams":{"你":1.0}})", "宿主确认后缺少学习词：好"},
      {R"({"count":2.0,"unigrams":{"你":1.0,"好":"1.0"}})", "宿主确认后缺少学习词：好"},
      {R"({"count":2.0,"unigrams":{"你":1.0,"你好":1.0}})", "宿主确认后缺少学习词：好"},
      {R"({"count":2.0,"unigrams":null})", "宿主确认后缺少学习词：你"},
      {R"({"count":2.0})", "宿主确认后缺少学习词：你"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snapshot);
    const auto checked = check_learned_words(*parse_json(c.snapshot), learned);
    EXPECT_EQ(checked.has_value(), c.error.empty());
    if (!checked) {
      EXPECT_EQ(checked.error(), c.error);
    }
  }
  EXPECT_TRUE(check_learned_words(*parse_json(R"({"unigrams":{}})"), {}).has_value());
}

TEST(FindSelectionRows, MatchesTextAndCarriedReadingInPageOrder) {
  auto row = [](std::string text, std::optional<std::string> reading) {
    EngineCandidate candidate;
    candidate.text = std::move(text);
    candidate.p_text = std::move(reading);
    return candidate;
  };
  const std::vector<EngineCandidate> rows = {row("你好", "nihao"), row("你", "ni"), row("你好", std::nullopt),
                                             row("你好", "nihao"), row("你好", "nihao ")};
  EXPECT_THAT(find_selection_rows(rows, "你好", "nihao"), testing::ElementsAre(0u, 3u));
  EXPECT_THAT(find_selection_rows(rows, "你", "ni"), testing::ElementsAre(1u));
  EXPECT_TRUE(find_selection_rows(rows, "你", "nǐ").empty());
  // A row without a reading never matches, not even an empty one.
  EXPECT_TRUE(find_selection_rows({row("你好", std::nullopt)}, "你好", "").empty());
}

TEST(HostDocument, InsertionRangesAndReadBackInUtf16) {
  HostDocument host;
  const HostRange first = host.insert("你好");
  EXPECT_EQ(first.start, 0u);
  EXPECT_EQ(first.end, 2u);
  const HostRange second = host.insert("😀a");  // a surrogate pair and one unit
  EXPECT_EQ(second.start, 2u);
  EXPECT_EQ(second.end, 5u);
  EXPECT_EQ(host.text().value_or(""), "你好😀a");

  EXPECT_EQ(utf16_to_utf8(u"a\xD83D").error(), "invalid utf-16: lone surrogate found");
  EXPECT_EQ(utf16_to_utf8(u"\xDE00z").error(), "invalid utf-16: lone surrogate found");
  EXPECT_EQ(utf16_to_utf8(u"\xD83Dz").error(), "invalid utf-16: lone surrogate found");
}

}  // namespace
}  // namespace tavn
