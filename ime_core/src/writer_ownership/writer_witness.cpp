// SPDX-License-Identifier: Apache-2.0
// Replacing a writer data file (ownership record, installation identity) in one step: the bytes
// go to a staged file that only this call created, are flushed, and the staged file is renamed
// over the target.
#include <atomic>
#include <string>
#include <system_error>

#include "ime_core/base/staging_names.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/process.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "writer_paths.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStagingPrefix = ".ime-writer-";

// One counter for every writer file of the process; the process id keeps processes apart.
std::atomic<std::uint64_t> witness_counter{0};

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::optional<std::int64_t> writer_witness_staging_writer(std::string_view name) {
  return numbered_staging_pid(name, kStagingPrefix);
}

ModelResult<void> write_writer_witness(const fs::path& target, std::string_view bytes) {
  if (target.native().find('\0') != std::string::npos) return invalid_input("NUL in writer witness path");
  static const PathTexts texts{invalid_input("writer witness must name a file"),
                               invalid_input("missing writer witness directory")};
  auto split = split_absolute(target, texts);
  if (!split) return std::unexpected(split.error());
  auto canonical_target = canonical_parent_join(*split);
  if (!canonical_target) return std::unexpected(canonical_target.error());
  const fs::path folder = canonical_target->parent_path();

  const std::string prefix = std::string(kStagingPrefix) + std::to_string(current_process_id()) + "-";
  auto created = create_staging_file(folder, prefix, witness_counter, *canonical_target);
  if (!created) return std::unexpected(created.error());
  const fs::path staged = std::move(created->path);
  UniqueFd file = std::move(created->file);

  Result<void> done = write_all(file.get(), as_bytes(bytes));
  if (done) done = flush_file(file.get());
  Result<void> closed = close_file(std::move(file));
  if (done && !closed) done = std::move(closed);
  if (done) done = replace_file(staged, *canonical_target);
  if (!done) {
    // After a rename that landed but whose folder flush failed, nothing is left to delete.
    remove_quietly(staged);
    return platform_error(std::move(done.error()));
  }
  return {};
}

}  // namespace tavn
