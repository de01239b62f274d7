// SPDX-License-Identifier: Apache-2.0
#pragma once
// The entry of tavn_settings: the page renderings, the writing-tool shortcut (--page ai), or the
// interactive program, of which one instance runs per user and version.
#include <string>
#include <vector>

#include "render/render_pages.h"
#include "render_cli/render_command.h"

namespace tavn::settings_shell {

// args: the whole command line, the program's path first. Answers the exit code.
// render: the pages' renderer of --render-settings, which tests may replace.
int settings_main(const std::vector<std::string>& args, const RenderPages& render = [](const RenderOptions& options) {
  return settings_render::render_settings_pages(options);
});

}  // namespace tavn::settings_shell
