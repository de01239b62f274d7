// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <mutex>
#include <utility>

#include "ime_core/model_publication/model_publication.h"
#include "publication_steps.h"

namespace tavn {
namespace {

struct StepHookSlot {
  std::mutex mutex;
  PublicationStepHook hook;
};

StepHookSlot& step_hook_slot() {
  static StepHookSlot slot;
  return slot;
}

}  // namespace

void set_publication_step_hook(PublicationStepHook hook) {
  StepHookSlot& slot = step_hook_slot();
  std::lock_guard lock(slot.mutex);
  slot.hook = std::move(hook);
}

void reach_publication_step(std::string_view step) {
  StepHookSlot& slot = step_hook_slot();
  PublicationStepHook hook;
  {
    std::lock_guard lock(slot.mutex);
    if (!slot.hook) return;
    hook = slot.hook;
  }
  // Called outside the lock: a hook may set another hook, or never return.
  hook(step);
}

ModelResult<void> write_clean_record(const WriterLease& lease, WriterCheckpoint checkpoint) {
  OwnershipRecord clean{lease.identity.id, lease.scope, CleanPhase{std::move(checkpoint)}};
  return write_writer_witness(lease.record_path, ownership_record_json(clean));
}

ModelResult<std::filesystem::path> require_committed_path(StagedModelFile staged) {
  return commit_staged_file(std::move(staged));
}

void release_model_transaction(PreparedModelWrite prepared, WriterLease lease) {
  if (prepared.staged) discard_staging_file(*prepared.staged);
  release_writer_lease(std::move(lease));
}

std::expected<CommittedModel, FailedCommit> store_commit_target(PublishedModel published,
                                                                 std::shared_ptr<const UserModel>& slot) {
  PreparedModelWrite& prepared = published.prepared;
  if (!prepared.staged) {
    std::shared_ptr<const UserModel> previous = std::exchange(slot, std::move(prepared.model));
    ImageDigest unchanged = published.lease.image;
    return CommittedModel{std::move(published.lease), std::move(published.after_writer), unchanged, std::nullopt,
                          std::move(previous)};
  }
  auto directory = require_committed_path(std::move(*prepared.staged));
  prepared.staged.reset();
  if (!directory) {
    return std::unexpected(
        FailedCommit{std::move(published.lease), std::move(directory.error()), std::move(prepared.model)});
  }
  reach_publication_step("renamed");
  std::shared_ptr<const UserModel> previous = std::exchange(slot, std::move(prepared.model));
  return CommittedModel{std::move(published.lease), std::move(published.after_writer), published.staged_digest,
                        std::move(*directory), std::move(previous)};
}

ModelError rollback_publication(FailedCommit failed) {
  WriterLease& lease = failed.lease;
  auto restored = verify_model_image(lease.destination, lease.image);
  if (restored) restored = write_clean_record(lease, {lease.writer, lease.image});
  release_writer_lease(std::move(lease));
  if (restored) return std::move(failed.error);
  return ModelError{failed.error.kind, fmt::format("model was not committed: {}; ownership recovery required: {}",
                                                   failed.error.message, restored.error().message)};
}

CommitOutcome finish_store_commit(CommittedModel committed) {
  CommitOutcome outcome;
  WriterLease& lease = committed.lease;
  if (!committed.directory) {
    outcome.kind = 0;
  } else if (auto flushed = flush_model_directory(*committed.directory); !flushed) {
    outcome.kind = 2;
    outcome.durability = std::move(flushed.error());
  }
  auto sealed = verify_model_image(lease.destination, committed.image);
  if (sealed) sealed = write_clean_record(lease, {committed.after_writer, committed.image});
  if (sealed) {
    // The lease now stands for the sealed checkpoint, which is what the snapshot records.
    lease.writer = std::move(committed.after_writer);
    lease.image = committed.image;
    if (auto snapshot = snapshot_of_verified_lease(lease)) outcome.snapshot = std::move(*snapshot);
  } else {
    outcome.recovery = std::move(sealed.error());
  }
  release_writer_lease(std::move(lease));
  return outcome;
}

StoreCommitReport store_commit_message(const CommitOutcome& outcome) {
  if (outcome.kind == 0) {
    return {-1, fmt::format("model file store {}: {}", "commit", "persistent store produced a memory-only outcome")};
  }
  std::string text;
  if (outcome.kind == 2) {
    text = fmt::format("model file store committed; durability unconfirmed: {}",
                       outcome.durability ? outcome.durability->message : std::string());
    if (outcome.recovery) text += fmt::format("; ownership recovery required: {}", outcome.recovery->message);
  } else if (outcome.recovery) {
    text = fmt::format("model file store committed; ownership recovery required: {}", outcome.recovery->message);
  }
  if (text.empty()) return {0, {}};
  return {3, std::move(text)};
}

}  // namespace tavn
