// SPDX-License-Identifier: Apache-2.0
// The pages of one segment on an engine over a real owner whose pages a script answers, for the
// pages the real engine never gives: two rows of one text and reading, a grown page that changes
// its front, a count that would overflow.
#include "contract/segment_pages.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"
#include "contract/contract_json.h"

namespace tavn {
namespace {

constexpr std::string_view kNihaoComposition =
    R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},)"
    R"({"start":2,"end":5,"kind":"syllable","text":"hao"}]})";

std::string row(std::string_view w, std::string_view p, int n = 5) {
  return fmt::format(R"({{"w":"{}","s":0.5,"n":{},"p":"{}","source":"native"}})", w, n, p);
}

std::string rows_of(const std::vector<std::string>& rows) {
  std::string text = "[";
  for (std::size_t i = 0; i < rows.size(); ++i) text += (i > 0 ? "," : "") + rows[i];
  return text + "]";
}

class SegmentPagesTest : public testdata::EngineOpsTest {
 protected:
  // The pages answered in turn, the last one again for every later call; has_more is set on all
  // but the last.
  void answer(std::vector<std::vector<std::string>> pages) {
    pages_ = std::move(pages);
    script_->composition = kNihaoComposition;
    auto source = testdata::scripted_source(script_);
    auto scripted = std::make_shared<PageSource>(*source);
    scripted->query_page = [this, inner = source->query_page](auto... args) {
      const std::size_t call = std::min<std::size_t>(script_->page_calls, pages_.size() - 1);
      script_->rows = rows_of(pages_[call]);
      script_->row_count = pages_[call].size();
      script_->has_more = call + 1 < pages_.size() ? 1 : 0;
      return inner(args...);
    };
    engine_ = direct_zh(scripted);
    ASSERT_NE(engine_, nullptr);
  }
  Result<ShownRow> fetch(std::string_view text, std::string_view reading, std::uint32_t step = 1) {
    return fetch_until_shown(engine_, ChineseKeysRequest{"nihao", {"前"}, 0, 0}, step, "s", text, reading, pages_seen_);
  }

  std::shared_ptr<testdata::PageScript> script_ = std::make_shared<testdata::PageScript>();
  std::vector<std::vector<std::string>> pages_;
  std::shared_ptr<NativeEngine> engine_;
  std::vector<JsonValue> pages_seen_;
};

TEST_F(SegmentPagesTest, TwoRowsOfOneTextAndReadingAreAmbiguousEvenWhenOneWouldFit) {
  answer({{row("你好", "ni'hao", 5), row("你好", "ni'hao", 2)}});
  auto found = fetch("你好", "ni'hao");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error(), "s 选择动作不唯一：你好/ni'hao");
  EXPECT_EQ(pages_seen_.size(), 1u);
}

TEST_F(SegmentPagesTest, GrowsStepByStepAndRecordsEveryPage) {
  answer({{row("你好", "ni'hao")},
          {row("你好", "ni'hao"), row("你", "ni", 2)},
          {row("你好", "ni'hao"), row("你", "ni", 2), row("泥", "ni", 2)}});
  auto found = fetch("泥", "ni", 3);
  ASSERT_TRUE(found.has_value()) << found.error();
  EXPECT_EQ(found->index, 2u);
  EXPECT_EQ(script_->page_calls, 3);
  EXPECT_EQ(script_->desired_count, 9u);  // 3, 6, 9
  ASSERT_EQ(pages_seen_.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pages_seen_[i].find("candidates")->items.size(), i + 1);
    EXPECT_EQ(contract_json_compact(*pages_seen_[i].find("context")), R"(["前"])");
  }
}

TEST_F(SegmentPagesTest, PageFaults) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> pages;
    std::uint32_t step;
    std::string error;
  };
  const std::uint32_t half = std::uint32_t{1} << 31;
  const std::vector<Case> cases = {
      {"a grown page changes its front",
       {{row("你好", "ni'hao")}, {row("你", "ni", 2), row("你好", "ni'hao")}},
       1,
       "扩页改变已发布候选前缀"},
      {"nothing more to show", {{row("你好", "ni'hao")}}, 1, "s 缺少可选择动作：泥/ni"},
      {"the next count reaches 2^32", {{row("你好", "ni'hao")}, {row("你好", "ni'hao")}}, half, "候选需求溢出"},
  };
  for (const Case& c : cases) {
    answer(c.pages);
    script_->page_calls = 0;
    auto found = fetch("泥", "ni", c.step);
    ASSERT_FALSE(found.has_value()) << c.name;
    EXPECT_EQ(found.error(), c.error) << c.name;
  }
}

TEST_F(SegmentPagesTest, RecordsNameEveryRowSourceAndSpanKind) {
  answer({{R"({"w":"你好","s":0.5,"n":5,"p":"ni'hao","source":"native"})",
           R"({"w":"妮好","s":0.0,"n":5,"source":"overlay"})", R"({"w":"nihao","s":0.0,"n":5,"source":"raw"})"}});
  auto found = fetch("你好", "ni'hao");
  ASSERT_TRUE(found.has_value()) << found.error();
  ASSERT_EQ(pages_seen_.size(), 1u);
  std::vector<std::string> sources;
  for (const JsonValue& candidate : pages_seen_[0].find("candidates")->items)
    sources.push_back(candidate.find("source")->text);
  EXPECT_EQ(sources, (std::vector<std::string>{"native", "overlay", "raw"}));
  EXPECT_EQ(contract_json_compact(*pages_seen_[0].find("composition")),
            R"({"keys":"nihao","spans":[{"end":2,"kind":"syllable","start":0,"text":"ni"},)"
            R"({"end":5,"kind":"syllable","start":2,"text":"hao"}]})");
}

TEST(KeysAfterRow, StaysWithinTheKeysOnCharacterBoundaries) {
  EXPECT_EQ(keys_after_row("nihao", 2).value_or("?"), "hao");
  EXPECT_EQ(keys_after_row("nihao", 5).value_or("?"), "");
  EXPECT_EQ(keys_after_row("nihao", 6).error(), "候选消费超出UTF-8按键范围");
  EXPECT_EQ(keys_after_row("ni你", 3).error(), "候选消费超出UTF-8按键范围");  // inside 你
  EXPECT_EQ(keys_after_row("ni你", 5).value_or("?"), "");
}

}  // namespace
}  // namespace tavn
