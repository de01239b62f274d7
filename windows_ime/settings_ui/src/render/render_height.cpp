// SPDX-License-Identifier: Apache-2.0
#include "render/render_height.h"

#include <charconv>
#include <string>

#include "ime_core/platform/process.h"

namespace tavn::settings_render {
namespace {

// Reads the picture height from the environment, taking the default when the variable is unset or
// malformed, and checks picture dimensions against this byte limit.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 30;

}  // namespace

std::optional<std::uint32_t> parse_render_height(std::string_view text) {
  // from_chars accepts no plus sign, so one is taken off here; a second, as in "++7", fails the
  // digit check.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // 4294967296 passes the digit check but overflows value, and from_chars reports it here.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint32_t render_height_dip() {
  const std::optional<std::string> text = environment_value(kRenderHeightVariable);
  if (!text) return kDefaultRenderHeightDip;
  return parse_render_height(*text).value_or(kDefaultRenderHeightDip);
}

bool picture_too_large(std::uint64_t width, std::uint64_t height) {
  // Also keeps a zero width out of the division below. At width 1000 the limit is 268435456 / 1000
  // = 268435 rows, and 268436 is too large.
  if (width == 0 || height == 0) return false;
  // Four bytes a pixel; the division keeps the product from wrapping.
  return height > kMaxPictureBytes / 4 / width;
}

}  // namespace tavn::settings_render
