// SPDX-License-Identifier: Apache-2.0
#include "samples/render_fonts_dir.h"

#include <system_error>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"

namespace tavn {

// Picks one fonts folder from sources in falling priority, keeping the decision apart from the
// gathering: render_fonts_dir reads the environment, the executable path and the build-time macro,
// and choose_render_fonts_dir decides from those values plus one look at the disk.
std::filesystem::path choose_render_fonts_dir(const std::optional<std::string>& variable,
                                              const std::optional<std::filesystem::path>& executable,
                                              const std::filesystem::path& build_fonts_dir) {
  // Whether the named folder exists is not checked, so a mistyped name comes back as given instead
  // of falling through to the next source.
  if (variable && is_valid_utf8(*variable)) return std::filesystem::path(*variable);
  if (executable) {
    const std::filesystem::path beside = executable->parent_path() / "assets" / "fonts";
    // With an error code is_directory reports a failed lookup as false instead of throwing, so an
    // unreadable path falls through to the build folder.
    std::error_code error;
    if (std::filesystem::is_directory(beside, error)) return beside;
  }
  return build_fonts_dir;
}

std::filesystem::path render_fonts_dir() {
  return choose_render_fonts_dir(environment_value(kRenderFontsVariable), current_executable_path(),
                                 std::filesystem::path(TAVN_BUILD_FONTS_DIR));
}

}  // namespace tavn
