// SPDX-License-Identifier: Apache-2.0
// Taking a job, making its publication durable and acknowledging it. Taking and acknowledging
// run under the owner's mutex; the durable step runs outside it and may wait on the disk.
#include <utility>

#include "ime_core/engine_owner/writer_work.h"

namespace tavn {
namespace {

// In finalize_work these codes set kResultPublication and a durability of 1. Code 0 gives 3
// instead, and any other code leaves the durability at its default.
bool is_publication(std::uint32_t code) { return code == 1 || code == 2 || code == 3 || code == 9; }

// What the durable step reports for one commit, and what it learned of the records.
struct DurableReport {
  bool committed = false;
  bool confirmed = false;
  std::optional<std::string> error;       // the commit stands, its durability does not
  std::optional<std::string> late_error;  // after the commit, or releasing a transaction
  std::optional<WriterSnapshot> records;
};

// Kind 2 is the one outcome that counts as committed but not confirmed; every other kind sets
// confirmed. The commit stands either way, so committed is set before the outcome is known, and a
// recovery error goes to late_error without undoing either flag.
DurableReport finish_commit(CommittedModel committed) {
  DurableReport report;
  report.committed = true;
  CommitOutcome outcome = finish_store_commit(std::move(committed));
  if (outcome.kind == 2) {
    // An outcome of kind 2 may bring no durability error of its own. The fallback keeps
    // report.error filled, because finalize_work lowers the durability to 2 on the presence of
    // that text.
    report.error = render_model_error(outcome.durability.value_or(
        ModelError{ModelErrorKind::Unsupported, "directory durability confirmation is unavailable on this platform"}));
  } else {
    report.confirmed = true;
  }
  if (outcome.recovery) report.late_error = render_model_error(*outcome.recovery);
  report.records = std::move(outcome.snapshot);
  return report;
}

DurableReport release_transaction(PublishedModel uncommitted) {
  DurableReport report;
  // The lease is checked before the release moves it away. A failed check only becomes a late
  // error: the transaction is released in both cases.
  if (auto held = verify_writer_lease(uncommitted.lease); !held) report.late_error = render_model_error(held.error());
  release_model_transaction(std::move(uncommitted.prepared), std::move(uncommitted.lease));
  return report;
}

DurableReport roll_back(FailedCommit failed) {
  // Copied before failed is moved into the rollback. Only a message that differs from this one
  // becomes a late error, so a rollback that returns the original failure adds nothing to the
  // report.
  const std::string original = failed.error.message;
  ModelError reported = rollback_publication(std::move(failed));
  DurableReport report;
  if (reported.message != original) report.late_error = render_model_error(reported);
  return report;
}

}  // namespace

bool belongs_to_flight(const EngineOwner& owner, const std::shared_ptr<const WriterTicket>& ticket,
                       WriterFlight state) {
  // The pointers are compared as well as the identity, so an equal copy of a ticket does not pass:
  // it must be the very object that take_front_job stored. After acknowledge_work a ticket no
  // longer matches, and a null one fails at once.
  return ticket && ticket->identity == owner.identity && owner.flight == state && owner.ticket == ticket;
}

WriterWork take_front_job(EngineOwner& owner) {
  // This reference points into the queue, so ticket and job are read from it before pop_front ends
  // it. The queue must hold at least one job here.
  const QueuedJob& front = owner.queue.front();
  auto ticket = std::make_shared<const WriterTicket>(
      WriterTicket{owner.identity, front.sequence, owner.published_revision, front.revision});
  WriterWork work;
  // A retired owner has nothing queued, so the stamp is always made.
  if (auto stamp = owner_flags_record(owner, owner.published_revision)) work.stamp = std::move(*stamp);
  work.job = front.job;
  owner.queue.pop_front();
  owner.ticket = ticket;
  owner.flight = WriterFlight::Taken;
  work.records = owner.writer_records;
  work.authority = owner.authority;
  work.attachment = owner.attachment;
  work.engine = owner.engine;
  work.ticket = std::move(ticket);
  work.view_revision = owner.view_revision;
  work.privacy = owner.privacy;
  return work;
}

FinalizedWork finalize_work(PublishedWork published) {
  DurableReport report;
  // The work's own records pass through only when none of the four is present. Otherwise they come
  // from the report, whose records finish_commit alone fills.
  const bool carries_records = !published.store_commit && !published.memory_commit && !published.uncommitted &&
                               !published.failed_commit;
  if (published.store_commit) {
    report = finish_commit(std::move(*published.store_commit));
  } else if (published.memory_commit) {
    report.committed = true;
    report.confirmed = true;
  } else if (published.uncommitted) {
    report = release_transaction(std::move(*published.uncommitted));
  } else if (published.failed_commit) {
    report = roll_back(std::move(*published.failed_commit));
  }

  FinalizedWork finalized;
  finalized.ticket = std::move(published.ticket);
  finalized.records = carries_records ? std::move(published.records) : std::move(report.records);
  WriterResultFields& fields = finalized.fields;
  fields.sequence = finalized.ticket->sequence;
  if (published.error) {
    fields.status = owner_error_status(*published.error);
    fields.message = render_owner_error(*published.error);
  } else {
    const OutcomeReport& outcome = published.report;
    fields.outcome = outcome.code;
    fields.words = outcome.words;
    fields.detail = outcome.detail;
    if (is_publication(outcome.code)) {
      fields.flags |= kResultPublication;
      fields.durability = 1;
    } else if (outcome.code == 0) {
      fields.durability = 3;
    }
  }
  // A commit overrides the durability that the outcome code gave. With code 1 and a store outcome
  // of kind 2, the value goes from 1 to 2 and kResultConfirmed stays unset.
  if (report.committed) {
    fields.durability = 1;
    if (report.confirmed) fields.flags |= kResultConfirmed;
    if (report.error) {
      fields.durability = 2;
      fields.message = report.error;
    }
  }
  // Runs after the other messages are set, so the late text replaces them.
  if (report.late_error) {
    if (report.committed) fields.durability = 2;
    fields.message = report.late_error;
    fields.flags |= kResultLateError;
  }
  if (fields.detail) fields.flags |= kResultDetail;
  // The replaced view, the lock of a refresh and what remains of the work end here.
  return finalized;
}

WriterResultFields acknowledge_work(EngineOwner& owner, FinalizedWork finalized) {
  // The owner's records are replaced whole by those of finalize_work. Dropping the ticket and
  // going Idle in the same step ends the flight for belongs_to_flight.
  owner.writer_records = std::move(finalized.records);
  owner.ticket.reset();
  owner.flight = WriterFlight::Idle;
  return std::move(finalized.fields);
}

}  // namespace tavn
