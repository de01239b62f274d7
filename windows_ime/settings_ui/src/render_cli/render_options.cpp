// SPDX-License-Identifier: Apache-2.0
#include "render_cli/render_options.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>
#include <system_error>

namespace tavn::settings_shell {
namespace {

// Parses command-line text into RenderOptions by way of small name tables. parse_render_options
// takes the output folder and leaves the rest to read_look_options, which fills a struct owned by
// its caller. An unknown backdrop or UI language ends with an error text, while an unknown theme
// or a malformed scroll falls back to 0.
constexpr std::string_view kUsageText =
    "用法: tavn_settings --render-settings <输出目录> [--dark] [--app-theme <id>] [--scroll DIP] [--backdrop <id>] "
    "[--ui-language <code>]\n";
constexpr std::string_view kUnknownBackdropText =
    "未知界面背景 {}，可选：none grassland snowland tianshan desert starry aurora mist linen tide dusk garden\n";
constexpr std::string_view kBadUiLanguageText = "请输入有效的界面语种码\n";

// In index order.
constexpr std::array<std::string_view, 12> kBackdrops = {"none",   "grassland", "snowland", "tianshan",
                                                         "desert", "starry",    "aurora",   "mist",
                                                         "linen",  "tide",      "dusk",     "garden"};
// 0 is not listed because it is the default theme, which an unknown name also receives.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> kAppThemes = {{
    {"paper", 1},
    {"indigo", 2},
    {"pine", 3},
}};
// The UiLanguage bytes; 3 is no language the settings pages are drawn in.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kUiLanguages = {{
    {"system", 0},
    {"zh", 1},
    {"en", 2},
    {"mn_cyrl", 4},
}};

template <std::size_t N>
std::optional<std::uint8_t> lookup(const std::array<std::pair<std::string_view, std::uint8_t>, N>& table,
                                   std::string_view text) {
  for (const auto& [name, value] : table) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// The position in kBackdrops is the stored value, so "desert" gives 4. Reordering the names would
// change what each index selects.
std::optional<std::uint8_t> backdrop_index(std::string_view text) {
  for (std::size_t i = 0; i < kBackdrops.size(); ++i) {
    if (kBackdrops[i] == text) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

}  // namespace

float parse_scroll(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so the plus is removed by hand: "+12.5"
  // is read as 12.5.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // One sign only: "+-1" is no number.
    if (text.starts_with('-')) return 0.0F;
  }
  float value = 0.0F;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "12px" stops at the "p" and gives 0. Empty text and a
  // value beyond float's range, such as "1e99", report an error and give 0 too.
  if (error != std::errc{} || end != text.data() + text.size()) return 0.0F;
  return value;
}

std::expected<RenderOptions, std::string> parse_render_options(Arguments args) {
  const std::optional<std::string_view> output = option_value(args, kRenderOption);
  if (!output) return std::unexpected(std::string(kUsageText));
  RenderOptions options;
  options.output_dir = std::string(*output);
  if (auto read = read_look_options(args, options); !read) return std::unexpected(read.error());
  return options;
}

// Fields set before a failing option stay changed in the caller's struct; parse_render_options
// drops its own struct in that case. dark is assigned on every call, whereas the other fields keep
// their values when their option is absent.
std::expected<void, std::string> read_look_options(Arguments args, RenderOptions& options) {
  options.dark = has_option(args, "--dark");
  if (const auto theme = option_value(args, "--app-theme")) options.app_theme = lookup(kAppThemes, *theme).value_or(0);
  if (const auto scroll = option_value(args, "--scroll")) options.scroll = parse_scroll(*scroll);
  if (const auto backdrop = option_value(args, "--backdrop")) {
    const std::optional<std::uint8_t> index = backdrop_index(*backdrop);
    if (!index) return std::unexpected(fmt::format(fmt::runtime(kUnknownBackdropText), *backdrop));
    options.backdrop = *index;
  }
  // Presence is tested apart from the value, so that the option given without a code is refused
  // instead of passing as absent.
  if (has_option(args, "--ui-language")) {
    const auto code = option_value(args, "--ui-language");
    const std::optional<std::uint8_t> language = code ? lookup(kUiLanguages, *code) : std::nullopt;
    if (!language) return std::unexpected(std::string(kBadUiLanguageText));
    options.ui_language = *language;
  }
  return {};
}

}  // namespace tavn::settings_shell
