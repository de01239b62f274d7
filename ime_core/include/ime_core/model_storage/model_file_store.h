// SPDX-License-Identifier: Apache-2.0
#pragma once
// Two-phase writes of a user model file: the bytes are written, hashed and flushed in a staging
// file beside the destination, and only then renamed over it, so a reader sees the old file or
// the new one and a failure leaves the old file as it was.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/platform/unique_fd.h"
#include "ime_core/sha256/sha256.h"
#include "ime_core/user_model/model_writer.h"
#include "ime_core/writer_ownership/transaction_purpose.h"

namespace tavn {

// One staged, uncommitted file. Destroying the record deletes a staging file still present.
class StagedModelFile {
 public:
  StagedModelFile(std::filesystem::path destination, std::filesystem::path directory,
                  std::filesystem::path staging_path, Sha256Digest digest);
  StagedModelFile(StagedModelFile&& other) noexcept;
  StagedModelFile& operator=(StagedModelFile&& other) noexcept;
  StagedModelFile(const StagedModelFile&) = delete;
  StagedModelFile& operator=(const StagedModelFile&) = delete;
  ~StagedModelFile();

  const std::filesystem::path& destination() const { return destination_; }
  const std::filesystem::path& directory() const { return directory_; }
  // Present until the file is committed or deleted.
  const std::optional<std::filesystem::path>& staging_path() const { return staging_path_; }
  const Sha256Digest& content_digest() const { return digest_; }

 private:
  friend ModelResult<std::filesystem::path> commit_staged_file(StagedModelFile staged);
  friend void discard_staging_file(StagedModelFile& staged);

  std::filesystem::path destination_;
  std::filesystem::path directory_;
  std::optional<std::filesystem::path> staging_path_;
  Sha256Digest digest_{};
};

struct PreparedModelWrite {
  std::string text;
  std::shared_ptr<const UserModel> model;  // read back from text: memory and file agree
  std::optional<StagedModelFile> staged;   // nothing for a memory-only outcome
};

// Serialises, reads back and (for an attached model) stages the model. A read-only purpose is
// refused; automatic learning of an incognito model stays in memory.
ModelResult<PreparedModelWrite> commit_model_text(std::shared_ptr<const UserModel> model, TransactionPurpose purpose,
                                                  const ModelClock& clock);
ModelResult<PreparedModelWrite> commit_model_text(std::shared_ptr<const UserModel> model, TransactionPurpose purpose);

// The destination with "." and ".." resolved textually, its folder resolved through links, and
// the whole path resolved when it names a regular file (a link at the end is kept as it is).
ModelResult<std::filesystem::path> canonical_model_destination(const std::filesystem::path& destination);

// ".ime-model-v2-" + SHA-256 hex of the canonical destination + "-".
ModelResult<std::string> model_artifact_name(const std::filesystem::path& destination);

// The process that stages (or staged) a model file, read from a staging file's name
// ".ime-model-v2-<digest>-<pid>-<n>.tmp", whichever destination the digest names; nothing for a
// name of another form.
std::optional<std::int64_t> model_staging_writer(std::string_view name);

// A new file <folder>/<prefix><n>.tmp made by this call (create-new, 0600, links not followed),
// n the next value of counter whose name is free and is not `target`: the staging files of one
// process are told apart by the counter, those of processes by a process id inside the prefix.
struct CreatedStagingFile {
  std::filesystem::path path;
  UniqueFd file;
};
ModelResult<CreatedStagingFile> create_staging_file(const std::filesystem::path& folder, std::string_view prefix,
                                                    std::atomic<std::uint64_t>& counter,
                                                    const std::filesystem::path& target);

ModelResult<StagedModelFile> store_model_file(const std::filesystem::path& destination, std::string_view bytes);

// Renames the staged file over the destination and returns the destination's folder. On failure
// the staging file is deleted.
ModelResult<std::filesystem::path> commit_staged_file(StagedModelFile staged);

// Deletes the staging file if it is still present; deletion errors are ignored.
void discard_staging_file(StagedModelFile& staged);

// Flushes a folder so a rename into it survives a crash.
ModelResult<void> flush_model_directory(const std::filesystem::path& directory);

// The whole road for an attached model: prepare, commit the staged file, flush the folder.
// Returns the model read back from the written text.
ModelResult<std::shared_ptr<const UserModel>> write_model_file(std::shared_ptr<const UserModel> model,
                                                               TransactionPurpose purpose, const ModelClock& clock);

}  // namespace tavn
