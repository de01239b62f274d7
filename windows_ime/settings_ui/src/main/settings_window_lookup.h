// SPDX-License-Identifier: Apache-2.0
#pragma once
// Finding the running settings window of a version: the instance channel of its marker, bound by
// that version's window while it is open.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "main/instance_datagram.h"

namespace tavn::settings_shell {

// How long one message to the running window may take to leave; a hung first instance cannot
// hold a second start longer.
inline constexpr std::chrono::milliseconds kInstanceSendBound{2000};

// Sends one message to the window found; a message that cannot be sent is dropped silently.
using InstanceSender = std::function<void(const InstanceMessage& message)>;

// None while no window of marker is open (none bound, or one a crashed instance left).
std::optional<InstanceSender> find_settings_window(std::uint64_t marker);

}  // namespace tavn::settings_shell
