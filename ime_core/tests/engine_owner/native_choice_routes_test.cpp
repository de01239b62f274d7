// SPDX-License-Identifier: Apache-2.0
// Native choice learning of choices made through the call surface: which route establishes the
// target, when a registered reading adds the same choice typed in plain letters, and a fit that
// no weights satisfy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../choice_learning/hand_decoder.h"
#include "choice_job_fixture.h"
#include "ime_core/choice_commit/realtime_solve_decoder.h"
#include "ime_core/engine_owner/choice_commit_job.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;
using testdata::kNiHao2;
using testdata::kNiHao3;

constexpr std::uint32_t kDigits = 1;

// The queries the solve decoded, as (layout, keys).
using Decoded = std::vector<std::pair<std::uint32_t, std::string>>;

// The production decoder, noting each query and the word weights it was decoded under;
// `change` may alter what a decode hands back.
struct WatchedDecoder {
  Decoded decoded;
  std::vector<std::map<std::string, double, std::less<>>> weights;
  std::function<void(const EngineHandle&, const RealtimeQuery&, DecodedQuery&)> change;

  ChoiceDecoder decoder() {
    const ChoiceDecoder& real = realtime_solve_decoder();
    return {[this, &real](const EngineHandle& view, const RealtimeQuery& query) -> Result<DecodedQuery> {
              decoded.emplace_back(static_cast<std::uint32_t>(query.layout), std::string(query.keys));
              weights.push_back(view_choice_table(view).combined_words);
              auto product = real.decode(view, query);
              if (product && change) change(view, query, *product);
              return product;
            },
            real.replay};
  }

  // A pass of the solve decodes every target once under the same weights, and the weights move
  // between passes: the targets are the decodes of the first pass.
  Decoded targets() const {
    std::size_t n = 1;
    while (n < weights.size() && weights[n] == weights[0]) ++n;
    return Decoded(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(std::min(n, decoded.size())));
  }
};

std::string outcome_text(const std::expected<std::uint8_t, NativeCommitFailure>& outcome) {
  if (!outcome) return outcome.error().text;
  return "status " + std::to_string(*outcome);
}

class NativeChoiceRoutes : public testdata::ChoiceJobFixture {
 protected:
  void SetUp() override {
    build_engine();
    create_memory_owner();
  }

  // The accepted choice waiting at the front of the queue.
  const ProspectiveRecord& queued() {
    return *std::get<ChoiceAcceptanceJob>(owner().queue.front().job->payload).record;
  }

  // The commit on a private copy of the owner's view, as the job runs it.
  std::expected<std::uint8_t, NativeCommitFailure> commit(const NativeChoiceInput& input, bool registered,
                                                          const ChoiceDecoder* decoder = nullptr) {
    view_ = owner().engine;
    ProjectionBudget budget = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
    return commit_native_choice(view_, input, owner().authority, registered, budget, decoder);
  }

  void register_reading(const std::string& surface, const std::string& reading) {
    ASSERT_EQ(register_choice_reading(owner().engine, surface, reading).value_or(0), kReadingRegistered);
  }

  EngineHandle view_;
};

TEST_F(NativeChoiceRoutes, AWholeQueryRecordDecidesUnlessItsQueryDiffers) {
  ASSERT_TRUE(choose(owner(), "nihao", {{"nihao", "nihao", kNiHao2}}));
  struct Case {
    const char* name;
    void (*change)(NativeChoice&);
    bool registered;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"the record as shown", [](NativeChoice&) {}, true, "status 2"},
      // The registered route would find the word, the joined one bind it: neither is tried.
      {"a record whose replay fails, registered", [](NativeChoice& r) { r.digest[0] ^= 1; }, true,
       "frozen choice path identity was changed"},
      {"a record whose replay fails", [](NativeChoice& r) { r.digest[0] ^= 1; }, false,
       "frozen choice path identity was changed"},
      // Sealed under another fuzzy mask, the record is no frozen target of the typed query.
      {"another fuzzy mask, registered", [](NativeChoice& r) { r.bound_query->fuzzy_mask = 1; }, true, "status 2"},
      {"another fuzzy mask", [](NativeChoice& r) { r.bound_query->fuzzy_mask = 1; }, false,
       "joined selection is not bound to its consumed final-input prefix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeChoiceInput input = native_choice_input(queued());
    ASSERT_EQ(input.selections.size(), 1u);
    ASSERT_NE(input.selections[0].record, nullptr);
    NativeChoice record = *input.selections[0].record;
    c.change(record);
    input.selections[0].record = &record;
    const ChoiceModel before = view_choice_table(owner().engine);
    const auto outcome = commit(input, c.registered);
    EXPECT_EQ(outcome_text(outcome), c.expected);
    if (!outcome) {
      EXPECT_EQ(view_choice_table(view_), before);
    }
  }
}

TEST_F(NativeChoiceRoutes, ARegisteredReadingAddsThePlainLetterQuery) {
  struct Case {
    const char* name;
    std::string keys;
    std::uint32_t layout;
    std::string text;
    bool second_target;
  };
  const Case cases[] = {
      {"typed on the digit layout", "64426", kDigits, kNiHao3, true},
      {"typed as its plain letters", "nihao", 0, kNiHao3, false},
      {"typed with its separator", "ni'hao", 0, kNiHao3, true},
      // The lexicon reads it so: nothing was registered.
      {"a lexicon word on the digit layout", "64426", kDigits, kNiHao2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recreate_memory_owner();
    register_reading(kNiHao3, "ni'hao");
    ASSERT_TRUE(choose(owner(), c.keys, {{c.keys, c.keys, c.text}}, c.layout));
    WatchedDecoder watched;
    const ChoiceDecoder decoder = watched.decoder();
    EXPECT_EQ(outcome_text(commit(native_choice_input(queued()), true, &decoder)), "status 2");
    Decoded expected = {{c.layout, c.keys}};
    if (c.second_target) expected.emplace_back(0, "nihao");
    EXPECT_EQ(watched.targets(), expected);
  }
}

TEST_F(NativeChoiceRoutes, ASingleLetterReadingAddsNoTarget) {
  const std::string kA = "\xE5\x95\x8A";  // 啊
  build({{kNihao, 30, {"ni'hao"}}, {kA, 3, {"a"}}, {"\xE9\x98\xBF", 5, {"a"}}});
  recreate_memory_owner();
  // Registered by hand: a single character is never registered by a choice.
  ChoiceModel& table = user_layer_table(owner().engine);
  table.registered_readings[kA] = {"a"};
  UserModel& model = user_model_make_mut(owner().engine.user_model);
  model.registered_reading_table = registered_reading_table(model.choice);
  ASSERT_TRUE(choose(owner(), "2", {{"2", "2", kA}}, kDigits));
  WatchedDecoder watched;
  const ChoiceDecoder decoder = watched.decoder();
  const auto outcome = commit(native_choice_input(queued()), true, &decoder);
  ASSERT_TRUE(outcome) << outcome_text(outcome);
  EXPECT_EQ(watched.targets(), (Decoded{{kDigits, "2"}}));
}

// For every row that spells the target, a competitor of the same words that outscores it by half
// the margin: no weights can put the target a margin ahead of it.
void add_unbeatable_rivals(const EngineHandle& view, const RealtimeQuery& query, DecodedQuery& product,
                           const std::string& target) {
  std::vector<RetainedPath> rivals;
  for (const RetainedPath& row : product.rows) {
    if (row.choice.display.text != target || !row.complete) continue;
    testdata::HandPath rival;
    rival.text = "rival " + std::to_string(rivals.size());
    rival.tokens = row.scores.segments;
    rival.tokens.back().score += 0.5;
    rival.whole = row.scores.whole;
    for (std::uint8_t i = 0; i < row.scores.terms.count; ++i) rival.terms.push_back(row.scores.terms.slots[i]);
    auto made = testdata::HandDecoder::row(rival, view_choice_table(view), query);
    ASSERT_TRUE(made) << made.error();
    rivals.push_back(std::move(*made));
  }
  ASSERT_FALSE(rivals.empty()) << "the decode has no row of " << target;
  for (RetainedPath& rival : rivals) product.rows.push_back(std::move(rival));
}

TEST_F(NativeChoiceRoutes, AnInfeasibleFitLeavesTheWeightsAndSaysSo) {
  struct Case {
    const char* name;
    bool rival_in_typed_query;
    bool rival_in_letters_query;
    std::string expected;
  };
  // Typed on the digit layout: two targets, the typed query first.
  const Case cases[] = {
      {"both queries infeasible", true, true, "status 3"},
      // Dropped together, the typed query alone is learned.
      {"the plain letters infeasible", false, true, "status 2"},
      {"the typed query infeasible", true, false, "status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recreate_memory_owner();
    register_reading(kNiHao3, "ni'hao");
    ASSERT_TRUE(choose(owner(), "64426", {{"64426", "64426", kNiHao3}}, kDigits));
    WatchedDecoder watched;
    watched.change = [&](const EngineHandle& view, const RealtimeQuery& query, DecodedQuery& product) {
      const bool typed = query.layout == ChineseInputLayout::digits;
      if (typed ? c.rival_in_typed_query : c.rival_in_letters_query) add_unbeatable_rivals(view, query, product, kNiHao3);
    };
    const ChoiceDecoder decoder = watched.decoder();
    const ChoiceModel before = view_choice_table(owner().engine);
    EXPECT_EQ(outcome_text(commit(native_choice_input(queued()), true, &decoder)), c.expected);
    if (c.expected == "status 3") {
      EXPECT_EQ(view_choice_table(view_), before);
    } else {
      EXPECT_NE(view_choice_table(view_), before);
    }
  }
}

}  // namespace
}  // namespace tavn
