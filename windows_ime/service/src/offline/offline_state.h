#pragma once
// The offline packages' state the service shares: where they live in the data folder and what is
// installed there, held in one process-wide slot once start-up has built it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tavn {

class SettingsStore;

struct OfflineRuntime {
  std::filesystem::path root;       // <data dir>/offline
  std::filesystem::path packages;   // <root>/packages: one folder per installed package
  std::filesystem::path manifest;   // <root>/manifest.json
  std::vector<std::string> installed;  // the installed packages' languages
};

// The layout under the data folder of the store's files; no package is installed until the
// package downloads exist, so the list is empty. Creates nothing and never fails.
std::shared_ptr<const OfflineRuntime> offline_layout(const SettingsStore& store);

// Fills the process-wide slot when it is empty; a later state is dropped and the first one stays.
void register_offline_state(std::shared_ptr<const OfflineRuntime> state);

// The registered state, or none before start-up has registered one.
std::shared_ptr<const OfflineRuntime> registered_offline_state();

}  // namespace tavn
