// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's start-up removal of the staging files its writers leave when a process ends in
// the middle of a save (a kill, a power cut): only names that the writers of the service's folders
// make, in those folders, and never one that a live writer may still be writing. The programs that
// share the data folder (the settings program, the updater) write the same names.
#include <filesystem>

namespace tavn {

struct StagingFolders {
  std::filesystem::path data;         // settings.json and the other data files
  std::filesystem::path crash_queue;  // the crash records of every program
  std::filesystem::path packs;        // the installed languages, their user models and overlays
};

// The folders of the data folder the service runs on.
StagingFolders service_staging_folders();

// Removes, in each folder, the regular files that are
// - temporaries of an atomic write (".<name>.<pid>.<suffix>.tmp": the data files, crash records,
//   the languages' caches, the overlays' manifests and hot words) or staged writer and model files
//   (".ime-writer-<pid>-<n>.tmp", ".ime-model-v2-<digest>-<pid>-<n>.tmp"), whose pid names no
//   running process;
// - settings.json's temporary, when settings.json's transaction lock, which its writers hold, is
//   free.
// Whatever cannot be listed, locked or removed stays, for the next start.
void remove_stale_staging_files(const StagingFolders& folders);

}  // namespace tavn
