// SPDX-License-Identifier: Apache-2.0
#include "render_cli/render_page_options.h"

#include <array>
#include <charconv>
#include <functional>

#include "render/click_picture.h"
#include "render/confirm_pictures.h"

namespace tavn::settings_shell {
namespace {

constexpr std::string_view kUsageText =
    "用法: tavn_settings --render-page <页面> --out <文件.png> [--dpi N] [--dark] [--app-theme <id>] "
    "[--backdrop <id>] [--ui-language <code>] [--scroll DIP] [--sheet login] "
    "[--confirm reset_defaults|enable_clipboard_sync] [--target <目标>] [--click <设置项[:按钮][,…]>] [--pick <路径>]\n";

std::optional<std::uint32_t> positive_number(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// An option that takes a value: false when the value is not one it takes.
struct ValueOption {
  std::string_view name;
  bool (*apply)(RenderPageOptions& options, std::string_view value);
};

constexpr std::array<ValueOption, 7> kValueOptions = {{
    {"--out",
     [](RenderPageOptions& options, std::string_view value) {
       options.out = std::string(value);
       return !value.empty();
     }},
    {"--dpi",
     [](RenderPageOptions& options, std::string_view value) {
       const auto dpi = positive_number(value);
       if (dpi) options.dpi = *dpi;
       return dpi.has_value();
     }},
    {"--sheet",
     [](RenderPageOptions& options, std::string_view value) {
       options.sheet = std::string(value);
       return value == "login";
     }},
    {"--confirm",
     [](RenderPageOptions& options, std::string_view value) {
       options.confirm = std::string(value);
       return settings_render::confirm_question(value).has_value();
     }},
    {"--target",
     [](RenderPageOptions& options, std::string_view value) {
       options.target = std::string(value);
       return !value.empty();
     }},
    {"--click",
     [](RenderPageOptions& options, std::string_view value) {
       options.click = std::string(value);
       return settings_render::parse_row_clicks(value).has_value();
     }},
    {"--pick",
     [](RenderPageOptions& options, std::string_view value) {
       options.pick = std::string(value);
       return !value.empty();
     }},
}};

}  // namespace

std::expected<RenderPageOptions, std::string> parse_render_page_options(Arguments args) {
  const std::optional<std::string_view> page = option_value(args, kRenderPageOption);
  if (!page) return std::unexpected(std::string(kUsageText));
  RenderPageOptions options;
  options.page = std::string(*page);
  for (const ValueOption& option : kValueOptions) {
    if (!has_option(args, option.name)) continue;
    const std::optional<std::string_view> value = option_value(args, option.name);
    if (!value || !option.apply(options, *value)) return std::unexpected(std::string(kUsageText));
  }
  if (options.out.empty()) return std::unexpected(std::string(kUsageText));
  // A target draws the window as it leaves it, which has no room for a composed sheet or question.
  if (options.target && (options.sheet || options.confirm)) return std::unexpected(std::string(kUsageText));
  // A click draws the window its actions leave, with no composed sheet or question either.
  if (options.click && (options.target || options.sheet || options.confirm)) return std::unexpected(std::string(kUsageText));
  if (options.pick && !options.click) return std::unexpected(std::string(kUsageText));
  if (auto read = read_look_options(args, options.look); !read) return std::unexpected(read.error());
  return options;
}

}  // namespace tavn::settings_shell
