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

}  // namespace tavn
