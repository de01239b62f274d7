// SPDX-License-Identifier: Apache-2.0
// Binding, clearing, rejecting from and completing over a user model.
#include "ime_core/engine/model_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <vector>

#include "ime_core/engine/user_layer.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using ModelOps = testdata::TempDirTest;

// Each call builds a fresh model, so a test can compare a result with its own original without
// affecting other tests.
std::shared_ptr<const UserModel> learned_model() {
  auto model = std::make_shared<UserModel>();
  model->language = "mn_cyrl";
  model->case_fold = true;
  model->blocked_words.insert("no");
  // "hidden" is blocked as an association only, which lets the completion test show that this list
  // alone is enough to suppress a word.
  model->blocked_associations = {"no", "hidden"};
  model->unigrams = {{"alpha", 2.0}, {"beta", 1.0}, {"hidden", 1.0}, {"gamma", 1.0}};
  model->display = {{"beta", "Alphabet"}, {"hidden", "alpha hidden"}};
  add_word_count(model->bigrams, std::string("alpha") + kPairSeparator + "beta", 1.0);
  model->user_words.rows = {{"alpha", {{"a", 1.0}}, 0.0}};
  // The index is derived from the rows, so it has to be rebuilt after they are assigned.
  rebuild_word_rows_indexes(model->user_words);
  model->total = 4.0;
  model->unigram_total = 5.0;
  model->choice.model_revision = 5;
  model->choice.last_commit = ChoiceCommit{"A", 9};
  model->choice.rejected_candidates.insert("old");
  model->choice.registered_readings["alpha"].insert("a");
  model->attachment = ModelAttachment{"/tmp/model.json", 0};
  return model;
}

TEST_F(ModelOps, CreateBindsTheAbsoluteStorePath) {
  {
    // The inner scope closes the stream, so the row is flushed before the model is created from
    // the file.
    std::ofstream block(dir_ / "mn_cyrl_block.tsv");
    block << "bad\tblock_word\n";
  }
  auto model = create_model_for_store("mn_cyrl", (dir_ / "m.json").string(), dir_ / "mn_cyrl_block.tsv", false, true);
  ASSERT_TRUE(model) << model.error();
  EXPECT_EQ((*model)->attachment->destination, dir_ / "m.json");
  EXPECT_TRUE((*model)->blocked_words.contains("bad"));
  EXPECT_TRUE((*model)->case_fold);
  EXPECT_EQ((*model)->language, "mn_cyrl");

  // A relative store path is resolved against the process's current directory, not against the
  // test's own directory.
  auto relative = create_model_for_store("kk", "sub/m.json", std::nullopt, true, false);
  ASSERT_TRUE(relative);
  EXPECT_EQ((*relative)->attachment->destination, std::filesystem::current_path() / "sub/m.json");
  EXPECT_TRUE((*relative)->read_only);

  // An empty path is refused with an error instead of being resolved to the current directory.
  auto empty = create_model_for_store("kk", "", std::nullopt, false, false);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "cannot make an empty path absolute");
}

TEST_F(ModelOps, ResetClearsLearningAndKeepsTheRest) {
  const auto original = learned_model();
  auto reset = reset_user_model(original);
  ASSERT_TRUE(reset);
  const UserModel& m = **reset;
  EXPECT_NE(reset->get(), original.get());
  EXPECT_TRUE(m.unigrams.empty());
  EXPECT_TRUE(m.bigrams.counts.empty());
  EXPECT_TRUE(m.bigrams.successors.empty());
  EXPECT_TRUE(m.display.empty());
  EXPECT_TRUE(m.user_words.rows.empty());
  EXPECT_TRUE(m.user_words.word_index.empty());
  EXPECT_EQ(m.total, 0.0);
  EXPECT_EQ(m.unigram_total, 0.0);
  EXPECT_TRUE(m.choice.rejected_candidates.empty());
  EXPECT_TRUE(m.choice.registered_readings.empty());
  // Clearing counts as a change, so the revision goes on from 5 to 6 instead of restarting at
  // zero.
  EXPECT_EQ(m.choice.model_revision, 6u);
  // Within the choice state the rejections and registered readings go, but the last commit is
  // carried over as it was.
  EXPECT_EQ(m.choice.last_commit, (ChoiceCommit{"A", 9}));
  EXPECT_EQ(m.blocked_words, original->blocked_words);
  EXPECT_EQ(m.blocked_associations, original->blocked_associations);
  EXPECT_TRUE(m.case_fold);
  EXPECT_EQ(m.attachment, original->attachment);
  EXPECT_EQ(m.language, "mn_cyrl");
  // The model passed in still has what it learned.
  EXPECT_EQ(original->unigrams.size(), 4u);
  EXPECT_EQ(original->choice.model_revision, 5u);
}

TEST_F(ModelOps, RejectAddsOnceAndAdvancesEveryTime) {
  const auto original = learned_model();
  auto once = reject_candidate(original, "cand");
  ASSERT_TRUE(once);
  auto twice = reject_candidate(*once, "cand");
  ASSERT_TRUE(twice);
  EXPECT_EQ((*twice)->choice.rejected_candidates, (std::set<std::string, std::less<>>{"cand", "old"}));
  // The second call finds "cand" already in the set and adds nothing, yet the revision still
  // moves: 5, then 6, then 7.
  EXPECT_EQ((*twice)->choice.model_revision, 7u);
  // Every call returns a new model and leaves its input alone, so the first result stays at 6
  // after the second call.
  EXPECT_EQ((*once)->choice.model_revision, 6u);
  EXPECT_FALSE(original->choice.rejected_candidates.contains("cand"));

  // The explicit length 3 is needed: built from the literal alone, the view would end at the NUL
  // and hold just "a", which is not empty and has no NUL.
  for (std::string_view bad : {std::string_view(""), std::string_view("a\0b", 3)}) {
    auto refused = reject_candidate(original, bad);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "rejected candidate must be nonempty and contain no NUL");
  }
}

TEST_F(ModelOps, ExhaustedRevisionRefusesChanges) {
  // The pointed-to model is copied because learned_model hands out a const one and the revision
  // has to be set here.
  auto model = std::make_shared<UserModel>(*learned_model());
  // One more step from the largest 64-bit value would wrap to 0, so both operations must return an
  // error and leave the model as it was.
  model->choice.model_revision = std::numeric_limits<std::uint64_t>::max();
  const std::shared_ptr<const UserModel> shared = model;
  auto reset = reset_user_model(shared);
  ASSERT_FALSE(reset);
  EXPECT_EQ(reset.error().message, "model revision exhausted");
  auto rejected = reject_candidate(shared, "x");
  ASSERT_FALSE(rejected);
  EXPECT_EQ(rejected.error().message, "model revision exhausted");
  EXPECT_EQ(shared->unigrams.size(), 4u);
  EXPECT_FALSE(shared->choice.rejected_candidates.contains("x"));
}

// Drains the iterator until it returns no text, then sorts, so the expectations do not depend on
// the order in which the model is walked.
std::vector<std::string> completions(const std::shared_ptr<const UserModel>& model, std::string prefix) {
  UserCompletionIterator it(model, std::move(prefix));
  std::vector<std::string> out;
  while (auto text = it.next_user_completion()) out.push_back(*text);
  std::ranges::sort(out);
  return out;
}

TEST_F(ModelOps, CompletionMatchesWordOrDisplayTextAndSkipsBlocked) {
  const auto model = learned_model();
  // Matching is case-sensitive here even though the model has case_fold set: "Alpha" finds the
  // display text "Alphabet" but not the word "alpha".
  EXPECT_EQ(completions(model, "Alpha"), (std::vector<std::string>{"Alphabet"}));
  EXPECT_EQ(completions(model, "alp"), (std::vector<std::string>{"alpha"}));
  // The prefix matches the word "beta", but the completion handed back is its display text.
  EXPECT_EQ(completions(model, "bet"), (std::vector<std::string>{"Alphabet"}));
  // The word "hidden" does start with the prefix, but it is a blocked association, so nothing is
  // left.
  EXPECT_EQ(completions(model, "hid"), (std::vector<std::string>{}));
  // An empty prefix matches every word, so three of the four unigrams remain after blocking. The
  // capital sorts first because the comparison is by bytes.
  EXPECT_EQ(completions(model, ""), (std::vector<std::string>{"Alphabet", "alpha", "gamma"}));
  EXPECT_EQ(completions(std::make_shared<UserModel>(), "a"), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace tavn
