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
// else ~/.local/share/TavnType, else ./TavnType. A value
// that is not UTF-8 counts as unset. The value of TAVN_DATA_DIR is taken as it is, a relative one
// too. Nothing is made here: the service's start makes the folder, the file primitives their
// files' folders.
std::filesystem::path resolve_data_root();

// resolve_data_root, by the name its first callers know.
inline std::filesystem::path resolve_data_dir() { return resolve_data_root(); }

// Where installed packs live: <data dir>/packs.
std::filesystem::path resolve_installed_packs_dir();

}  // namespace tavn
