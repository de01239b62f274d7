// SPDX-License-Identifier: Apache-2.0
#include "main/instance_datagram.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace tavn::settings_shell {
namespace {

// Turns an InstanceMessage into datagram text and back. encode_instance_message and
// parse_instance_datagram share these prefixes, so a change to the format must keep both in step.
constexpr std::string_view kCopyDataPrefix = "WM_COPYDATA ";
constexpr std::string_view kOpenPagePrefix = "WM_APP+39 ";
constexpr std::string_view kFront = "FRONT";

// A decimal number that fits a pointer-sized value, without sign or leading zeros.
std::optional<std::uintptr_t> parse_number(std::string_view digits) {
  // "0" passes but "007" does not, so each number has one spelling, the one std::to_string writes.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uintptr_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A value too large for uintptr_t ends here as an error instead of wrapping round.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string encode_instance_message(const InstanceMessage& message) {
  if (const auto* copy = std::get_if<CopyDataMessage>(&message)) {
    // The bytes go last and unescaped: tag 7 with "a b" gives "WM_COPYDATA 7 a b".
    return std::string(kCopyDataPrefix) + std::to_string(copy->dw_data) + " " + copy->bytes;
  }
  if (const auto* page = std::get_if<OpenPageMessage>(&message)) {
    return std::string(kOpenPagePrefix) + std::to_string(page->index);
  }
  // Reached by FrontMessage as the remaining alternative; a new one needs its own branch above.
  return std::string(kFront);
}

std::optional<InstanceMessage> parse_instance_datagram(std::string_view datagram) {
  if (datagram == kFront) return FrontMessage{};
  if (datagram.starts_with(kOpenPagePrefix)) {
    const auto index = parse_number(datagram.substr(kOpenPagePrefix.size()));
    if (!index) return std::nullopt;
    return OpenPageMessage{*index};
  }
  if (datagram.starts_with(kCopyDataPrefix)) {
    const std::string_view rest = datagram.substr(kCopyDataPrefix.size());
    // The first space ends the number, and later ones belong to the bytes. It is required even
    // when the bytes are empty.
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto dw_data = parse_number(rest.substr(0, space));
    if (!dw_data) return std::nullopt;
    return CopyDataMessage{*dw_data, std::string(rest.substr(space + 1))};
  }
  return std::nullopt;
}

}  // namespace tavn::settings_shell
