#include "ime_core/realtime_product/realtime_query.h"

#include <gtest/gtest.h>

#include <limits>

#include "../zh_lattice/lattice_fixture.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

class RealtimeQueryStartTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 3, {"ni'hao"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}});
  }

  static RealtimeQuery query_of(std::string_view keys, std::uint32_t layout = 0) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = 5;
    return query;
  }

  static std::string preview_json(const InputPreview& preview) {
    return input_preview_json(preview, nullptr).value_or("cancelled");
  }

  // The product of a query that ended early, checked to be the empty product of its keys.
  static void expect_empty_product(const Result<RealtimeStart>& start, std::string_view keys) {
    ASSERT_TRUE(start.has_value()) << start.error();
    const auto* product = std::get_if<RealtimeProduct>(&*start);
    ASSERT_NE(product, nullptr) << keys << " was parsed";
    const auto unsegmented = check_input_progress(keys, std::span<const InputSegment>(), nullptr);
    EXPECT_EQ(preview_json(product->preview), preview_json(*unsegmented)) << keys;
    EXPECT_TRUE(product->candidates.empty());
    EXPECT_TRUE(product->candidate_flags.empty());
    EXPECT_TRUE(product->native_choices.empty());
    EXPECT_TRUE(product->lm_results.empty());
    EXPECT_TRUE(product->trace_lines.empty());
    EXPECT_FALSE(product->has_more);
  }
};

TEST_F(RealtimeQueryStartTest, CancelComesFirstThenTheDemandCheck) {
  CancelFlag cancel{1};
  RealtimeQuery query = query_of("");
  query.desired_count = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(start_realtime_query(handle_, query, &cancel).error(), "cancelled");
  // The demand is refused before the empty keys could give the empty product.
  EXPECT_EQ(start_realtime_query(handle_, query, nullptr).error(), "invalid request: candidate demand overflow");
  query.desired_count = std::numeric_limits<std::uint64_t>::max() - 1;
  expect_empty_product(start_realtime_query(handle_, query, nullptr), "");
  query.desired_count = 0;
  expect_empty_product(start_realtime_query(handle_, query, nullptr), "");
}

TEST_F(RealtimeQueryStartTest, UnreadableInputGivesTheEmptyProduct) {
  const char* unreadable[] = {"", "'''", "ni!hao", "12"};
  for (const char* keys : unreadable) expect_empty_product(start_realtime_query(handle_, query_of(keys), nullptr), keys);
  // 1 and 0 are no keys of the digit layout.
  expect_empty_product(start_realtime_query(handle_, query_of("6441", 1), nullptr), "6441");

  testdata::ImlxTables tables;
  tables.language = "ug";
  tables.words = {"a"};
  tables.counts = {1};
  const EngineHandle other = make_engine_handle(testdata::engine_from_tables(tables));
  expect_empty_product(start_realtime_query(other, query_of("ni'hao"), nullptr), "ni'hao");
}

TEST_F(RealtimeQueryStartTest, ReadableKeysGiveThePrimaryParse) {
  struct Case {
    const char* keys;
    std::uint32_t layout;
    const char* parsed_keys;
  };
  const Case cases[] = {{"nihao", 0, "nihao"}, {"ni'hao", 0, "nihao"}, {"nih", 0, "nih"}, {"64426", 1, "64426"}, {"ni426", 1, "ni426"}};
  for (const Case& c : cases) {
    auto start = start_realtime_query(handle_, query_of(c.keys, c.layout), nullptr);
    ASSERT_TRUE(start.has_value()) << c.keys << ": " << start.error();
    const auto* parse = std::get_if<KeyParse>(&*start);
    ASSERT_NE(parse, nullptr) << c.keys;
    EXPECT_EQ(parse->keys, c.parsed_keys);
    EXPECT_FALSE(parse->edges.empty()) << c.keys;
  }
}

TEST_F(RealtimeQueryStartTest, ReparseReadsAPrefixUnderTheOwnersParseMode) {
  auto prefix = reparse_prefix(handle_, "niha", 0, 0, nullptr);
  ASSERT_TRUE(prefix.has_value());
  ASSERT_TRUE(prefix->has_value());
  EXPECT_EQ((*prefix)->keys, "niha");
  EXPECT_FALSE(reparse_prefix(handle_, "ni!", 0, 0, nullptr)->has_value());
  CancelFlag cancel{1};
  EXPECT_EQ(reparse_prefix(handle_, "niha", 0, 0, &cancel).error(), "cancelled");

  // A swapped pair of letters is read as a correction only when both options are on.
  EngineHandle corrected = handle_;
  corrected.options[0] = corrected.options[1] = true;
  EngineHandle plain = handle_;
  plain.options[1] = false;
  EXPECT_EQ(realtime_parse_mode(corrected), ParseMode::all);
  EXPECT_EQ(realtime_parse_mode(plain), ParseMode::off);
  plain.options[0] = false;
  plain.options[1] = true;
  EXPECT_EQ(realtime_parse_mode(plain), ParseMode::off);
  const auto with = reparse_prefix(corrected, "nihoa", 0, 0, nullptr).value();
  const auto without = reparse_prefix(plain, "nihoa", 0, 0, nullptr).value();
  ASSERT_TRUE(with && without);
  EXPECT_GT(with->edges.size(), without->edges.size());
}

TEST(CountUtf8Chars, CountsLeadBytes) {
  EXPECT_EQ(count_utf8_chars(""), 0u);
  EXPECT_EQ(count_utf8_chars("a"), 1u);
  EXPECT_EQ(count_utf8_chars("好"), 1u);
  EXPECT_EQ(count_utf8_chars("你好a😀"), 4u);
  EXPECT_EQ(count_utf8_chars("\x80\xBF"), 0u);  // stray continuation bytes count for nothing
}

TEST_F(RealtimeQueryStartTest, RejectedTextsComeFromTheAttachedModelElseTheEnginesOwn) {
  engine_layer_make_mut(handle_.layer).choice.rejected_candidates.insert("你好");
  EXPECT_TRUE(is_rejected_text(handle_, "你好"));
  EXPECT_FALSE(is_rejected_text(handle_, "你"));

  auto model = std::make_shared<UserModel>();
  model->choice.rejected_candidates.insert("你");
  handle_.user_model = model;
  EXPECT_TRUE(is_rejected_text(handle_, "你"));
  EXPECT_FALSE(is_rejected_text(handle_, "你好"));
}

}  // namespace
}  // namespace tavn
