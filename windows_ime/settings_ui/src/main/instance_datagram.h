// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one start of the settings program asks the running one, one datagram each:
// "WM_COPYDATA <dwData> <bytes>" hands over a record, "WM_APP+39 <index>" opens a page, "FRONT"
// brings the window forward. Numbers are decimal without leading zeros. The record's tag and the
// open-page message are the window's (window/window_messages.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavn::settings_shell {

struct CopyDataMessage {
  std::uintptr_t dw_data = 0;
  std::string bytes;
  friend bool operator==(const CopyDataMessage&, const CopyDataMessage&) = default;
};
struct OpenPageMessage {
  std::uintptr_t index = 0;
  friend bool operator==(const OpenPageMessage&, const OpenPageMessage&) = default;
};
struct FrontMessage {
  friend bool operator==(const FrontMessage&, const FrontMessage&) = default;
};
using InstanceMessage = std::variant<CopyDataMessage, OpenPageMessage, FrontMessage>;

std::string encode_instance_message(const InstanceMessage& message);

// None for anything that is not exactly one encoded message.
std::optional<InstanceMessage> parse_instance_datagram(std::string_view datagram);

}  // namespace tavn::settings_shell
