// SPDX-License-Identifier: Apache-2.0
// Each job kind through the writer on volatile owners: what its result says and what the owner
// shows afterwards.
#include <gtest/gtest.h>

#include "ime_core/engine/user_layer.h"
#include "ime_core/overlay/overlay.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "writer_fixture.h"

namespace tavn {
namespace {

using testdata::create_volatile_owner;
using testdata::EngineSlot;
using testdata::last_error_text;
using testdata::OwnerSlot;
using testdata::ResultCopy;
using testdata::run_front_job;

// Each test queues a job, drives it through the writer steps with run_front_job on the same
// thread, and then compares the copied result with the owner's state. Settings, overlays and
// clearing run on a plain volatile owner; the VolatileModel fixture attaches a user model for the
// jobs that learn, forget or import. A refusal by the job itself shows up in the result's status
// and message, while the queueing call still returns 0. This constant is the message of a model
// job that finds no model.
const std::string kNeedsModel =
    R"(Storage(StorageError { kind: InvalidInput, message: "model mutation requires an attached user model" }))";

// Runs the one job a call queued.
ResultCopy run(EngineOwner& owner, const std::function<std::int32_t(std::uint64_t*)>& call) {
  // The front job is run, so the queue must be empty before the call; a job left from earlier
  // would be run instead and its sequence would not match.
  std::uint64_t sequence = 0;
  EXPECT_EQ(call(&sequence), 0) << last_error_text();
  std::optional<ResultCopy> result = run_front_job(owner);
  EXPECT_TRUE(result.has_value());
  if (!result) return {};
  EXPECT_EQ(result->sequence, sequence);
  return *result;
}

// Queues a job record directly, without going through one of the C calls.
std::uint64_t enqueue_job(EngineOwner& owner, OwnerJob job, bool raise = false) {
  auto sequence = enqueue_owner_job(owner, std::make_shared<const OwnerJob>(std::move(job)), raise);
  EXPECT_TRUE(sequence.has_value());
  return sequence.value_or(0);
}

// If the run is refused, run_front_job has already recorded the failure, and the default result
// lets the test go on to its other checks.
ResultCopy run_job(EngineOwner& owner, OwnerJob job) {
  enqueue_job(owner, std::move(job));
  return run_front_job(owner).value_or(ResultCopy{});
}

// The cases share one owner and build on each other: the expected revisions are running totals
// from 1 to 6, so a case inserted or moved changes the numbers after it.
TEST(WriterJobs, SettingsRaiseTheViewRevisionOnlyWhenTheyChangeTheView) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& o = *slot.owner;
  struct Case {
    const char* name;
    std::function<std::int32_t(std::uint64_t*)> call;
    std::uint64_t view_revision;
  };
  // 0x3FF has the ten option bits 0 to 9 set, and 0x1FF is the same without bit 9. 0xFFFFFFFF
  // equals 0x3FF once the bits above 9 are dropped, so the revision stays at 1. Switch a differs
  // from the others: setting it again to the same value still raises the revision.
  const Case cases[] = {
      {"every option, as now", [&](std::uint64_t* s) { return set_owner_integer(&o, 0x3FF, s); }, 1},
      {"higher bits are ignored", [&](std::uint64_t* s) { return set_owner_integer(&o, 0xFFFFFFFF, s); }, 1},
      {"option 9 off", [&](std::uint64_t* s) { return set_owner_integer(&o, 0x1FF, s); }, 2},
      {"gamma as now", [&](std::uint64_t* s) { return set_cache_gamma(&o, 0.0, s); }, 2},
      {"gamma 0.15", [&](std::uint64_t* s) { return set_cache_gamma(&o, 0.15, s); }, 3},
      {"gamma 0.15 again", [&](std::uint64_t* s) { return set_cache_gamma(&o, 0.15, s); }, 3},
      {"switch b as now", [&](std::uint64_t* s) { return set_owner_switch_b(&o, 0, s); }, 3},
      {"switch b on", [&](std::uint64_t* s) { return set_owner_switch_b(&o, 1, s); }, 4},
      {"switch a on", [&](std::uint64_t* s) { return set_owner_switch_a(&o, 1, s); }, 5},
      {"switch a on again: new lexicon maps", [&](std::uint64_t* s) { return set_owner_switch_a(&o, 1, s); }, 6},
  };
  for (const Case& c : cases) {
    const ResultCopy result = run(o, c.call);
    EXPECT_EQ(result.outcome, 6u) << c.name;
    EXPECT_EQ(result.status, 0) << c.name;
    EXPECT_EQ(result.durability, 0u) << c.name;
    EXPECT_EQ(result.flags, 0u) << c.name;
    EXPECT_EQ(o.view_revision, c.view_revision) << c.name;
  }
  // The end state carries the last value of each setting, so no later job undid an earlier one.
  EXPECT_EQ(pack_engine_option_bits(o.engine), 0x1FFu);
  EXPECT_EQ(o.engine.cache_weight, 0.15);
  EXPECT_EQ(o.engine.phrase_in_complete, 1);
  EXPECT_EQ(o.privacy, 1);
  EXPECT_TRUE(o.engine.layer->incognito);
  EXPECT_EQ(o.published_revision, o.job_revision);
}

TEST(WriterJobs, OverlayTextsAndWordPacks) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& o = *slot.owner;
  const std::string text = "你好\tnihao\n";
  EngineHandle expected = o.engine;
  // A direct prepare_overlay on a copy of the owner's handle gives the counts that the queued job
  // has to report in words[1] and words[2].
  const OverlayBuildCounts counts = prepare_overlay(expected, "hot", text);

  ResultCopy result = run(o, [&](std::uint64_t* s) { return put_overlay_text(&o, "hot", text.c_str(), s); });
  EXPECT_EQ(result.outcome, 7u);
  EXPECT_EQ(result.words[0], 0u);
  EXPECT_EQ(result.words[1], counts.accepted_entries);
  EXPECT_EQ(result.words[2], counts.skipped_lines);
  ASSERT_TRUE(o.engine.overlays);
  ASSERT_EQ(o.engine.overlays->size(), 1u);
  EXPECT_EQ(o.view_revision, 2u);

  // This job takes out the overlay with the given name, and words[1] says how many went. An
  // unknown name is a success with 0 and leaves the view revision at 2; "hot" gives 1 and raises
  // it to 3.
  result = run(o, [&](std::uint64_t* s) { return put_word_pack(&o, "other", s); });
  EXPECT_EQ(result.outcome, 8u);
  EXPECT_EQ(result.words[1], 0u);
  EXPECT_EQ(o.view_revision, 2u) << "nothing removed, the same view";
  result = run(o, [&](std::uint64_t* s) { return put_word_pack(&o, "hot", s); });
  EXPECT_EQ(result.outcome, 8u);
  EXPECT_EQ(result.words[1], 1u);
  // The list itself stays, only empty, so it can be dereferenced here.
  EXPECT_TRUE(o.engine.overlays->empty());
  EXPECT_EQ(o.view_revision, 3u);
}

TEST(WriterJobs, WithoutAModelClearRenewsTheAuthorityAndModelJobsNeedOne) {
  OwnerSlot slot;
  create_volatile_owner(slot);
  EngineOwner& o = *slot.owner;
  // A copy, because the clear job replaces the string in the owner.
  const std::string old_authority = o.authority;
  const char* texts[] = {"x"};

  // With no model attached, clearing works on the layer's lexicon maps: their choice revision
  // becomes 1, and the owner gets a new authority that still starts with "volatile:".
  ResultCopy result = run(o, [&](std::uint64_t* s) { return clear_owner_call(&o, s); });
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_EQ(result.words[0], 1u) << "the lexicon maps' choice revision, raised";
  EXPECT_EQ(result.durability, 1u);
  EXPECT_EQ(result.flags, kResultPublication | kResultConfirmed);
  EXPECT_FALSE(result.message.has_value());
  EXPECT_NE(o.authority, old_authority);
  EXPECT_TRUE(o.authority.starts_with("volatile:"));
  EXPECT_EQ(o.engine.layer->choice.model_revision, 1u);
  EXPECT_EQ(o.view_revision, 2u);

  // Both calls are accepted into the queue, as run checks; the missing model is noticed only when
  // the writer handles the job, and comes back as status -4 with outcome 0.
  for (const auto& call : std::vector<std::function<std::int32_t(std::uint64_t*)>>{
           [&](std::uint64_t* s) { return import_user_model_call(&o, "{}", 0, s); },
           [&](std::uint64_t* s) { return text_list_call(&o, texts, 1, s); }}) {
    result = run(o, call);
    EXPECT_EQ(result.status, -4);
    EXPECT_EQ(result.outcome, 0u);
    EXPECT_EQ(result.durability, 0u);
    EXPECT_EQ(result.message, kNeedsModel);
  }
  result = run_job(o, OwnerJob{RejectCandidateJob{"x"}});
  EXPECT_EQ(result.message, kNeedsModel);

  // Flushing without a model succeeds but has nothing to write out, so there is no detail and no
  // flag. The fixture test below shows the same job with a model.
  result = run(o, [&](std::uint64_t* s) { return flush_owner_call(&o, s); });
  EXPECT_EQ(result.outcome, 4u);
  EXPECT_FALSE(result.detail.has_value());
  EXPECT_EQ(result.flags, 0u);

  result = run_job(o, OwnerJob{AttachmentRefreshJob{}});
  EXPECT_EQ(result.outcome, 10u);
  EXPECT_EQ(result.status, 0);
}

// A volatile owner over the two-word engine with an empty Chinese user model attached before the
// owner is created.
class VolatileModel : public ::testing::Test {
 protected:
  void SetUp() override {
    auto model = std::make_shared<UserModel>();
    model->language = "zh";
    EngineHandle handle = make_engine_handle(testdata::two_word_engine());
    handle.user_model = model;
    EngineSlot engine(handle);
    ASSERT_EQ(create_owner(&engine.handle, nullptr, &slot_.owner), 0) << last_error_text();
  }
  EngineOwner& owner() { return *slot_.owner; }
  // Reads through the owner each time, so that a test sees the model as the latest job left it.
  const UserModel& model() { return *owner().engine.user_model; }
  // An empty authority argument stands for the owner's current one, read when the job is built; a
  // test for a stale authority must pass a different, non-empty text.
  OwnerJob token(std::vector<std::string> words, std::string authority = {}) {
    return OwnerJob{CommitTokenJob{std::move(words), {}, authority.empty() ? owner().authority : authority}};
  }
  OwnerSlot slot_;
};

TEST_F(VolatileModel, ImportForgetRejectAndFlush) {
  EngineOwner& o = owner();
  const std::string text = R"({"v": 1, "lang": "zh", "n": 3, "uni": {"记得": 3}, "bi": {}})";
  ResultCopy result = run(o, [&](std::uint64_t* s) { return import_user_model_call(&o, text.c_str(), 1, s); });
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_EQ(result.status, 0) << result.message.value_or("");
  EXPECT_EQ(result.words[0], model().choice.model_revision);
  EXPECT_EQ(result.flags, kResultPublication | kResultConfirmed);
  ASSERT_TRUE(model().unigrams.contains("记得"));
  // Kept as a number, since an iterator into the map might not survive the forget job.
  const double before = model().unigrams.find("记得")->second;

  const char* forget[] = {"记得"};
  const std::uint64_t revision = model().choice.model_revision;
  result = run(o, [&](std::uint64_t* s) { return text_list_call(&o, forget, 1, s); });
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_EQ(model().choice.model_revision, revision + 1);
  const auto after = model().unigrams.find("记得");
  // Forgetting may remove the word or only lower its count; either is accepted.
  EXPECT_TRUE(after == model().unigrams.end() || after->second < before);

  // The imported text does not contain this word, so a candidate can be rejected without having
  // been learned.
  result = run_job(o, OwnerJob{RejectCandidateJob{"坏词"}});
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_TRUE(model().choice.rejected_candidates.contains("坏词"));

  result = run(o, [&](std::uint64_t* s) { return flush_owner_call(&o, s); });
  EXPECT_EQ(result.outcome, 4u);
  ASSERT_TRUE(result.detail.has_value());
  // The detail of a flush is the whole model in its written form, compared with a direct write of
  // the owner's model.
  EXPECT_EQ(*result.detail, write_user_model(model()));
  EXPECT_EQ(result.flags, kResultDetail);
}

TEST_F(VolatileModel, CommitTokensLearnOnceInOrder) {
  EngineOwner& o = owner();
  // The sequence is kept because the model records it as its last commit, and the replay below
  // needs the same number.
  const std::uint64_t sequence = enqueue_job(o, token({"我们", "一起"}));
  ResultCopy result = run_front_job(o).value();
  EXPECT_EQ(result.outcome, 3u);
  EXPECT_EQ(result.words[0], 1u);
  EXPECT_EQ(result.durability, 1u);
  EXPECT_TRUE(model().unigrams.contains("我们"));
  ASSERT_TRUE(model().choice.last_commit.has_value());
  EXPECT_EQ(model().choice.last_commit->sequence, sequence);

  // The same job again, as after a crash before its acknowledgement was seen.
  const std::shared_ptr<const UserModel> learned = o.engine.user_model;
  // Pushed straight into the queue, as queueing it normally would give it a new sequence. Equal to
  // the last commit's sequence, it counts as already learned: outcome 2, the revision still 1 and
  // no confirmed flag.
  o.queue.push_back(QueuedJob{sequence, std::make_shared<const OwnerJob>(token({"我们"})), o.job_revision});
  result = run_front_job(o).value();
  EXPECT_EQ(result.outcome, 2u);
  EXPECT_EQ(result.words[0], 1u);
  EXPECT_EQ(result.durability, 1u);
  EXPECT_EQ(result.flags, kResultPublication);
  // Compares the pointers, so even an equal copy of the model would fail.
  EXPECT_EQ(o.engine.user_model, learned) << "the model is not touched";

  // An older sequence than the last commit's.
  o.queue.push_back(QueuedJob{sequence - 1 + 0, std::make_shared<const OwnerJob>(token({"我们"})), o.job_revision});
  // Moves the last commit ahead of the queued job: with a sequence of 1, job 0 meets a last commit
  // of 6. Being older and not equal, it is refused with -3 and not taken for a repeat.
  user_model_make_mut(o.engine.user_model).choice.last_commit->sequence = sequence + 5;
  result = run_front_job(o).value();
  EXPECT_EQ(result.status, -3);
  EXPECT_EQ(result.message, "WrongOrder");

  // A commit without words is no error, but it changes nothing: outcome 0 and durability 3.
  result = run_job(o, token({}));
  EXPECT_EQ(result.outcome, 0u);
  EXPECT_EQ(result.durability, 3u);
  // A job made under another authority is refused with -4.
  result = run_job(o, token({"我们"}, "volatile:someone else"));
  EXPECT_EQ(result.status, -4);
  EXPECT_EQ(result.message, "StaleAuthority");
}

TEST_F(VolatileModel, PrivacyModeLearnsNothing) {
  EngineOwner& o = owner();
  // Switch a sets the privacy mark in the owner and the incognito mark in the model; it has to run
  // before the commit it is meant to stop.
  run(o, [&](std::uint64_t* s) { return set_owner_switch_a(&o, 1, s); });
  EXPECT_EQ(o.privacy, 1);
  EXPECT_TRUE(model().incognito);
  const ResultCopy result = run_job(o, token({"秘密"}));
  // The same answer as for a commit without words: the job is finished without an error, and the
  // word is not learned.
  EXPECT_EQ(result.outcome, 0u);
  EXPECT_EQ(result.durability, 3u);
  EXPECT_FALSE(model().unigrams.contains("秘密"));
}

// The steps are called one by one here because the view has to change between taking and
// publishing, where run_front_job leaves no gap.
TEST_F(VolatileModel, StaleWorkIsPublishedWithItsErrorAndTheQueueMovesOn) {
  EngineOwner& o = owner();
  std::uint64_t sequence = 0;
  ASSERT_EQ(set_owner_integer(&o, 0, &sequence), 0);
  testdata::WorkSlot<WriterWork> work;
  ASSERT_EQ(take_writer_work(&o, &work.record), 0);
  // The work was taken under an earlier view revision, so it no longer fits when it is published.
  o.view_revision = 9;  // what only another publication could have done
  testdata::WorkSlot<PreparedWork> prepared;
  testdata::WorkSlot<PublishedWork> published;
  testdata::WorkSlot<FinalizedWork> finalized;
  WriterResult* result = nullptr;
  ASSERT_EQ(prepare_writer_work(&work.record, 0.999, 100, 100, &prepared.record), 0);
  // Publishing returns 0 although the work is stale. The error travels in the result, so the
  // flight can still be finalized and acknowledged.
  ASSERT_EQ(publish_prepared_work(&o, &prepared.record, &published.record), 0);
  ASSERT_EQ(finalize_writer_work(&published.record, &finalized.record), 0);
  ASSERT_EQ(acknowledge_writer_work(&o, &finalized.record, &result), 0);
  EXPECT_EQ(result->status, -4);
  EXPECT_STREQ(result->message, "StaleAuthority");
  EXPECT_EQ(result->outcome, 0u);
  free_writer_result(&result);
  EXPECT_EQ(pack_engine_option_bits(o.engine), 0x3FFu) << "nothing installed";
  EXPECT_EQ(o.view_revision, 9u);
  // The published revision catches up with the job revision even though nothing was installed, so
  // the refused job does not hold up later ones.
  EXPECT_EQ(o.published_revision, o.job_revision);
}

TEST_F(VolatileModel, ACloseRetiresTheOwnerForItsFinalFree) {
  EngineOwner& o = owner();
  const ResultCopy result = run(o, [&](std::uint64_t* s) { return close_owner_call(&o, s); });
  EXPECT_EQ(result.outcome, 5u);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(o.retired());
  EXPECT_EQ(o.engine.engine, nullptr) << "the view's references are let go";
  std::uint64_t revision = 0;
  // A retired owner answers this call with -2.
  EXPECT_EQ(owner_view_revision_call(&o, &revision), -2);
  // Frees the owner and empties the slot, so the fixture has nothing left to close; the reference
  // o must not be used after this line.
  EXPECT_EQ(close_owner_final(&slot_.owner), 0);
  EXPECT_EQ(slot_.owner, nullptr);
}

}  // namespace
}  // namespace tavn
