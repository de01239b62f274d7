// SPDX-License-Identifier: Apache-2.0
#include "render_cli/render_command.h"

#include <fmt/format.h>

#include <string_view>

namespace tavn::settings_shell {
namespace {

// Turns a command line into rendered pages and an exit code, with the renderer and both streams
// supplied by the caller. An option error returns before the renderer is called, and its text is
// written unchanged because it already carries its newline; a render failure is wrapped in
// kRenderFailedText.
constexpr std::string_view kWrittenText = "共写出 {} 页\n";
constexpr std::string_view kRenderFailedText = "渲染失败：{}\n";

}  // namespace

int run_render_command(Arguments args, const RenderPages& render, std::FILE* out, std::FILE* err) {
  const std::expected<RenderOptions, std::string> options = parse_render_options(args);
  if (!options) {
    std::fputs(options.error().c_str(), err);
    return 2;
  }
  const std::expected<std::size_t, std::string> written = render(*options);
  if (!written) {
    std::fputs(fmt::format(fmt::runtime(kRenderFailedText), written.error()).c_str(), err);
    return 1;
  }
  std::fputs(fmt::format(fmt::runtime(kWrittenText), *written).c_str(), out);
  return 0;
}

}  // namespace tavn::settings_shell
