// SPDX-License-Identifier: Apache-2.0
#include "render_cli/render_page_command.h"

#include <fmt/format.h>

#include "render/single_page.h"
#include "render_cli/render_page_options.h"

namespace tavn::settings_shell {

int run_render_page_command(Arguments args, std::FILE* out, std::FILE* err) {
  const auto options = parse_render_page_options(args);
  if (!options) {
    std::fputs(options.error().c_str(), err);
    return 2;
  }
  const auto drawn = settings_render::render_single_page(*options);
  if (drawn) {
    std::fputs(fmt::format("✓ {}\n", options->out).c_str(), out);
    return 0;
  }
  if (drawn.error().unknown_page) {
    std::fputs(fmt::format("未知设置页 {}\n", drawn.error().text).c_str(), err);
    return 2;
  }
  std::fputs(fmt::format("渲染失败：{}\n", drawn.error().text).c_str(), err);
  return 1;
}

}  // namespace tavn::settings_shell
