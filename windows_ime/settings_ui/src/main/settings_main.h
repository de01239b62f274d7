#pragma once
// The entry of tavn_settings: the page rendering, the writing-tool shortcut (--page ai), or the
// interactive program, of which one instance runs per user and version.
#include <string>
#include <vector>

#include "render_cli/render_command.h"

namespace tavn::settings_shell {

// args: the whole command line, the program's path first. Answers the exit code.
int settings_main(const std::vector<std::string>& args, const RenderPages& render = render_pages_unavailable);

}  // namespace tavn::settings_shell
