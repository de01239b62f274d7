// SPDX-License-Identifier: Apache-2.0
#include "ime_core/user_model/model_import.h"

#include <gtest/gtest.h>

#include <limits>

#include "ime_core/user_model/model_writer.h"
#include "model_fixtures.h"

namespace tavn {
namespace {

using testdata::dyadic;
using Codes = std::vector<std::pair<std::string, double>>;

// The written text carries a timestamp, so a constant clock makes text_of give the same text on
// each run.
const ModelClock kClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(981173106)); };

// Takes the model by value, so a test can go on changing its own copy and share it again. The
// language must equal the one text_of writes, or the import stops with a language mismatch.
std::shared_ptr<const UserModel> live_model(UserModel model) {
  model.language = "zh";
  return std::make_shared<const UserModel>(std::move(model));
}

// Sends the imported model through the real text format. Derived fields such as the unigram total
// and the bigram successors may stay unset here, because the text has no member for them and they
// are rebuilt on import.
std::string text_of(UserModel model) {
  model.language = "zh";
  return write_user_model(model, kClock);
}

// The nullopt second half makes this a single-word weight, which shows up in combined_words and
// not in combined_pairs.
ChoiceActor actor_at(std::uint64_t revision, double weight) {
  ChoiceActor actor;
  actor.revision = revision;
  actor.features[{"w", std::nullopt}] = dyadic(weight);
  return actor;
}

// A merge takes the larger count, not the sum, after capping the imported one at 1000 and dropping
// it below 0.05. So "ten" is max(10, 1000) = 1000, and "big" stays at 1500 because the cap applies
// to the import and not to the live count.
TEST(ModelImport, MergeCapsAndThresholdsImportedCounts) {
  UserModel live;
  live.unigrams = {{"ten", 10}, {"big", 1500}, {"small", 0.01}};
  // The literal is split because a hex escape swallows every hex digit after it: unsplit, the b
  // would become part of the escape.
  set_bigram_count(live.bigrams, "a\x1f" "b", 10);
  live.total = 7;
  UserModel imported;
  imported.unigrams = {{"ten", 2500}, {"big", 2500}, {"tiny", 0.04}, {"edge", 0.05}, {"small", 0.02}};
  imported.bigrams.counts = {{"a\x1f" "b", 2500}, {"c\x1f" "d", 0.04}, {"e\x1f" "f", 3}};
  imported.total = 5;
  auto merged = import_user_model_json(live_model(live), text_of(imported), true);
  ASSERT_TRUE(merged.has_value()) << merged.error().message;
  const UserModel& m = **merged;
  EXPECT_EQ(m.unigrams.at("ten"), 1000.0);
  EXPECT_EQ(m.unigrams.at("big"), 1500.0);
  EXPECT_FALSE(m.unigrams.contains("tiny"));
  EXPECT_EQ(m.unigrams.at("edge"), 0.05);
  EXPECT_EQ(m.unigrams.at("small"), 0.01);  // the import's 0.02 is below the threshold
  EXPECT_EQ(m.unigram_total, 1000.0 + 1500 + 0.05 + 0.01);
  EXPECT_EQ(m.bigrams.counts.at("a\x1f" "b"), 1000.0);
  EXPECT_FALSE(m.bigrams.counts.contains("c\x1f" "d"));
  // The imported model filled in only the counts, so this row shows that the successor index is
  // built for the merged result.
  EXPECT_EQ(m.bigrams.successors.at("e").at("f"), 3.0);
  EXPECT_EQ(m.total, 7.0);
  EXPECT_EQ(m.choice.model_revision, 1u);

  // Replacing applies neither the cap nor the threshold: 2500 and 0.04 arrive unchanged, and
  // "small" takes the imported 0.02 over the live 0.01.
  auto replaced = import_user_model_json(live_model(live), text_of(imported), false);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ((*replaced)->unigrams.at("ten"), 2500.0);
  EXPECT_EQ((*replaced)->unigrams.at("tiny"), 0.04);
  EXPECT_EQ((*replaced)->unigrams.at("small"), 0.02);
  EXPECT_EQ((*replaced)->total, 5.0);
}

// Taking maxima and set unions makes a merge with the model's own text a no-op. The revision still
// advances, here from 4 to 5, so an import counts as a change even when the content is equal.
TEST(ModelImport, MergingTheLiveTextChangesOnlyTheRevision) {
  UserModel live = testdata::worked_example();
  live.display["你好"] = "您好";
  auto shared = live_model(live);
  auto merged = import_user_model_json(shared, write_user_model(*shared, kClock), true);
  ASSERT_TRUE(merged.has_value()) << merged.error().message;
  UserModel expected = *shared;
  expected.choice.model_revision = 5;
  EXPECT_EQ(**merged, expected);
  // The import returns a new model; holders of the old shared one keep seeing revision 4.
  EXPECT_EQ(shared->choice.model_revision, 4u);
}

// For an actor known to both sides the higher revision wins as a whole; weights of the two
// versions are not added. Equal revisions must carry equal content, otherwise the writer has
// forked.
TEST(ModelImport, ActorsFollowTheirRevisionsAndForksAreRefused) {
  UserModel live;
  live.choice.actors["A"] = actor_at(5, 1.0);
  // The combined weights are derived from the actors, so they must be computed before the model is
  // frozen behind a pointer to const.
  ASSERT_TRUE(combine_choice_weights(live.choice).has_value());
  auto shared = live_model(live);
  struct Case {
    std::uint64_t revision;
    double weight;
    double combined;  // the merged weight of "w", or 0 for a refused import
  };
  // Actor B exists only in the import and adds 0.5 each time. Revision 3 loses to the live 5 and
  // gives 1.0 + 0.5 = 1.5, revision 7 wins and gives 2.0 + 0.5 = 2.5, and an identical revision 5
  // gives 1.5.
  for (const Case& c : {Case{3, 2.0, 1.0}, Case{7, 2.0, 2.0}, Case{5, 1.0, 1.0}}) {
    UserModel imported;
    imported.choice.actors["A"] = actor_at(c.revision, c.weight);
    imported.choice.actors["B"] = actor_at(1, 0.5);
    auto merged = import_user_model_json(shared, text_of(imported), true);
    ASSERT_TRUE(merged.has_value()) << merged.error().message;
    EXPECT_EQ((*merged)->choice.actors.at("A").revision, std::max<std::uint64_t>(5, c.revision));
    EXPECT_EQ((*merged)->choice.combined_words.at("w"), c.combined + 0.5) << c.revision;
  }
  UserModel fork;
  fork.choice.actors["A"] = actor_at(5, 2.0);
  // A replacing import is checked against the live actors too, so it cannot be used to swap in a
  // different revision 5.
  for (bool merge : {true, false}) {
    auto refused = import_user_model_json(shared, text_of(fork), merge);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "signed writer fork at A revision 5");
  }
  EXPECT_EQ(shared->choice.actors.at("A"), actor_at(5, 1.0));
}

// Each weight is finite alone, but 2^1023 + 2^1023 = 2^1024 lies beyond binary64. The check
// therefore has to run on the combined sum, after the actors of both sides are joined.
TEST(ModelImport, MergedActorsMustStillCombineToFiniteWeights) {
  UserModel live;
  live.choice.actors["A"] = actor_at(1, std::ldexp(1.0, 1023));
  ASSERT_TRUE(combine_choice_weights(live.choice).has_value());
  UserModel imported;
  imported.choice.actors["B"] = actor_at(1, std::ldexp(1.0, 1023));
  auto merged = import_user_model_json(live_model(live), text_of(imported), true);
  ASSERT_FALSE(merged.has_value());
  EXPECT_EQ(merged.error().message, "signed parameter is not finite binary64");
}

// The result's revision is the live one plus one, 10 + 1 = 11, and the imported 99 is ignored in
// both modes. The last commit likewise stays with the live model.
TEST(ModelImport, RevisionAndLastCommitComeFromTheLiveModel) {
  UserModel live;
  live.choice.model_revision = 10;
  live.choice.last_commit = ChoiceCommit{"me", 3};
  UserModel imported;
  imported.choice.model_revision = 99;
  imported.choice.last_commit = ChoiceCommit{"other", 8};
  for (bool merge : {true, false}) {
    auto result = import_user_model_json(live_model(live), text_of(imported), merge);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)->choice.model_revision, 11u);
    EXPECT_EQ((*result)->choice.last_commit, live.choice.last_commit);
  }
  // At the largest 64-bit value there is no next revision, so the import fails instead of wrapping
  // to 0.
  live.choice.model_revision = std::numeric_limits<std::uint64_t>::max();
  auto exhausted = import_user_model_json(live_model(live), text_of(imported), true);
  ASSERT_FALSE(exhausted.has_value());
  EXPECT_EQ(exhausted.error().message, "model revision exhausted");
  auto other_language = import_user_model_json(live_model(UserModel{}), R"({"v": 1, "lang": "en", "n": 0, "uni": {}, "bi": {}})", true);
  ASSERT_FALSE(other_language.has_value());
  EXPECT_EQ(other_language.error().message, "model language mismatch");
}

// Live data wins where both sides have a value, and the import fills the gaps. Registered readings
// and rejected candidates are united.
TEST(ModelImport, MergesDisplayReadingsAndUserWordRows) {
  UserModel live;
  live.display = {{"k", "live"}};
  live.user_words.rows.push_back({"w", {{"y", 3}, {"z", 1}}, 10});
  reindex_user_words(live.user_words);
  live.choice.registered_readings["w"] = {"a"};
  live.choice.rejected_candidates = {"r1"};
  UserModel imported;
  imported.display = {{"k", "imported"}, {"new", "shown"}};
  imported.user_words.rows.push_back({"w", {{"x", 2}, {"y", 1}}, 20});
  imported.user_words.rows.push_back({"n", {{"q", 0.001}}, 1});
  imported.choice.registered_readings["w"] = {"b"};
  imported.choice.registered_readings["v"] = {"c"};
  imported.choice.rejected_candidates = {"r2"};
  auto merged = import_user_model_json(live_model(live), text_of(imported), true);
  ASSERT_TRUE(merged.has_value());
  const UserModel& m = **merged;
  EXPECT_EQ(m.display.at("k"), "live");
  EXPECT_EQ(m.display.at("new"), "shown");
  // Live codes come first in their own order with y still at 3, neither lowered to 1 nor summed to
  // 4; the new code x is appended. The row takes the later timestamp, 20.
  EXPECT_EQ(m.user_words.find("w")->codes, (Codes{{"y", 3}, {"z", 1}, {"x", 2}}));
  EXPECT_EQ(m.user_words.find("w")->timestamp, 20.0);
  // The 0.05 threshold for unigrams and bigrams does not apply to user word codes, so 0.001
  // survives.
  EXPECT_EQ(m.user_words.find("n")->codes, (Codes{{"q", 0.001}}));
  // One index entry per code in a row: y, z and x for "w", and q for "n".
  EXPECT_EQ(m.user_words.reading_index.size(), 4u);
  EXPECT_EQ(m.choice.registered_readings.at("w").size(), 2u);
  EXPECT_EQ(m.choice.registered_readings.at("v").size(), 1u);
  EXPECT_EQ(m.choice.rejected_candidates.size(), 2u);
  EXPECT_EQ(m.registered_reading_table.rows.size(), 2u);
}

// The exclusions come from the live model and are applied to the result in both modes, across
// unigrams, display texts, user words and pairs.
TEST(ModelImport, FinishingDropsExcludedWordsAndMalformedPairs) {
  UserModel live;
  live.blocked_words = {"bad"};
  live.blocked_association_pairs["x"] = {"y"};
  UserModel imported;
  imported.unigrams = {{"bad", 1}, {"good", 1}};
  imported.display = {{"bad", "B"}};
  imported.user_words.rows.push_back({"bad", {{"b", 1}}, 1});
  imported.user_words.rows.push_back({"good", {{"g", 1}}, 1});
  // Dropped in turn: no separator, empty first half, empty second half, two separators, a blocked
  // word as second half, and the blocked pair x, y. The zero-count pair survives only a
  // replacement, since a merge drops counts below 0.05.
  imported.bigrams.counts = {{"no pair", 1}, {"\x1f" "b", 1},   {"a\x1f", 1},       {"a\x1f" "b\x1f" "c", 1},
                             {"a\x1f" "bad", 1}, {"x\x1fy", 1}, {"x\x1fz", 1}, {"good\x1fgood", 0}};
  for (bool merge : {true, false}) {
    auto result = import_user_model_json(live_model(live), text_of(imported), merge);
    ASSERT_TRUE(result.has_value());
    const UserModel& m = **result;
    EXPECT_FALSE(m.unigrams.contains("bad"));
    EXPECT_FALSE(m.display.contains("bad"));
    ASSERT_EQ(m.user_words.rows.size(), 1u);
    // "good" was the second imported row; index 0 shows that the rows are reindexed after "bad" is
    // removed.
    EXPECT_EQ(m.user_words.word_index.at("good"), 0u);
    EXPECT_EQ(m.unigram_total, 1.0);
    // Kept: well-formed pairs not excluded, also with a zero count; only positive ones index.
    EXPECT_EQ(m.bigrams.counts.size(), merge ? 1u : 2u) << merge;
    EXPECT_TRUE(m.bigrams.counts.contains("x\x1fz"));
    EXPECT_EQ(m.bigrams.successors.size(), 1u);
  }
}

// Version 1 has no choice member. The registered readings are derived from the user word codes
// instead, so the code "zi" yields one reading, and there are no actors.
TEST(ModelImport, VersionOneTextsImportWithTheirDerivedChoiceModel) {
  auto result = import_user_model_json(
      live_model(UserModel{}),
      R"({"v": 1, "lang": "zh", "n": 2, "uni": {"字": 2}, "bi": {}, "zw": {"字": {"c": {"zi": 1}, "t": 1}}})", false);
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_TRUE((*result)->choice.actors.empty());
  EXPECT_EQ((*result)->choice.registered_readings.at("字").size(), 1u);
  EXPECT_EQ((*result)->registered_reading_table.rows.size(), 1u);
}

}  // namespace
}  // namespace tavn
