// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the service finds what was installed with it.
#include <filesystem>

namespace tavn {

// TAVN_INSTALL_DIR when set and not empty, else the running program's folder, else ".".
// Nothing is made here.
std::filesystem::path install_dir();

// The shipped dictionary packs that packs are installed from: TAVN_PACK_DIR when set and not
// empty, else <install dir>/packs. Nothing is made here.
std::filesystem::path pack_source_dir();

// pack_source_dir() taken once, at the first call (the service makes it at start), so that a
// later change of the environment does not move the packs under a running service.
const std::filesystem::path& pack_source_dir_taken_once();

// The per-user data folder: TAVN_DATA_DIR when set and not empty, else $XDG_DATA_HOME/TavnType,
// else ~/.local/share/TavnType, else ./TavnType. A value
// that is not UTF-8 counts as unset. The value of TAVN_DATA_DIR is taken as it is, a relative one
// too. Nothing is made here: the service's start makes the folder, the file primitives their
// files' folders.
std::filesystem::path resolve_data_root();

// resolve_data_root, by the name its first callers know.
inline std::filesystem::path resolve_data_dir() { return resolve_data_root(); }

// Where installed packs live and the engines keep their user data: <data dir>/packs. Nothing is
// made here.
std::filesystem::path packs_dir();

}  // namespace tavn
