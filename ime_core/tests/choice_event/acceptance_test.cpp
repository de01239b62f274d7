// SPDX-License-Identifier: Apache-2.0
// Accepting a prospective choice or a commit token: each check in its order, declining, what a
// successful acceptance queues, and an accepted trace refusing every further call.
#include "ime_core/engine_owner/acceptance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trace_fixture.h"

namespace tavn {
namespace {

using testdata::ActionSlot;
using testdata::ChoiceSlot;
using testdata::last_error_text;
using testdata::make_page;
using testdata::OwnerSlot;
using testdata::PublicationSlot;
using testdata::SelectionSlot;
using testdata::TraceSlot;

// Drives the two ways of handing work to an engine owner: a choice prepared from a trace, and a
// token made from plain word lists. The fixture begins a trace and publishes a page of two
// candidates, from which the tests prepare choices. An acceptance takes the address of the handle,
// sets it to null and queues a job on success, and leaves it with the caller when it is refused or
// declined. The slot deletes whatever token it still holds at the end, which does nothing for one
// that was consumed.
struct TokenSlot {
  CommitToken* token = nullptr;
  ~TokenSlot() { delete token; }
};

class AcceptanceTest : public testdata::TraceFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, because beginning the trace needs the owner it provides.
    TraceFixture::SetUp();
    ASSERT_EQ(begin(trace_, "nihao"), 0);
    // The first candidate reads all 5 keys and the second just the 2 keys of ni, so the tests have
    // both a full choice and one to select partway.
    page_ = make_page(owner(), "nihao", {},
                      {{"你好", 5, CandidateSource::native, std::nullopt, "ni'hao"},
                       {"你", 2, CandidateSource::native, std::nullopt, "ni"}});
    actions_ = publish(trace_.trace, *page_);
    ASSERT_EQ(actions_.size(), 2u);
  }
  // Prepares a choice from the first published action, which covers all of nihao. Without a trace
  // argument it uses the fixture's own. The status is returned unchecked, so that a test can also
  // expect a refusal.
  std::int32_t prepare(ChoiceSlot& out, ChoiceTrace* trace = nullptr) {
    TerminalChoice terminal{1, 0, actions_[0]->action, nullptr};
    CommitEvidence evidence{"你好", "你好", 0, 2};
    return prepare_prospective_choice(trace != nullptr ? trace : trace_.trace, &terminal, &evidence, &out.choice);
  }
  // Makes a token with one word and one word of context, for the fixture's owner unless another is
  // given.
  std::int32_t token(TokenSlot& out, EngineOwner* of = nullptr) {
    const char* words[] = {"你好"};
    const char* context[] = {"前"};
    return word_lists_call(of != nullptr ? of : &owner(), words, 1, context, 1, &out.token);
  }

  // Members are destroyed from the last to the first, so the actions go before the page and the
  // page before the trace. The base fixture follows after all of them.
  TraceSlot trace_;
  std::unique_ptr<CandidatePage> page_;
  std::vector<std::unique_ptr<ActionSlot>> actions_;
};

TEST_F(AcceptanceTest, AnAcceptedChoiceWaitsInTheQueueAsAChoiceJob) {
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0) << last_error_text();
  // The record is held here because the handle is gone after the acceptance, and the job is then
  // checked to carry this same record and not a copy.
  const std::shared_ptr<const ProspectiveRecord> record = choice.choice->record;
  const std::uint64_t job_revision = owner().job_revision;
  // The starting value differs from the expected 1, so the check below shows that the call wrote
  // it.
  std::uint64_t sequence = 99;
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(sequence, 1u);
  EXPECT_EQ(choice.choice, nullptr) << "the handle is consumed";
  EXPECT_EQ(trace_.trace->accepted, 1);
  EXPECT_EQ(owner().job_revision, job_revision) << "acceptance raises no revision";
  // The job took number 1, so the next one to be given out is 2.
  EXPECT_EQ(owner().next_sequence, 2u);
  ASSERT_EQ(owner().queue.size(), 1u);
  const QueuedJob& entry = owner().queue.front();
  EXPECT_EQ(entry.sequence, 1u);
  // The queue entry has the revision from before the call, since an acceptance does not raise it.
  EXPECT_EQ(entry.revision, job_revision);
  ASSERT_EQ(entry.job->kind(), OwnerJobKind::ChoiceAcceptance);
  const auto& job = std::get<ChoiceAcceptanceJob>(entry.job->payload);
  EXPECT_EQ(job.record, record);
  EXPECT_EQ(job.sequence, 1u);
  EXPECT_EQ(job.authority, owner().authority);
  // The job takes its choice revision from the owner's current state. A later test shows that the
  // trace's stamp is not its source.
  EXPECT_EQ(job.choice_revision, owner_flags_record(owner(), owner().job_revision)->choice_revision);
}

TEST_F(AcceptanceTest, ChoiceChecksInOrder) {
  OwnerSlot other;
  testdata::create_volatile_owner(other);
  TraceSlot foreign;
  // This trace is valid in itself and has the same keys, so its owner is the one thing wrong with
  // it.
  ASSERT_EQ(begin(foreign, "nihao", "", 8, other.owner), 0);

  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  // The value 5 has to survive every refusal below, which shows that a failing call leaves the
  // output alone.
  std::uint64_t sequence = 5;
  struct Case {
    const char* name;
    EngineOwner* owner;
    ChoiceTrace* trace;
    std::uint32_t accept;
    std::uint64_t* out;
    std::int32_t status;
    std::string error;
  };
  const std::string invalid = "invalid choice acceptance arguments";
  const Case cases[] = {
      {"accept 2", &owner(), trace_.trace, 2, &sequence, -1, invalid},
      {"no owner", nullptr, trace_.trace, 1, &sequence, -1, invalid},
      {"no trace", &owner(), nullptr, 1, &sequence, -1, invalid},
      {"no sequence output", &owner(), trace_.trace, 1, nullptr, -1, invalid},
      {"a trace of another owner", &owner(), foreign.trace, 1, &sequence, -3, "engine owner: WrongOwner"},
      {"declining a trace of another owner", &owner(), foreign.trace, 0, &sequence, -3, "engine owner: WrongOwner"},
  };
  for (const Case& c : cases) {
    // The same choice goes through all the cases, which works because a refused call does not
    // consume it.
    EXPECT_EQ(accept_choice(c.owner, c.trace, &choice.choice, c.accept, c.out), c.status) << c.name;
    EXPECT_EQ(last_error_text(), c.error) << c.name;
    EXPECT_NE(choice.choice, nullptr) << c.name;
    EXPECT_EQ(sequence, 5u) << c.name;
  }
  // An empty handle and a null pointer to a handle are both argument errors, the same as the cases
  // above.
  ChoiceSlot empty;
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &empty.choice, 1, &sequence), -1);
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, nullptr, 1, &sequence), -1);

  // The owner's authority moved on.
  const std::string authority = owner().authority;
  // The authority is changed by hand and put back afterwards, so that the next checks are not
  // stopped by it.
  owner().authority = "volatile:another";
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  owner().authority = authority;

  // With the counter at its limit there is no number left for the job, and the call fails before
  // anything is queued.
  owner().next_sequence = kCounterLimit;
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Overflow");
  owner().next_sequence = 1;

  // A key edit after the preparation.
  ASSERT_EQ(record_key_edit(trace_.trace, 0, "nihao", "nihaoa"), 0);
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(StaleProspective)");
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 0, &sequence), -4) << "declining checks it too";
  // A choice of another trace of the same owner.
  TraceSlot second;
  // Having the same owner and the same keys is not enough: a choice belongs to the trace it was
  // prepared from.
  ASSERT_EQ(begin(second, "nihao"), 0);
  EXPECT_EQ(accept_choice(&owner(), second.trace, &choice.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(StaleProspective)");
  EXPECT_EQ(trace_.trace->accepted, 0);
  EXPECT_TRUE(owner().queue.empty());
  EXPECT_EQ(sequence, 5u);
}

TEST_F(AcceptanceTest, DecliningLeavesTheChoiceForALaterAcceptance) {
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  std::uint64_t sequence = 5;
  // Declining succeeds and reports sequence 0. It uses up no number, so the acceptance that
  // follows still gets 1.
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 0, &sequence), 0);
  EXPECT_EQ(sequence, 0u);
  EXPECT_NE(choice.choice, nullptr);
  EXPECT_EQ(trace_.trace->accepted, 0);
  EXPECT_TRUE(owner().queue.empty());
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), 0);
  EXPECT_EQ(sequence, 1u);
}

TEST_F(AcceptanceTest, AClosingOwnerRefusesEvenADecline) {
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  TokenSlot token;
  // The local slot hides the member function of the same name, so the call has to go through this.
  ASSERT_EQ(this->token(token), 0);
  std::uint64_t sequence = 0;
  // Both handles are made before the owner closes, so the refusals below concern the acceptance
  // and not the making.
  ASSERT_EQ(close_owner_call(&owner(), &sequence), 0);
  for (std::uint32_t accept : {0u, 1u}) {
    EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, accept, &sequence), -2);
    EXPECT_EQ(last_error_text(), "engine owner: Closed");
    EXPECT_EQ(accept_commit_token(&owner(), &token.token, accept, &sequence), -2);
    EXPECT_EQ(last_error_text(), "engine owner: Closed");
  }
  // The refused handles stay with the caller, and the slots delete them when the test ends.
  EXPECT_NE(choice.choice, nullptr);
  EXPECT_NE(token.token, nullptr);
}

TEST_F(AcceptanceTest, AJobQueuedSinceTheTraceBeganRefusesItsChoice) {
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  std::uint64_t sequence = 0;
  // Setting a switch queues a job of its own, after the trace began. The trace's authority is then
  // out of date, although the choice itself has not changed.
  ASSERT_EQ(set_owner_switch_b(&owner(), 0, &sequence), 0);
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(WrongAuthority)");
  // The one entry is the job of the switch, so the refused choice added nothing.
  EXPECT_EQ(owner().queue.size(), 1u);
  EXPECT_EQ(trace_.trace->accepted, 0);
}

TEST_F(AcceptanceTest, LearningPublishedSinceTheTraceBeganDoesNotRefuseIt) {
  // The trace's own earlier commits move the choice revision; that alone never refuses a choice.
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  // The stamp is moved by hand and no learning is run, since all that matters is that the two
  // revisions differ. If both were 0, the stamp becomes 4 while the job must still carry 0.
  trace_.trace->stamp.choice_revision += 4;
  std::uint64_t sequence = 0;
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(std::get<ChoiceAcceptanceJob>(owner().queue.front().job->payload).choice_revision,
            trace_.trace->stamp.choice_revision - 4)
      << "the job carries the choice revision of the acceptance";
}

TEST_F(AcceptanceTest, AnAcceptedTraceRefusesEveryCall) {
  ChoiceSlot first;
  ChoiceSlot second;
  ASSERT_EQ(prepare(first), 0);
  // The second choice is prepared while the trace is still open, so its refusal comes from the
  // acceptance of the first and not from a failed preparation.
  ASSERT_EQ(prepare(second), 0);
  std::uint64_t sequence = 0;
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &first.choice, 1, &sequence), 0);
  EXPECT_EQ(accept_choice(&owner(), trace_.trace, &second.choice, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(AlreadyAccepted)");
  EXPECT_EQ(owner().queue.size(), 1u);

  const std::string accepted = "engine owner: Event(AlreadyAccepted)";
  // The calls from here on cover editing, selecting, undoing, preparing and publishing, and each
  // must report the same error.
  EXPECT_EQ(record_key_edit(trace_.trace, 0, "nihao", "nihaoa"), -4);
  EXPECT_EQ(last_error_text(), accepted);
  SelectionSlot selection;
  EXPECT_EQ(select_in_choice_trace(trace_.trace, actions_[1]->action, "nihao", "ni", &selection.selection), -4);
  EXPECT_EQ(last_error_text(), accepted);
  // The selection above was refused and gave no handle, so one is made by hand to give the undo
  // call something to work on.
  selection.selection = new SelectionHandle{trace_.trace->identity, 1};
  EXPECT_EQ(undo_choice_selection(trace_.trace, &selection.selection), -4);
  EXPECT_EQ(last_error_text(), accepted);
  ChoiceSlot third;
  EXPECT_EQ(prepare(third), -4);
  EXPECT_EQ(last_error_text(), accepted);
  PublicationSlot publication;
  const UiChoiceRow row{0, 0};
  EXPECT_EQ(publish_choice_rows(&owner(), trace_.trace, page_.get(), &row, 1, &publication.publication), -4);
  EXPECT_EQ(last_error_text(), accepted);
  // The one publication is the page from the fixture, so the refused publish left no trace of
  // itself.
  EXPECT_EQ(trace_.trace->publications.size(), 1u);
}

TEST_F(AcceptanceTest, CommitTokenChecksInOrder) {
  OwnerSlot other;
  testdata::create_volatile_owner(other);
  TokenSlot foreign;
  ASSERT_EQ(token(foreign, other.owner), 0);
  TokenSlot mine;
  ASSERT_EQ(token(mine), 0);
  std::uint64_t sequence = 5;
  const std::string invalid = "invalid token acceptance arguments";
  EXPECT_EQ(accept_commit_token(&owner(), &mine.token, 2, &sequence), -1);
  EXPECT_EQ(last_error_text(), invalid);
  EXPECT_EQ(accept_commit_token(nullptr, &mine.token, 1, &sequence), -1);
  EXPECT_EQ(accept_commit_token(&owner(), &mine.token, 1, nullptr), -1);
  EXPECT_EQ(accept_commit_token(&owner(), nullptr, 1, &sequence), -1);
  TokenSlot empty;
  EXPECT_EQ(accept_commit_token(&owner(), &empty.token, 1, &sequence), -1);
  EXPECT_EQ(last_error_text(), invalid);
  // A token made for another owner is refused even when it is being declined, just as for choices.
  EXPECT_EQ(accept_commit_token(&owner(), &foreign.token, 0, &sequence), -3);
  EXPECT_EQ(last_error_text(), "engine owner: WrongOwner");
  // The mark is set by hand, because a real acceptance takes the token away and leaves nothing to
  // call again with. It is cleared afterwards so that the same token can be used below.
  mine.token->accepted = 1;
  EXPECT_EQ(accept_commit_token(&owner(), &mine.token, 0, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Event(AlreadyAccepted)");
  mine.token->accepted = 0;
  EXPECT_EQ(sequence, 5u);

  // Declining leaves the token; a job queued since it was made leaves it stale, even unpublished.
  ASSERT_EQ(accept_commit_token(&owner(), &mine.token, 0, &sequence), 0);
  EXPECT_EQ(sequence, 0u);
  ASSERT_NE(mine.token, nullptr);
  // This queues a job that has not been worked off yet. The queueing alone makes the token stale,
  // so a token has to be accepted before other settings are changed.
  ASSERT_EQ(set_owner_integer(&owner(), 3, &sequence), 0);
  EXPECT_EQ(accept_commit_token(&owner(), &mine.token, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: StaleAuthority");
  EXPECT_NE(mine.token, nullptr);
  // The entry is the job of the integer setting, not one from the token.
  EXPECT_EQ(owner().queue.size(), 1u);
}

TEST_F(AcceptanceTest, TokensMadeAtOneMomentAreAllAccepted) {
  TokenSlot first;
  TokenSlot second;
  ASSERT_EQ(token(first), 0);
  ASSERT_EQ(token(second), 0);
  // The revision is compared after both acceptances. If the first one raised it, the second token
  // would be refused as stale.
  const std::uint64_t job_revision = owner().job_revision;
  std::uint64_t sequence = 0;
  ASSERT_EQ(accept_commit_token(&owner(), &first.token, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(sequence, 1u);
  EXPECT_EQ(first.token, nullptr);
  ASSERT_EQ(accept_commit_token(&owner(), &second.token, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(sequence, 2u);
  EXPECT_EQ(owner().job_revision, job_revision);
  ASSERT_EQ(owner().queue.size(), 2u);
  // The back of the queue is the job of the second token, which carries the words and the context
  // the token was made from.
  const auto& job = std::get<CommitTokenJob>(owner().queue.back().job->payload);
  EXPECT_EQ(job.words, (std::vector<std::string>{"你好"}));
  EXPECT_EQ(job.context, (std::vector<std::string>{"前"}));
  EXPECT_EQ(job.authority, owner().authority);

  // A choice prepared beside them is still accepted: tokens raise no revision.
  ChoiceSlot choice;
  ASSERT_EQ(prepare(choice), 0);
  ASSERT_EQ(accept_choice(&owner(), trace_.trace, &choice.choice, 1, &sequence), 0) << last_error_text();
  EXPECT_EQ(sequence, 3u);

  // The limit is set before the token is made, which shows that making one needs no sequence
  // number. The overflow appears when the token is accepted, and the token is kept.
  owner().next_sequence = kCounterLimit;
  TokenSlot late;
  ASSERT_EQ(token(late), 0);
  EXPECT_EQ(accept_commit_token(&owner(), &late.token, 1, &sequence), -4);
  EXPECT_EQ(last_error_text(), "engine owner: Overflow");
  EXPECT_NE(late.token, nullptr);
}

}  // namespace
}  // namespace tavn
