// SPDX-License-Identifier: Apache-2.0
#pragma once
// A whole buffer moved over the service's socket within a deadline: the wait for each part is
// what is left of the time-out, so a peer that dribbles bytes gets no more time than one that
// sends them at once.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/pipe_socket.h"

namespace tavn::tip {

// TransferAll: false when the deadline passes first, the peer closes, or the socket fails. An
// empty buffer succeeds at once.
bool TransferAll(int fd, PipeDirection direction, std::span<std::uint8_t> bytes, std::uint32_t timeout_ms,
                 const std::function<std::uint32_t()>& tick);

}  // namespace tavn::tip
