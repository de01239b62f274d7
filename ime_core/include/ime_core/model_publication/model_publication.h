// SPDX-License-Identifier: Apache-2.0
#pragma once
// Publishing a changed user model under a writer lease: the change is checked against what the
// lease's purpose may touch, a pending journal is written to the ownership record, the staged file
// is renamed over the model file, and the journal is sealed again. A crash between these steps is
// settled by the next acquisition.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/user_model/model_error.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {

// The checked publication, ready to be committed.
struct PublishedModel {
  PreparedModelWrite prepared;
  Sha256Digest staged_digest{};
  WriterLease lease;
  std::string after_writer;
};

// Fails when the purpose, the destination, the attachment policy or the signed actor rows do not
// allow the change, or the file changed outside the lease; the lease is then released and the
// staged file deleted.
ModelResult<PublishedModel> check_model_publication(WriterLease lease, PreparedModelWrite prepared,
                                                    TransactionPurpose purpose);

struct CommittedModel {
  WriterLease lease;
  std::string after_writer;
  ImageDigest image;                         // now on disk
  std::optional<std::filesystem::path> directory;  // nothing for a memory-only commit
  std::shared_ptr<const UserModel> previous;
};

struct FailedCommit {
  WriterLease lease;
  ModelError error;
  std::shared_ptr<const UserModel> model;  // the model that was not committed
};

// Moves the staged file into place and switches the slot to the new model; on failure the slot
// keeps the old one.
std::expected<CommittedModel, FailedCommit> store_commit_target(PublishedModel published,
                                                                 std::shared_ptr<const UserModel>& slot);

// After a failed commit: the journal goes back to the lease's own checkpoint and the lease is
// released. Answers the error to report.
ModelError rollback_publication(FailedCommit failed);

// The files of a writer after a commit.
struct WriterSnapshot {
  std::filesystem::path model_path;
  std::optional<WriterFileData> model_file;
  std::filesystem::path record_path;
  std::optional<WriterFileData> record_file;
  std::string writer;
  ImageDigest image;
};

struct CommitOutcome {
  int kind = 1;                              // 0 memory-only, 1 durable, 2 durability unconfirmed
  std::optional<ModelError> durability;      // kind 2: why
  std::optional<ModelError> recovery;        // sealing the journal failed
  std::optional<WriterSnapshot> snapshot;
};

// After a successful commit: flushes the folder, seals the journal with the after checkpoint,
// takes the writer snapshot and releases the lease.
CommitOutcome finish_store_commit(CommittedModel committed);

struct StoreCommitReport {
  int code = 0;      // 0, 3 or -1
  std::string text;  // the last-error text; empty for 0
};
StoreCommitReport store_commit_message(const CommitOutcome& outcome);

// The model file's text under the lease; nothing without a file; an error when it changed.
ModelResult<std::optional<std::string>> check_model_unchanged(const WriterLease& lease);
ModelResult<void> verify_model_image(const std::filesystem::path& path, const ImageDigest& expected);
ModelResult<void> verify_writer_lease(const WriterLease& lease);
ModelResult<WriterSnapshot> read_writer_records(const WriterLease& lease);

// Renames the staged file over its destination; a staging file still present is removed.
ModelResult<std::filesystem::path> require_committed_path(StagedModelFile staged);

// A prepared write that will not be committed: its staging file is deleted, its lease released.
void release_model_transaction(PreparedModelWrite prepared, WriterLease lease);

// Named steps of a publication at which a test may stop the process: "pending-written" (the
// pending record is on disk, the rename not done) and "renamed" (the rename landed, the journal not
// sealed). Empty by default; set only by test programs.
using PublicationStepHook = std::function<void(std::string_view step)>;
void set_publication_step_hook(PublicationStepHook hook);

}  // namespace tavn
