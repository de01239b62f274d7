// SPDX-License-Identifier: Apache-2.0
#pragma once
// One writer per model file, across processes: an exclusive lock on a file beside the model, an
// ownership record that names the installation, the model's scope and the last writer's checkpoint
// of the file, and the installation's identity. Whoever acquires a lease knows whether the file
// changed behind its back and whether a commit interrupted by a crash landed or not.
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ime_core/model_storage/model_file_load.h"
#include "ime_core/platform/unique_fd.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/user_model/model_error.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/writer_ownership/transaction_purpose.h"

namespace tavn {

using InstallationId = std::array<std::uint8_t, 32>;

struct InstallationIdentity {
  std::filesystem::path path;  // canonical path of the identity file
  InstallationId id{};
  friend bool operator==(const InstallationIdentity&, const InstallationIdentity&) = default;
};

// SHA-256 of a model file's bytes as stored; nothing when there is no file.
using ImageDigest = std::optional<Sha256Digest>;

struct WriterCheckpoint {
  std::string writer;  // "w1:<installation hex>:<64 hex>"
  ImageDigest image;
  friend bool operator==(const WriterCheckpoint&, const WriterCheckpoint&) = default;
};

struct CleanPhase {
  WriterCheckpoint checkpoint;
  friend bool operator==(const CleanPhase&, const CleanPhase&) = default;
};

// A publication in flight: the file is (before) until its rename lands, (after) once it has.
struct PendingPhase {
  WriterCheckpoint before;
  WriterCheckpoint after;
  friend bool operator==(const PendingPhase&, const PendingPhase&) = default;
};

struct OwnershipRecord {
  InstallationId installation{};
  Sha256Digest scope{};
  std::variant<CleanPhase, PendingPhase> phase;
  friend bool operator==(const OwnershipRecord&, const OwnershipRecord&) = default;
};

// {"v":1,"installation":...,"scope":...,"phase":{...}}, compact, keys in that order.
std::string ownership_record_json(const OwnershipRecord& record);

// Nothing when the bytes are not a valid record; an invalid record is a case of the acquisition,
// never an error.
std::optional<OwnershipRecord> parse_ownership_record(std::string_view bytes);

// A model the caller already holds: where it lives and the image it was read from.
struct ExpectedModelState {
  std::filesystem::path destination;
  ImageDigest image;
};

// Held by the operation that acquired it; the lock ends when the lease is released or dropped.
struct WriterLease {
  InstallationIdentity identity;
  std::filesystem::path destination;  // canonical model file path
  std::filesystem::path record_path;  // the ownership record
  std::string writer;                 // the identity this lease writes under
  ImageDigest image;                  // the model file at acquisition
  std::shared_ptr<const UserModel> model;  // matches the file at acquisition
  UniqueFd lock;                      // the ownership lock file, exclusively locked
  Sha256Digest scope{};
  TransactionPurpose purpose = TransactionPurpose::ReadOnly;
  int acquisition_case = 0;           // 0 to 8: how the ownership record was found
};

// Blocks until no other lease on the model file is held, in any process. The log receives the
// line of a damaged model file that was moved aside.
ModelResult<WriterLease> acquire_writer_ownership(const InstallationIdentity& identity,
                                                  std::shared_ptr<const UserModel> model, TransactionPurpose purpose,
                                                  const std::optional<ExpectedModelState>& expected,
                                                  const ModelLogSink& log = {});

// Closes the lock file, which releases the lock.
void release_writer_lease(WriterLease lease);

// Reads the identity under its own lock, creating it when the file is absent.
ModelResult<InstallationIdentity> load_installation_identity(const std::filesystem::path& path);

// load_installation_identity for a store being opened: a malformed identity file would block
// every store of the installation, so it is moved aside (kept, and the move logged) and a new
// identity is made in its place.
ModelResult<InstallationIdentity> open_installation_identity(const std::filesystem::path& path,
                                                             const ModelLogSink& log);

// Replaces a writer data file (ownership record, identity) through a staged file and a rename.
ModelResult<void> write_writer_witness(const std::filesystem::path& target, std::string_view bytes);

// The process that stages (or staged) a writer data file, read from the staged file's name
// ".ime-writer-<pid>-<n>.tmp"; nothing for a name of another form.
std::optional<std::int64_t> writer_witness_staging_writer(std::string_view name);

// The canonical path of a model file: its folder resolved through links, the name appended, then
// the whole path resolved when a file is there; a folder or a link there is refused.
ModelResult<std::filesystem::path> resolve_model_destination(const std::filesystem::path& path);

// The whole file; nothing when it does not exist. Links are not followed.
ModelResult<std::optional<std::string>> read_model_file(const std::filesystem::path& path);

// Opens (creating) the file without following links and waits for its exclusive lock.
ModelResult<UniqueFd> lock_writer_file(const std::filesystem::path& path);

// The sibling "." + the destination's file name + suffix, in the destination's folder.
std::filesystem::path model_dir_join(const std::filesystem::path& destination, std::string_view suffix);

// Whether a writer data file exists and its size, without following links.
struct WriterFileData {
  std::uint64_t size = 0;
  friend bool operator==(const WriterFileData&, const WriterFileData&) = default;
};
ModelResult<std::optional<WriterFileData>> read_writer_data(const std::filesystem::path& path);

// A writer identity of this installation that no signed actor row of the model uses.
ModelResult<std::string> new_writer_identity(const InstallationIdentity& identity, const UserModel& model);

// Fills the buffer with random bytes; the error is the OS error code. The system's generator
// unless a test draws its own.
using RandomSource = std::function<std::expected<void, int>(std::span<std::uint8_t>)>;
ModelResult<std::string> new_writer_identity(const InstallationIdentity& identity, const UserModel& model,
                                             const RandomSource& random);

// The bytes as text, or InvalidData saying where UTF-8 decoding failed, e.g. "invalid utf-8
// sequence of 1 bytes from index 3" or "incomplete utf-8 byte sequence from index 3".
ModelResult<std::string_view> require_utf8(std::string_view bytes);

ImageDigest image_digest(const std::optional<std::string>& bytes);

// SHA-256 of the canonical destination's length (u64 little-endian), its bytes and the language.
Sha256Digest scope_digest(const std::filesystem::path& destination, std::string_view language);

}  // namespace tavn
