// SPDX-License-Identifier: Apache-2.0
// Acquiring a writer lease: the ownership lock, the model that matches the file, and the
// ownership record settled so that it names this lease's writer and the file as it is now.
#include <array>
#include <chrono>

#include "ime_core/model_storage/store_recovery.h"
#include "ime_core/writer_ownership/writer_ownership.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Takes the exclusive lock beside the model file, reads the file, settles which model belongs to
// its bytes, and only then reads the ownership record to decide whether an earlier writer identity
// may continue. The image digest ties these steps together: it is computed from the file, may be
// cleared while the model is chosen, and is then compared with the record. Any outcome other than
// case 0 rewrites the record as clean before the lease is handed out. A reset also runs store
// recovery, after the record is settled and while the lock is still held.
struct Settlement {
  int acquisition_case = 1;
  std::optional<std::string> kept_writer;  // nothing: the lease draws a new writer identity
};

Settlement settle_record(const std::optional<std::string>& bytes, const InstallationId& ours,
                         const Sha256Digest& scope, const ImageDigest& image) {
  // The tests run in order and the first that fails sets the case. A writer can be kept only when
  // the record parses and names this installation and this scope, so the checkpoints are not
  // looked at before then.
  if (!bytes) return {1, std::nullopt};
  std::optional<OwnershipRecord> record = parse_ownership_record(*bytes);
  if (!record) return {2, std::nullopt};
  if (record->installation != ours) return {3, std::nullopt};
  if (record->scope != scope) return {4, std::nullopt};
  // If the checkpoint holds digest A and the file still has digest A, the writer continues and the
  // record needs no rewrite; if the file now has digest B, the result is case 5. Two empty images
  // compare equal, so a checkpoint without an image matches a missing file.
  if (auto* clean = std::get_if<CleanPhase>(&record->phase)) {
    if (clean->checkpoint.image == image) return {0, std::move(clean->checkpoint.writer)};
    return {5, std::nullopt};
  }
  auto& pending = std::get<PendingPhase>(record->phase);
  // The after image is tested first, so its writer wins when both images are equal. A match here
  // means the file already holds the pending content; a match on before, or on neither, draws a
  // new writer.
  if (pending.after.image == image) return {6, std::move(pending.after.writer)};
  if (pending.before.image == image) return {7, std::nullopt};
  return {8, std::nullopt};
}

// The caller's model when it is known to be the file's content; else the file read (a damaged
// file moved aside, and then the model is empty and there is no image any more).
ModelResult<std::shared_ptr<const UserModel>> model_matching_file(std::shared_ptr<const UserModel> model,
                                                                  const fs::path& destination,
                                                                  const std::optional<std::string>& bytes,
                                                                  ImageDigest& image,
                                                                  const std::optional<ExpectedModelState>& expected,
                                                                  const ModelLogSink& log) {
  // The image was digested under the lock, so a file that changed since the caller formed its
  // expectation fails this test and is read again.
  if (expected && expected->destination == destination && expected->image == image) return model;
  if (!bytes) return std::shared_ptr<const UserModel>(std::make_shared<UserModel>(empty_model_like(*model)));
  auto loaded = model_from_file_bytes(*model, destination, *bytes, log, [] { return std::chrono::system_clock::now(); });
  if (!loaded) return std::unexpected(loaded.error());
  // The image is the caller's own variable. Clearing it makes the later settlement and any new
  // record describe a destination without a file, instead of the bytes that were moved aside.
  if (loaded->quarantined) image.reset();
  return std::move(loaded->model);
}

}  // namespace

ModelResult<WriterLease> acquire_writer_ownership(const InstallationIdentity& identity,
                                                  std::shared_ptr<const UserModel> model, TransactionPurpose purpose,
                                                  const std::optional<ExpectedModelState>& expected,
                                                  const ModelLogSink& log) {
  // This and the attachment and destination checks come before the lock, whose opening creates the
  // lock file, so a refusal here leaves no such file behind.
  if (purpose == TransactionPurpose::AutomaticLearning && model->incognito) {
    return invalid_data("incognito models cannot acquire automatic learning authority");
  }
  if (!model->attachment) return invalid_data("writer ownership requires a model attachment");
  auto destination = resolve_model_destination(model->attachment->destination);
  if (!destination) return std::unexpected(destination.error());
  // The name comes from the resolved destination, so paths that reach one model through different
  // folder links share a lock. For `user.json` it is `.user.json.ownership.lock`.
  const fs::path lock_path = model_dir_join(*destination, ".ownership.lock");
  // From here on the lock is closed on every way out, with the lease or without it.
  auto lock = lock_writer_file(lock_path);
  if (!lock) return std::unexpected(lock.error());

  WriterLease lease;
  lease.identity = identity;
  lease.scope = scope_digest(*destination, model->language);
  {
    auto bytes = read_model_file(*destination);
    if (!bytes) return std::unexpected(bytes.error());
    lease.image = image_digest(*bytes);
    auto chosen = model_matching_file(std::move(model), *destination, *bytes, lease.image, expected, log);
    if (!chosen) return std::unexpected(chosen.error());
    lease.model = std::move(*chosen);
  }

  lease.record_path = model_dir_join(*destination, ".ownership.json");
  auto record_bytes = read_model_file(lease.record_path);
  if (!record_bytes) return std::unexpected(record_bytes.error());
  Settlement settled = settle_record(*record_bytes, identity.id, lease.scope, lease.image);
  lease.acquisition_case = settled.acquisition_case;
  if (settled.kept_writer) {
    lease.writer = std::move(*settled.kept_writer);
  } else {
    // The draw needs the chosen model, because the new identity must not be among the actors that
    // model already lists.
    auto writer = new_writer_identity(identity, *lease.model);
    if (!writer) return std::unexpected(writer.error());
    lease.writer = std::move(*writer);
  }
  // Case 6 keeps its writer but is written too, since the record on disk still says pending. Only
  // in case 0 does the disk already hold this writer and image as clean.
  if (lease.acquisition_case != 0) {
    OwnershipRecord clean{identity.id, lease.scope, CleanPhase{WriterCheckpoint{lease.writer, lease.image}}};
    if (auto written = write_writer_witness(lease.record_path, ownership_record_json(clean)); !written) {
      return std::unexpected(written.error());
    }
  }

  if (purpose == TransactionPurpose::Reset) {
    // These paths are named to recovery as ones to keep. Removing the held lock file would let
    // another process create and lock a new file under the same name.
    const std::array<fs::path, 4> kept{identity.path, model_dir_join(identity.path, ".lock"), lease.record_path,
                                       lock_path};
    if (auto recovered = recover_model_store(*destination, kept); !recovered) {
      return std::unexpected(recovered.error());
    }
  }
  lease.destination = std::move(*destination);
  lease.lock = std::move(*lock);
  lease.purpose = purpose;
  return lease;
}

void release_writer_lease(WriterLease lease) { lease.lock.reset(); }

}  // namespace tavn
