// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/realtime_query.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

// Runs the first step of a realtime query, which ends in one of three ways: an error, an empty
// product, or a frame that holds the parsed keys and their lattice. The result is an outer error
// channel around a variant, so the tests check for an error first and then ask which alternative
// the variant holds. Small lexicons of 你好, 好 and 你 fix which keys can be read and how far. The
// later tests call the helpers beside that step: the key position mapping, the prefix reparse with
// its parse mode, and the lookup of rejected texts.
class RealtimeQueryStartTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 3, {"ni'hao"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}});
  }

  static RealtimeQuery query_of(std::string_view keys, ChineseInputLayout layout = ChineseInputLayout::letters) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = 5;
    return query;
  }

  // Previews are compared through their JSON text, so one string comparison covers all that this
  // form writes, and a mismatch prints readably.
  static std::string preview_json(const InputPreview& preview) {
    return input_preview_json(preview, nullptr).value_or("cancelled");
  }

  // The product of a query that ended early, checked to be the empty product of its keys.
  static void expect_empty_product(const Result<RealtimeStart>& start, std::string_view keys) {
    ASSERT_TRUE(start.has_value()) << start.error();
    const auto* product = std::get_if<RealtimeProduct>(&*start);
    ASSERT_NE(product, nullptr) << keys << " was parsed";
    // The expected preview is computed here from the raw keys and an empty segment list: a query
    // that ends early still reports its keys, but with no segmentation.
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
  // Empty keys, the largest demand and a raised cancel flag all come together, so the error that
  // is returned shows which check runs first.
  RealtimeQuery query = query_of("");
  query.desired_count = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(start_realtime_query(handle_, query, {.cancel = &cancel}).error(), "cancelled");
  // The demand is refused before the empty keys could give the empty product.
  EXPECT_EQ(start_realtime_query(handle_, query).error(), "invalid request: candidate demand overflow");
  // One below the maximum is the largest demand accepted. It and 0 both pass the check and go on
  // to the empty keys.
  query.desired_count = std::numeric_limits<std::uint64_t>::max() - 1;
  expect_empty_product(start_realtime_query(handle_, query), "");
  query.desired_count = 0;
  expect_empty_product(start_realtime_query(handle_, query), "");
}

TEST_F(RealtimeQueryStartTest, UnreadableInputGivesTheEmptyProduct) {
  // No keys at all, separators alone, a character that is neither letter nor separator, and digits
  // on the letter layout: each ends in the empty product, not in an error.
  const char* unreadable[] = {"", "'''", "ni!hao", "12"};
  for (const char* keys : unreadable) expect_empty_product(start_realtime_query(handle_, query_of(keys)), keys);
  // 1 and 0 are no keys of the digit layout.
  expect_empty_product(start_realtime_query(handle_, query_of("6441", ChineseInputLayout::digits)), "6441");

  // An engine for another language gives the empty product even for "ni'hao", which the fixture's
  // engine reads into a frame.
  testdata::ImlxTables tables;
  tables.language = "ug";
  tables.words = {"a"};
  tables.counts = {1};
  const EngineHandle other = make_engine_handle(testdata::engine_from_tables(tables));
  expect_empty_product(start_realtime_query(other, query_of("ni'hao")), "ni'hao");
}

TEST_F(RealtimeQueryStartTest, ReadableKeysGiveTheFrame) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
    const char* parsed_keys;
    std::size_t accepted_end;
  };
  // "nih" reaches its end: the h is read as the abbreviated second syllable of 你好.
  using enum ChineseInputLayout;
  // The parse drops the apostrophe, so "ni'hao" ends at 5 like "nihao". "nihaoa" keeps all six
  // keys in the parse, but acceptance stops at 5 because no word of this lexicon starts with the
  // last a.
  const Case cases[] = {{"nihao", letters, "nihao", 5},  {"ni'hao", letters, "nihao", 5},
                        {"nih", letters, "nih", 3},      {"nihaoa", letters, "nihaoa", 5},
                        {"64426", digits, "64426", 5},   {"ni426", digits, "ni426", 5}};
  for (const Case& c : cases) {
    auto start = start_realtime_query(handle_, query_of(c.keys, c.layout));
    ASSERT_TRUE(start.has_value()) << c.keys << ": " << start.error();
    const auto* frame = std::get_if<RealtimeFrame>(&*start);
    ASSERT_NE(frame, nullptr) << c.keys;
    EXPECT_EQ(frame->primary.keys, c.parsed_keys);
    EXPECT_FALSE(frame->lattice.span_rows.empty()) << c.keys;
    EXPECT_FALSE(frame->lattice.first_word_rows.empty()) << c.keys;
    EXPECT_EQ(frame->accepted_end, c.accepted_end) << c.keys;
    EXPECT_FALSE(frame->first_non_exact.has_value()) << c.keys;  // no LM entries asked for
  }
}

TEST_F(RealtimeQueryStartTest, AStrictQueryNeedsACompleteReadingOfEveryKey) {
  // Without strict both inputs give a frame. Strict refuses "nih" because its h merely abbreviates
  // a syllable, and "nihaoa" because its last key stays unread.
  for (const char* keys : {"nih", "nihaoa"}) {
    expect_empty_product(start_realtime_query(handle_, query_of(keys), {.strict = true}), keys);
  }
  auto start = start_realtime_query(handle_, query_of("64426", ChineseInputLayout::digits), {.strict = true});
  ASSERT_TRUE(start.has_value());
  const auto* frame = std::get_if<RealtimeFrame>(&*start);
  ASSERT_NE(frame, nullptr);
  // Acceptance has to reach the last position and no unfinished tail may remain.
  EXPECT_EQ(frame->accepted_end, frame->primary.position_count());
  EXPECT_FALSE(frame->primary.open_tail.has_value());
}

TEST_F(RealtimeQueryStartTest, TheFirstKeyNotTypedAsItselfIsFoundOnlyForLmQueries) {
  // The n and i at 0 and 1 are typed as themselves, and the 4 at index 2 is the first key that
  // stands for a letter, hence the expected 2.
  RealtimeQuery query = query_of("ni426", ChineseInputLayout::digits);
  query.lm_limit = 3;
  auto start = start_realtime_query(handle_, query);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(std::get<RealtimeFrame>(*start).first_non_exact, std::optional<std::size_t>(2));
  // Letters on the digit layout are typed as themselves; on the letter layout no key is marked.
  query = query_of("nihao", ChineseInputLayout::digits);
  query.lm_limit = 3;
  EXPECT_FALSE(std::get<RealtimeFrame>(*start_realtime_query(handle_, query)).first_non_exact);
  // With no key marked as typed exactly, the very first one already counts, so the result is
  // position 0 and not an empty optional.
  query = query_of("nihao", ChineseInputLayout::letters);
  query.lm_limit = 3;
  EXPECT_EQ(std::get<RealtimeFrame>(*start_realtime_query(handle_, query)).first_non_exact,
            std::optional<std::size_t>(0));

  // Positions count the virtual separator nodes as well as the keys, so a key index moves up by
  // one for each separator at or before the position it reaches.
  KeyParse crossed;
  crossed.keys = "abcdef";
  crossed.virtual_nodes = {1, 3};
  EXPECT_EQ(key_index_position(crossed, 0), 0u);
  EXPECT_EQ(key_index_position(crossed, 1), 2u);  // the separator at 1 comes first
  EXPECT_EQ(key_index_position(crossed, 2), 4u);  // 2 -> 3, and the separator at 3 counts too
  // Both separators lie before this key: 5 + 2 = 7.
  EXPECT_EQ(key_index_position(crossed, 5), 7u);
}

TEST_F(RealtimeQueryStartTest, ReparseReadsAPrefixUnderTheOwnersParseMode) {
  // The result has two layers: the outer one fails on cancellation, while the inner optional is
  // empty when the prefix cannot be read. Callers have to test both.
  auto prefix = reparse_prefix(handle_, "niha", ChineseInputLayout::letters, 0, nullptr);
  ASSERT_TRUE(prefix.has_value());
  ASSERT_TRUE(prefix->has_value());
  EXPECT_EQ((*prefix)->keys, "niha");
  EXPECT_FALSE(reparse_prefix(handle_, "ni!", ChineseInputLayout::letters, 0, nullptr)->has_value());
  CancelFlag cancel{1};
  EXPECT_EQ(reparse_prefix(handle_, "niha", ChineseInputLayout::letters, 0, &cancel).error(), "cancelled");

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
  // "nihoa" is "nihao" with its last two letters swapped. Both modes can parse it, so the
  // correction shows up as extra edges and not as success against failure.
  const auto with = reparse_prefix(corrected, "nihoa", ChineseInputLayout::letters, 0, nullptr).value();
  const auto without = reparse_prefix(plain, "nihoa", ChineseInputLayout::letters, 0, nullptr).value();
  ASSERT_TRUE(with && without);
  EXPECT_GT(with->edges.size(), without->edges.size());
}

TEST_F(RealtimeQueryStartTest, RejectedTextsComeFromTheAttachedModelElseTheEnginesOwn) {
  engine_layer_make_mut(handle_.layer).choice.rejected_candidates.insert("你好");
  EXPECT_TRUE(is_rejected_text(handle_, "你好"));
  EXPECT_FALSE(is_rejected_text(handle_, "你"));

  auto model = std::make_shared<UserModel>();
  model->choice.rejected_candidates.insert("你");
  // Attaching a model replaces the engine's own set and does not merge with it: 你好 is still in the
  // layer's set but no longer counts as rejected.
  handle_.user_model = model;
  EXPECT_TRUE(is_rejected_text(handle_, "你"));
  EXPECT_FALSE(is_rejected_text(handle_, "你好"));
}

}  // namespace
}  // namespace tavn
