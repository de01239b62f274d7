// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/model_file_store.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "ime_core/base/staging_names.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "ime_core/user_model/model_reader.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kModelArtifactPrefix = ".ime-model-v2-";

// One counter for the staging names of every store in the process.
std::atomic<std::uint64_t> staging_counter{0};

std::unexpected<ModelError> os_error(int error) { return platform_error(os_text(error)); }

struct AbsoluteDestination {
  fs::path path;
  fs::path directory;
  fs::path file_name;
};

ModelResult<AbsoluteDestination> absolute_destination(const fs::path& destination) {
  if (destination.empty()) return invalid_input(os_text(ENOENT));
  std::error_code ec;
  fs::path absolute = fs::absolute(destination, ec);
  if (ec) return invalid_input(ec.message());
  absolute = absolute.lexically_normal();
  if (!absolute.has_filename()) return invalid_input("model destination must name a file");
  if (!absolute.has_parent_path() || absolute.parent_path() == absolute) return invalid_input("missing model directory");
  return AbsoluteDestination{absolute, absolute.parent_path(), absolute.filename()};
}

}  // namespace

StagedModelFile::StagedModelFile(fs::path destination, fs::path directory, fs::path staging_path, Sha256Digest digest)
    : destination_(std::move(destination)),
      directory_(std::move(directory)),
      staging_path_(std::move(staging_path)),
      digest_(digest) {}

StagedModelFile::StagedModelFile(StagedModelFile&& other) noexcept
    : destination_(std::move(other.destination_)),
      directory_(std::move(other.directory_)),
      staging_path_(std::exchange(other.staging_path_, std::nullopt)),
      digest_(other.digest_) {}

StagedModelFile& StagedModelFile::operator=(StagedModelFile&& other) noexcept {
  if (this != &other) {
    discard_staging_file(*this);
    destination_ = std::move(other.destination_);
    directory_ = std::move(other.directory_);
    staging_path_ = std::exchange(other.staging_path_, std::nullopt);
    digest_ = other.digest_;
  }
  return *this;
}

StagedModelFile::~StagedModelFile() { discard_staging_file(*this); }

void discard_staging_file(StagedModelFile& staged) {
  if (!staged.staging_path_) return;
  std::error_code ignored;
  fs::remove(*staged.staging_path_, ignored);
  staged.staging_path_.reset();
}

ModelResult<fs::path> canonical_model_destination(const fs::path& destination) {
  auto absolute = absolute_destination(destination);
  if (!absolute) return std::unexpected(absolute.error());
  std::error_code ec;
  fs::path directory = fs::canonical(absolute->directory, ec);
  if (ec) return platform_error(ec.message());
  fs::path joined = directory / absolute->file_name;
  fs::file_status status = fs::symlink_status(joined, ec);
  if (ec && status.type() != fs::file_type::not_found) return platform_error(ec.message());
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory ||
      status.type() == fs::file_type::symlink) {
    return joined;
  }
  fs::path resolved = fs::canonical(joined, ec);
  if (ec) return platform_error(ec.message());
  return resolved;
}

ModelResult<std::string> model_artifact_name(const fs::path& destination) {
  auto canonical = canonical_model_destination(destination);
  if (!canonical) return std::unexpected(canonical.error());
  Sha256 hasher;
  hasher.update(std::string_view(canonical->native()));
  Sha256Digest digest = hasher.finish();
  return std::string(kModelArtifactPrefix) + hex_lower(digest) + "-";
}

std::optional<std::int64_t> model_staging_writer(std::string_view name) {
  constexpr std::size_t kDigestDigits = 64;
  if (!name.starts_with(kModelArtifactPrefix)) return std::nullopt;
  const std::string_view digest = name.substr(kModelArtifactPrefix.size(), kDigestDigits);
  const bool lower_hex = digest.size() == kDigestDigits && std::all_of(digest.begin(), digest.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  const std::size_t digest_end = kModelArtifactPrefix.size() + kDigestDigits;
  if (!lower_hex || name.size() <= digest_end || name[digest_end] != '-') return std::nullopt;
  return numbered_staging_pid(name, name.substr(0, digest_end + 1));
}

ModelResult<CreatedStagingFile> create_staging_file(const fs::path& folder, std::string_view prefix,
                                                    std::atomic<std::uint64_t>& counter, const fs::path& target) {
  for (;;) {
    fs::path path = folder / (std::string(prefix) + std::to_string(counter.fetch_add(1)) + ".tmp");
    if (path == target) continue;
    auto created = open_file(path, {.access = FileAccess::Write,
                                    .creation = FileCreation::CreateNew,
                                    .permissions = 0600,
                                    .follow_links = false});
    if (created) return CreatedStagingFile{std::move(path), std::move(*created)};
    if (created.error() != EEXIST) return os_error(created.error());
  }
}

ModelResult<StagedModelFile> store_model_file(const fs::path& destination, std::string_view bytes) {
  auto absolute = absolute_destination(destination);
  if (!absolute) return std::unexpected(absolute.error());
  auto prefix = model_artifact_name(destination);
  if (!prefix) return std::unexpected(prefix.error());

  const std::string name_prefix = *prefix + std::to_string(current_process_id()) + "-";
  auto created = create_staging_file(absolute->directory, name_prefix, staging_counter, absolute->path);
  if (!created) return std::unexpected(created.error());
  const fs::path staging_path = std::move(created->path);
  UniqueFd file = std::move(created->file);
  Sha256 hasher;
  hasher.update(bytes);
  StagedModelFile staged(absolute->path, absolute->directory, staging_path, hasher.finish());
  // From here on, leaving by any failure destroys the record, which deletes the staging file.
  Result<void> written = write_all(file.get(), as_bytes(bytes));
  if (written) {
    if (auto flushed = flush_file(file.get()); !flushed) return platform_error(flushed.error());
  }
  Result<void> closed = close_file(std::move(file));
  if (!written) return platform_error(std::move(written.error()));
  if (!closed) return platform_error(std::move(closed.error()));
  return staged;
}

ModelResult<fs::path> commit_staged_file(StagedModelFile staged) {
  if (!staged.staging_path_) return invalid_input("staged model file was already committed");
  if (::rename(staged.staging_path_->c_str(), staged.destination_.c_str()) != 0) {
    int error = errno;
    discard_staging_file(staged);
    return os_error(error);
  }
  staged.staging_path_.reset();
  return staged.directory_;
}

ModelResult<void> flush_model_directory(const fs::path& directory) {
  auto flushed = flush_file(directory);
  if (!flushed) return platform_error(flushed.error());
  return {};
}

ModelResult<PreparedModelWrite> commit_model_text(std::shared_ptr<const UserModel> model, TransactionPurpose purpose,
                                                  const ModelClock& clock) {
  if (purpose == TransactionPurpose::ReadOnly) return invalid_data("read-only transactions cannot prepare a model write");
  std::string text = write_user_model(*model, clock);
  auto parsed = parse_user_model(*model, text);
  if (!parsed) return std::unexpected(parsed.error());
  model.reset();
  PreparedModelWrite prepared{std::move(text), std::move(*parsed), std::nullopt};
  const UserModel& written = *prepared.model;
  if (!written.attachment || (written.incognito && purpose == TransactionPurpose::AutomaticLearning)) return prepared;
  auto staged = store_model_file(written.attachment->destination, prepared.text);
  if (!staged) return std::unexpected(staged.error());
  prepared.staged.emplace(std::move(*staged));
  return prepared;
}

ModelResult<PreparedModelWrite> commit_model_text(std::shared_ptr<const UserModel> model, TransactionPurpose purpose) {
  return commit_model_text(std::move(model), purpose, [] { return std::chrono::system_clock::now(); });
}

ModelResult<std::shared_ptr<const UserModel>> write_model_file(std::shared_ptr<const UserModel> model,
                                                               TransactionPurpose purpose, const ModelClock& clock) {
  auto prepared = commit_model_text(std::move(model), purpose, clock);
  if (!prepared) return std::unexpected(prepared.error());
  if (prepared->staged) {
    auto directory = commit_staged_file(std::move(*prepared->staged));
    if (!directory) return std::unexpected(directory.error());
    if (auto flushed = flush_model_directory(*directory); !flushed) return std::unexpected(flushed.error());
  }
  return std::move(prepared->model);
}

}  // namespace tavn
