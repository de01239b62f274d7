// SPDX-License-Identifier: Apache-2.0
// Scenario replay on the real default zh pack (build/bin/packs, written by tools/build-data).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contract/contract_json.h"
#include "contract/scenario_replay.h"
#include "contract_values.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;

using testdata::at;
using testdata::scenario_of;
using testdata::Segment;
using testdata::texts_of;

JsonValue contract_with(std::uint32_t desired_count) { return testdata::contract_with(desired_count, 4); }

double unigram(const JsonValue& snapshot, const std::string& word) {
  const JsonValue* count = at(snapshot, "unigrams").find(word);
  return count != nullptr ? count->as_binary64().value_or(0.0) : 0.0;
}

class DefaultPackReplayTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kPackDir / "zh.imp")) GTEST_SKIP() << "no default packs in " << kPackDir;
    TempDirTest::SetUp();
  }
  Result<JsonValue> replay(const JsonValue& contract, const JsonValue& scenario, const std::string& folder) {
    const std::filesystem::path scenario_dir = dir_ / "scenarios" / folder;
    std::filesystem::create_directories(scenario_dir);
    return replay_scenario(contract, scenario, scenario_dir, kPackDir);
  }
};

TEST_F(DefaultPackReplayTest, NihaoTwoSegmentsAndAThirdFetchCandidate) {
  auto nihao = replay(contract_with(5), scenario_of("nihao", "nihao", "你好", {{"你好", "ni'hao", ""}}), "0");
  ASSERT_TRUE(nihao.has_value()) << nihao.error();
  EXPECT_EQ(at(*nihao, "committed").text, "你好");
  EXPECT_EQ(contract_json_compact(at(*nihao, "receipt")), R"({"error_code":0,"outcome":1})");
  ASSERT_EQ(at(*nihao, "pages").items.size(), 1u);
  EXPECT_EQ(texts_of(at(*nihao, "pages").items[0]).front(), "你好");
  EXPECT_GT(unigram(at(*nihao, "reopened"), "你好"), 0.0);

  auto two = replay(contract_with(5),
                    scenario_of("two", "nihao", "你好", {{"你", "ni", "hao"}, {"好", "hao", ""}}), "1");
  ASSERT_TRUE(two.has_value()) << two.error();
  EXPECT_EQ(at(*two, "committed").text, "你好");
  EXPECT_GT(unigram(at(*two, "reopened"), "你"), 0.0);
  EXPECT_GT(unigram(at(*two, "reopened"), "好"), 0.0);

  // The third row of the first page, a one-syllable word, wanted with one candidate a page.
  const JsonValue& first_page = at(*nihao, "pages").items[0];
  ASSERT_GE(at(first_page, "candidates").items.size(), 3u);
  const JsonValue& third = at(first_page, "candidates").items[2];
  ASSERT_EQ(at(third, "n").text, "2") << contract_json_compact(third);
  const std::string word = at(third, "w").text;
  auto late = replay(contract_with(1),
                     scenario_of("late", "nihao", word + "好", {{word, at(third, "p").text, "hao"}, {"好", "hao", ""}}),
                     "2");
  ASSERT_TRUE(late.has_value()) << late.error();
  const JsonValue& pages = at(*late, "pages");
  ASSERT_GE(pages.items.size(), 4u);
  const std::vector<std::string> order = texts_of(first_page);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(texts_of(pages.items[i]),
              std::vector<std::string>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(i + 1)));
  }
  EXPECT_EQ(at(*late, "committed").text, word + "好");
  EXPECT_GT(unigram(at(*late, "reopened"), word), 0.0);
}

}  // namespace
}  // namespace tavn
