#pragma once
// Where the service finds what was installed with it.
#include <filesystem>

namespace tavn {

// TAVN_INSTALL_DIR when set and not empty, else the running program's folder, else ".".
std::filesystem::path resolve_install_dir();

// The shipped dictionary packs: TAVN_PACK_DIR when set and not empty, else <install dir>/packs.
std::filesystem::path resolve_bundle_dir();

// resolve_bundle_dir() taken once, at the first call (the service makes it at start).
const std::filesystem::path& bundle_dir();

// The per-user data folder: TAVN_DATA_DIR when set and not empty, else $XDG_DATA_HOME/TavnType,
// else ~/.local/share/TavnType (HOME unset: the current folder's .local/share/TavnType).
std::filesystem::path resolve_data_dir();

// Where installed packs live: <data dir>/packs.
std::filesystem::path resolve_installed_packs_dir();

}  // namespace tavn
