// SPDX-License-Identifier: Apache-2.0
// Accepted Chinese choices learned by the writer: which route establishes the target, what the
// solve's outcome makes of the job, and the order of the job's own checks.
#include <gtest/gtest.h>

#include <limits>

#include "choice_job_fixture.h"
#include "ime_core/engine_owner/choice_reading.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;
using testdata::kHaoZi;
using testdata::kNiHao2;
using testdata::kNiHao3;
using testdata::kNiZi;
using testdata::failure_of;
using testdata::PagePick;

class ChoiceCommitJob : public testdata::ChoiceJobFixture {
 protected:
  void SetUp() override {
    build_engine();
    create_memory_owner();
  }
  const ChoicePublicationPrepared* committed(const PreparedWork& prepared) {
    const auto* choice = std::get_if<ChoicePublicationPrepared>(&prepared.outcome);
    EXPECT_NE(choice, nullptr) << failure_of(prepared);
    return choice;
  }
};

TEST_F(ChoiceCommitJob, AWholeCandidateIsLearnedAndComesFirst) {
  ASSERT_NE(first_row_text(owner(), "nihao"), kNiHao2);
  ASSERT_TRUE(choose(owner(), "nihao", {{"nihao", "nihao", kNiHao2}}));
  const auto result = testdata::run_front_job(owner());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 0) << result->message.value_or("");
  EXPECT_EQ(result->outcome, 1u);
  EXPECT_EQ(result->words[0], 1u);
  EXPECT_EQ(first_row_text(owner(), "nihao"), kNiHao2);
  const ChoiceModel& table = view_choice_table(owner().engine);
  EXPECT_TRUE(table.actors.contains(owner().authority));
  ASSERT_TRUE(table.last_commit);
  EXPECT_EQ(table.last_commit->sequence, result->sequence);
}

TEST_F(ChoiceCommitJob, AJoinedChoiceOfTwoPartialSelectionsIsLearned) {
  ASSERT_TRUE(choose(owner(), "nihao", {{"nihao", "ni", kNiZi}, {"hao", "hao", kHaoZi}}));
  const PreparedWork prepared = prepare_front(owner());
  const ChoicePublicationPrepared* choice = committed(prepared);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->native_status, kNativeLearned);
  EXPECT_EQ(choice->reading_status, kReadingRegistered);
  EXPECT_EQ(choice->words_applied, 2u);
  const ChoiceModel& table = view_choice_table(choice->publication.candidate);
  EXPECT_TRUE(table.registered_readings.at(kNiHao3).contains("ni'hao"));
  EXPECT_FALSE(table.actors.empty());
}

// One accepted choice, changed before the writer takes it, and how its preparation ends.
struct JobCase {
  const char* name;
  void (*before)(EngineOwner&);  // before the choice is made
  void (*change)(EngineOwner&, ChoiceAcceptanceJob&, ProspectiveRecord&);
  double decay;
  std::string expected;  // the failure, or the reason of nothing to do
};

void no_change(EngineOwner&) {}
void keep_job(EngineOwner&, ChoiceAcceptanceJob&, ProspectiveRecord&) {}

std::string nothing_reason(const PreparedWork& prepared) {
  const auto* nothing = std::get_if<NothingToDo>(&prepared.outcome);
  if (nothing == nullptr) return failure_of(prepared);
  return nothing->reason == NothingReason::AlreadyCommitted ? "already committed" : "nothing to learn";
}

void last_commit_at(EngineOwner& owner, std::uint64_t sequence) {
  user_layer_table(owner.engine).last_commit =
      ChoiceCommit{owner_flags_record(owner, owner.published_revision)->text, sequence};
}

TEST_F(ChoiceCommitJob, TheJobsChecksInTheirOrder) {
  const std::vector<JobCase> cases = {
      {"options changed since the page", no_change,
       [](EngineOwner&, ChoiceAcceptanceJob&, ProspectiveRecord& r) { r.stamp.option_bits ^= 1; }, 0.999,
       "Choice(WrongAuthority)"},
      {"another sequence", no_change, [](EngineOwner&, ChoiceAcceptanceJob& j, ProspectiveRecord&) { j.sequence += 1; },
       0.999, "Choice(WrongSequence)"},
      {"accepted on a later model", no_change,
       [](EngineOwner&, ChoiceAcceptanceJob& j, ProspectiveRecord&) { j.choice_revision += 5; }, 0.999,
       "Choice(FutureModel)"},
      {"a later commit of this owner", no_change,
       [](EngineOwner& o, ChoiceAcceptanceJob& j, ProspectiveRecord&) { last_commit_at(o, j.sequence + 1); }, 0.999,
       "Choice(StaleSequence)"},
      {"the same commit", no_change,
       [](EngineOwner& o, ChoiceAcceptanceJob& j, ProspectiveRecord&) { last_commit_at(o, j.sequence); }, 0.999,
       "already committed"},
      {"a decay above 1", no_change, keep_job, 1.5, "Choice(InvalidDecay)"},
      {"privacy mode", no_change,
       [](EngineOwner& o, ChoiceAcceptanceJob&, ProspectiveRecord&) {
         user_model_make_mut(o.engine.user_model).incognito = true;
       },
       0.999, "nothing to learn"},
      {"a single character the lexicon does not read so", no_change,
       [](EngineOwner&, ChoiceAcceptanceJob&, ProspectiveRecord& r) {
         r.native_commit->native_text = kNiZi;
         r.native_commit->reading = "hao";
       },
       0.999, R"(Choice(InvalidEvidence("selected character has no static reading support")))"},
      {"the last revision",
       [](EngineOwner& o) { user_layer_table(o.engine).model_revision = std::numeric_limits<std::uint64_t>::max(); },
       keep_job, 0.999, "Choice(RevisionOverflow)"},
  };
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    recreate_memory_owner();
    c.before(owner());
    ASSERT_TRUE(choose(owner(), "nihao", {{"nihao", "nihao", kNiHao2}}));
    QueuedJob& accepted = owner().queue.front();
    auto job = std::get<ChoiceAcceptanceJob>(accepted.job->payload);
    auto record = std::make_shared<ProspectiveRecord>(*job.record);
    c.change(owner(), job, *record);
    job.record = record;
    accepted.job = std::make_shared<const OwnerJob>(OwnerJob{job});
    EXPECT_EQ(nothing_reason(prepare_front(owner(), c.decay)), c.expected);
  }
}

TEST_F(ChoiceCommitJob, AChoiceRunTwiceIsAlreadyCommitted) {
  ASSERT_TRUE(choose(owner(), "nihao", {{"nihao", "nihao", kNiHao2}}));
  const QueuedJob again = owner().queue.front();
  const auto first = testdata::run_front_job(owner());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->outcome, 1u) << first->message.value_or("");
  const ChoiceModel before = view_choice_table(owner().engine);
  owner().queue.push_back(again);
  const auto second = testdata::run_front_job(owner());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outcome, 2u) << second->message.value_or("");
  EXPECT_EQ(second->words[0], first->words[0]);
  EXPECT_EQ(view_choice_table(owner().engine), before);
}

// A joined choice of whole words over keys that spell them in a row, the last one possibly cut
// to a single character.
std::vector<PagePick> picks_of(std::size_t words, bool last_character) {
  std::string keys;
  for (std::size_t i = 0; i < words; ++i) keys += "nihao";
  if (last_character) keys += "ni";
  std::vector<PagePick> picks;
  for (std::size_t at = 0; at < keys.size(); at += 5) {
    const std::string rest = keys.substr(at);
    picks.push_back(rest == "ni" ? PagePick{rest, "ni", kNi} : PagePick{rest, "nihao", kNihao});
  }
  return picks;
}

TEST_F(ChoiceCommitJob, TextsOfNineCharactersAreLearnedWithoutAReading) {
  struct Case {
    const char* name;
    bool last_character;
    std::uint8_t reading_status;
  };
  const Case cases[] = {
      {"eight characters", false, kReadingRegistered},
      {"nine characters", true, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recreate_memory_owner();
    const std::vector<PagePick> picks = picks_of(4, c.last_character);
    std::string keys;
    std::string text;
    for (const PagePick& pick : picks) {
      keys += pick.consumed;
      text += pick.text;
    }
    ASSERT_TRUE(choose(owner(), keys, picks));
    const PreparedWork prepared = prepare_front(owner());
    const ChoicePublicationPrepared* choice = committed(prepared);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->reading_status, c.reading_status);
    EXPECT_NE(choice->native_status, 3u);
    EXPECT_EQ(choice->words_applied, picks.size());
    const ChoiceModel& table = view_choice_table(choice->publication.candidate);
    EXPECT_EQ(table.registered_readings.contains(text), c.reading_status == kReadingRegistered);
  }
}

}  // namespace
}  // namespace tavn
