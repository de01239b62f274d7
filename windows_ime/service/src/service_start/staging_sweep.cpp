// SPDX-License-Identifier: Apache-2.0
#include "service_start/staging_sweep.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "crash_report/crash_record.h"
#include "data_files/file_transaction.h"
#include "dirs/install_dirs.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/model_storage/model_file_store.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/process.h"
#include "ime_core/writer_ownership/writer_ownership.h"
#include "language/language.h"
#include "pack_install/overlay_dirs.h"
#include "settings/settings_file.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// The writer of a staging file as its name tells it, for one naming of the writers.
using StagingWriter = std::optional<std::int64_t> (*)(std::string_view name);

bool is_regular_file(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.symlink_status(ec).type() == fs::file_type::regular && !ec;
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// The files of the folder that one of the namings names, written by a process that no longer runs.
void remove_orphans(const fs::path& folder, std::initializer_list<StagingWriter> namings) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    for (const StagingWriter writer_of : namings) {
      const std::optional<std::int64_t> writer = writer_of(name);
      if (!writer) continue;
      if (is_regular_file(*it) && !process_is_running(*writer)) remove_quietly(it->path());
      break;
    }
  }
}

// settings.json's temporary carries no pid: its writers hold the file's lock while it exists.
void remove_unlocked_settings_temporary(const fs::path& settings) {
  const fs::path temporary = settings_temporary_path(settings);
  std::error_code ec;
  if (fs::symlink_status(temporary, ec).type() != fs::file_type::regular || ec) return;
  FileTransactionOutcome lock = lock_file_transaction(settings, true);
  if (std::holds_alternative<FileTransactionLock>(lock)) remove_quietly(temporary);
}

}  // namespace

StagingFolders service_staging_folders() { return {resolve_data_root(), crash_queue_dir(), packs_dir()}; }

void remove_stale_staging_files(const StagingFolders& folders) {
  remove_unlocked_settings_temporary(data_paths_in(folders.data).settings);
  remove_orphans(folders.data, {atomic_write_temporary_writer});
  remove_orphans(folders.crash_queue, {atomic_write_temporary_writer});
  // The installation identity beside the languages is a writer file too.
  remove_orphans(folders.packs, {writer_witness_staging_writer});
  // Every language's model and ownership record live in one folder.
  remove_orphans(user_model_path(folders.packs, language_code(Language::Zh)).parent_path(),
                 {writer_witness_staging_writer, model_staging_writer});
  for (const std::string_view code : kLanguageCodes) {
    remove_orphans(folders.packs / code, {atomic_write_temporary_writer});
    remove_orphans(overlays_dir(folders.packs, code), {atomic_write_temporary_writer});
  }
}

}  // namespace tavn
