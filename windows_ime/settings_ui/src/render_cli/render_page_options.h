// SPDX-License-Identifier: Apache-2.0
#pragma once
// The options of --render-page, the developer's road to one page as a picture: the page, the file,
// the DPI, the sheet over the page and a confirmation dialog over both, a navigation target
// opened over the page, or a row clicked, with the look options --render-settings takes. One table of options, so
// that a new one is one entry.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "main/command_line.h"
#include "render_cli/render_options.h"

namespace tavn::settings_shell {

inline constexpr std::string_view kRenderPageOption = "--render-page";

struct RenderPageOptions {
  std::string page;
  std::string out;
  std::uint32_t dpi = 96;
  RenderOptions look{};  // output_dir unused
  std::optional<std::string> sheet{};  // "login"
  std::optional<std::string> confirm{};  // the action whose confirmation dialog is open over the page
  // A navigation target opened over the page; not with a sheet or a dialog.
  std::optional<std::string> target{};
  // Rows, each "row" or "row:button", separated by ",", clicked in turn with their actions and
  // jobs run before drawing; not with a target, a sheet or a dialog.
  std::optional<std::string> click{};
  std::optional<std::string> pick{};  // the path every file dialog answers, with a click
};

// The options, or the whole text (with its newline) for standard error before leaving with code 2.
std::expected<RenderPageOptions, std::string> parse_render_page_options(Arguments args);

}  // namespace tavn::settings_shell
