// SPDX-License-Identifier: Apache-2.0
// Whole realtime queries from keys to the published page: ranking, limits, native choices, the
// cut back to the accepted prefix, the ways leads are gathered, trace lines and the retained pool.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/realtime_product/retained_pool.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_input_preview/input_preview.h"

namespace tavn {
namespace {

class RealtimePagesTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"号", 2, {"hao"}},
           {"你", 4, {"ni"}},
           {"泥", 1, {"ni"}}});
  }

  static RealtimeQuery query_of(std::string_view keys, ChineseInputLayout layout = ChineseInputLayout::letters,
                                std::uint64_t desired = 20) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = desired;
    return query;
  }

  RealtimeProduct run(const RealtimeQuery& query, const RealtimeQueryOptions& options = {}) {
    auto product = realtime_query(handle_, query, options);
    EXPECT_TRUE(product) << query.keys << ": " << product.error();
    return product ? std::move(*product) : RealtimeProduct{};
  }

  static std::vector<std::string> texts(const RealtimeProduct& product) {
    std::vector<std::string> out;
    for (const PublishedCandidate& c : product.candidates) out.push_back(c.text);
    return out;
  }

  static std::vector<std::string> kinds(const RealtimeProduct& product) {
    std::vector<std::string> out;
    for (const std::string& line : product.trace_lines) {
      const std::size_t start = line.find("\"kind\":\"") + 8;
      out.push_back(line.substr(start, line.find('"', start) - start));
    }
    return out;
  }

  // Every page entry read from the word graph carries a bound choice whose digest holds; the
  // typed letters (without apostrophes) carry flag 1 and none.
  static void expect_native_choices(const RealtimeProduct& product, std::string_view keys) {
    std::string letters(keys);
    std::erase(letters, '\'');
    ASSERT_EQ(product.candidate_flags.size(), product.candidates.size());
    ASSERT_EQ(product.native_choices.size(), product.candidates.size());
    for (std::size_t i = 0; i < product.candidates.size(); ++i) {
      const auto& choice = product.native_choices[i];
      if (product.candidate_flags[i] == 1) {
        EXPECT_FALSE(choice) << keys << " " << i;
        EXPECT_EQ(product.candidates[i].text, letters);
        continue;
      }
      ASSERT_TRUE(choice) << keys << " " << i;
      EXPECT_EQ(product.candidate_flags[i], 0);
      EXPECT_TRUE(native_choice_digest_matches(*choice)) << keys << " " << i;
      EXPECT_EQ(choice->bound_query->keys, keys);
      EXPECT_EQ(choice->display.text, product.candidates[i].text);
    }
  }
};

TEST_F(RealtimePagesTest, LetterDigitAndApostropheKeysPublishRankedPages) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
    std::vector<std::string> page;  // its first entries
    std::uint64_t whole_key_count;
  };
  // The whole words first, the first words of the input next, the sentences after them; letter
  // keys end with the typed letters themselves. Corrected digit keys read longer sentences too.
  const std::vector<std::string> ni_hao = {"你好", "拟好", "你", "泥", "你号", "泥好", "泥号"};
  std::vector<std::string> ni_hao_typed = ni_hao;
  ni_hao_typed.push_back("nihao");
  const Case cases[] = {
      {"nihao", ChineseInputLayout::letters, ni_hao_typed, 5},
      {"ni'hao", ChineseInputLayout::letters, ni_hao_typed, 6},
      {"64426", ChineseInputLayout::digits, ni_hao, 5},
  };
  for (const Case& c : cases) {
    const RealtimeProduct product = run(query_of(c.keys, c.layout));
    std::vector<std::string> page = texts(product);
    if (c.layout == ChineseInputLayout::digits) {
      ASSERT_GT(page.size(), c.page.size());
      page.resize(c.page.size());
    }
    EXPECT_EQ(page, c.page) << c.keys;
    EXPECT_FALSE(product.has_more) << c.keys;
    ASSERT_FALSE(product.candidates.empty());
    EXPECT_EQ(product.candidates[0].key_count, c.whole_key_count) << c.keys;
    EXPECT_EQ(product.candidates[0].readings, "ni'hao") << c.keys;
    expect_native_choices(product, c.keys);
    EXPECT_TRUE(product.trace_lines.empty()) << c.keys;
    // The preview shows the leading candidate's syllables.
    EXPECT_EQ(product.preview.spans.front().text, "ni") << c.keys;
    EXPECT_EQ(product.preview.spans.back().text, "hao") << c.keys;
  }
}

// A context text that is not UTF-8 is absent: the query pages and binds its choices to the same
// left context as the query without it. A learned pair after 你 makes the kept word count.
TEST_F(RealtimePagesTest, AContextTextThatIsNotUtf8IsAbsent) {
  auto model = std::make_shared<UserModel>();
  add_word_count(model->bigrams, std::string("你") + kPairSeparator + "拟好", 40.0);
  handle_.user_model = model;
  const auto page = [&](std::vector<std::string> context) {
    RealtimeQuery query = query_of("nihao");
    query.context = std::move(context);
    const RealtimeProduct product = run(query);
    std::string out = fmt::format("more {}\n", product.has_more);
    for (std::size_t i = 0; i < product.candidates.size(); ++i) {
      const PublishedCandidate& c = product.candidates[i];
      const auto& choice = product.native_choices[i];
      out += fmt::format("{} {} {} {} {} {}\n", c.text, c.readings.value_or("-"), c.tokens.value_or("-"), c.ui_score,
                         c.key_count, choice ? choice->context_tail.value_or("-") : "no choice");
    }
    return out;
  };
  const std::string none = page({});
  const std::string ni = page({"你"});
  ASSERT_NE(ni, none) << "the context counts";
  const std::string cut_ni = "\xE4\xBD";
  struct Case {
    std::vector<std::string> context;
    const std::string& same_as;
  };
  const Case cases[] = {
      {{"\xE3"}, none},
      {{"\xE3", "\xFF"}, none},
      {{"你", "\xE3"}, ni},
      {{"\xE3", "你"}, ni},
      {{"你", cut_ni}, ni},
      {{"你", "a\xC0\xAF"}, ni},
  };
  for (const Case& c : cases) EXPECT_EQ(page(c.context), c.same_as) << testing::PrintToString(c.context);
}

TEST_F(RealtimePagesTest, TheLimitCutsThePageAndTellsWhetherMoreExisted) {
  const RealtimeProduct all = run(query_of("nihao"));
  const std::size_t n = all.candidates.size();
  ASSERT_GT(n, 2u);
  for (const std::uint64_t desired : {std::uint64_t{0}, std::uint64_t{1}, n - 1, std::uint64_t{n}}) {
    const RealtimeProduct page = run(query_of("nihao", ChineseInputLayout::letters, desired));
    std::vector<std::string> expected = texts(all);
    expected.resize(desired);
    EXPECT_EQ(texts(page), expected) << desired;
    EXPECT_EQ(page.has_more, desired < n) << desired;
    EXPECT_EQ(page.native_choices.size(), desired);
  }
}

TEST_F(RealtimePagesTest, ExplainingAddsTheTraceLinesInStepOrder) {
  RealtimeQuery query = query_of("nihao", ChineseInputLayout::letters, 3);
  query.explain = true;
  const RealtimeProduct product = run(query);
  EXPECT_EQ(kinds(product), (std::vector<std::string>{"canonical_admitted_arcs", "realtime_forward", "swap_gate_rejected",
                                                      "choice_candidate", "choice_candidate", "choice_candidate",
                                                      "query_lm"}));
  EXPECT_NE(product.trace_lines[3].find("\"page_index\":0,\"text\":\"你好\",\"consumed\":5,\"origin\":\"whole\""),
            std::string::npos)
      << product.trace_lines[3];
  EXPECT_TRUE(product.trace_lines.back().ends_with(",\"has_more\":true}")) << product.trace_lines.back();

  // With LM results the LM query runs the forward search before the admitted arcs are written.
  query.lm_limit = 2;
  const RealtimeProduct with_lm = run(query);
  std::vector<std::string> first_kinds = kinds(with_lm);
  first_kinds.resize(2);
  EXPECT_EQ(first_kinds, (std::vector<std::string>{"realtime_forward", "canonical_admitted_arcs"}));
  EXPECT_EQ(with_lm.lm_results.size(), 2u);
  EXPECT_EQ(with_lm.lm_results[0].text, "ni");
}

TEST_F(RealtimePagesTest, UnreadableLastKeysAreCutBackToTheAcceptedPrefix) {
  RealtimeQuery query = query_of("nihaoma");
  query.lm_limit = 5;
  query.explain = true;
  const RealtimeProduct product = run(query);
  ASSERT_FALSE(product.candidates.empty());
  EXPECT_EQ(product.candidates[0].text, "你好");
  for (std::size_t i = 0; i < product.candidates.size(); ++i) {
    // Only the typed letters cover the unread keys.
    const PublishedCandidate& c = product.candidates[i];
    if (product.candidate_flags[i] == 1) EXPECT_EQ(c.key_count, 7u);
    else EXPECT_LE(c.key_count, 5u) << c.text;
  }
  expect_native_choices(product, "nihaoma");
  // The graph that published them read the five bytes of the prefix; a query read whole says so.
  EXPECT_EQ(product.consumed_key_bytes, 5u);
  EXPECT_EQ(run(query_of("nihao")).consumed_key_bytes, 5u);
  EXPECT_EQ(run(query_of("nihaohao")).consumed_key_bytes, 8u);
  // One admitted-arcs line per graph: the full keys and the prefix.
  std::size_t arcs_lines = 0;
  for (const std::string& kind : kinds(product)) arcs_lines += kind == "canonical_admitted_arcs" ? 1 : 0;
  EXPECT_EQ(arcs_lines, 2u);
  // The LM results read the full keys; the preview still covers all of them.
  ASSERT_FALSE(product.lm_results.empty());
  EXPECT_EQ(product.lm_results[0].text, "ni");
  EXPECT_EQ(product.preview.keys, "nihaoma");
  EXPECT_EQ(product.preview.spans.back().end, 7u);
}

TEST_F(RealtimePagesTest, WithoutAWordAtTheFirstKeyOnlyTheCodeTableAndTheTypedLettersRemain) {
  const RealtimeProduct letters = run(query_of("ma"));
  EXPECT_EQ(texts(letters), (std::vector<std::string>{"ma"}));
  EXPECT_EQ(letters.candidate_flags, (std::vector<std::uint8_t>{1}));
  EXPECT_FALSE(letters.native_choices[0]);
  // The raw keys are segmented by the input assets.
  ASSERT_EQ(letters.preview.spans.size(), 1u);
  EXPECT_EQ(letters.preview.spans[0].kind, SegmentKind::syllable);

  // Digit keys have no typed-letters candidate.
  EXPECT_TRUE(run(query_of("82", ChineseInputLayout::digits)).candidates.empty());
}

TEST_F(RealtimePagesTest, CharacterModePublishesSingleCharactersOnly) {
  RealtimeQuery query = query_of("nihao");
  query.character_mode = true;
  const RealtimeProduct product = run(query);
  EXPECT_EQ(texts(product), (std::vector<std::string>{"你", "泥"}));
  for (const auto& choice : product.native_choices) {
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->characters_only);
    EXPECT_EQ(choice->origin, ChoiceOrigin::partial);
    EXPECT_TRUE(native_choice_digest_matches(*choice));
  }
  // The best first word scores 1 less the whole word's share.
  EXPECT_GT(product.candidates[0].ui_score, product.candidates[1].ui_score);
}

TEST_F(RealtimePagesTest, AStrictDigitQueryReadsEveryKey) {
  const RealtimeProduct product = run(query_of("64426", ChineseInputLayout::digits), {.strict = true});
  ASSERT_FALSE(product.candidates.empty());
  EXPECT_EQ(product.candidates[0].text, "你好");
}

TEST_F(RealtimePagesTest, TheRetainedPoolIsWrittenOnlyBySuccessfulGatedQueries) {
  RetainedPool pool;
  run(query_of("nihaohao"), {.retained_pool = &pool});
  ASSERT_FALSE(pool.paths.empty());
  for (const RetainedPath& path : pool.paths) {
    EXPECT_TRUE(native_choice_digest_matches(path.choice));
    EXPECT_EQ(path.identity.size(), 64u);
  }
  EXPECT_EQ(pool.end_offset, 8u);
  const std::size_t kept = pool.paths.size();

  // No gate without a word at the first key; a cancelled query fails: the pool stays.
  run(query_of("ma"), {.retained_pool = &pool});
  EXPECT_EQ(pool.paths.size(), kept);
  CancelFlag cancel{1};
  EXPECT_EQ(realtime_query(handle_, query_of("nihao"), {.cancel = &cancel, .retained_pool = &pool}).error(), "cancelled");
  EXPECT_EQ(pool.paths.size(), kept);
  EXPECT_EQ(pool.end_offset, 8u);
}

// Everything a retained pool holds that tells one pool from another.
std::vector<std::string> pool_fields(const RetainedPool& pool) {
  std::vector<std::string> fields{std::to_string(pool.suggestion_present), std::to_string(pool.suggestion_position),
                                  pool.suggestion_identity.value_or("-"), std::to_string(pool.exclude_flagged),
                                  std::to_string(pool.required_flag_bit0), std::to_string(pool.end_offset)};
  for (const RetainedPath& path : pool.paths) fields.push_back(path.identity + (path.admitted ? " admitted" : ""));
  return fields;
}

TEST_F(RealtimePagesTest, AQueryFailingAfterItsPoolWasBuiltLeavesTheCallersPool) {
  RetainedPool pool;
  run(query_of("nihao"), {.retained_pool = &pool});
  ASSERT_FALSE(pool.paths.empty());
  ASSERT_EQ(pool.end_offset, 5u);
  const std::vector<std::string> before = pool_fields(pool);

  // A code key naming a word past the lexicon's end: the gated query builds its pool, then fails
  // reading the code table for its leads.
  KeyListBuilder keys;
  const TranslitKeyList& intact = engine_->translit_keys;
  bool added = false;
  for (std::size_t i = 0; i < intact.size(); ++i) {
    if (!added && intact.key_at(i) > ";nihaohao") {
      keys.add(";nihaohao", static_cast<std::uint32_t>(engine_->lexicon.word_count));
      added = true;
    }
    keys.add(intact.key_at(i), intact.word_id_at(i));
  }
  ASSERT_TRUE(added);
  engine_->translit_keys = TranslitKeyList(*keys.finish());
  build_lexical_prefix_index(engine_->translit_keys, engine_->chinese->inventory.get());
  handle_ = make_engine_handle(engine_);

  auto failed = realtime_query(handle_, query_of("nihaohao"), {.retained_pool = &pool});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("word counts"), std::string::npos) << failed.error();
  EXPECT_EQ(pool_fields(pool), before);
}

}  // namespace
}  // namespace tavn
