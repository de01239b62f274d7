// SPDX-License-Identifier: Apache-2.0
#include "platform/io_error_reason.h"

#include <fmt/format.h>

#include <cerrno>

namespace tavn {

// Turns errno values into fixed names and builds short log reasons from them. The number is kept
// beside the name, so codes that fall under "Other" can still be told apart.
std::string_view io_error_kind(int os_error) {
  switch (os_error) {
    case ETIMEDOUT: return "TimedOut";
    case ECONNRESET: return "ConnectionReset";
    case ECONNREFUSED: return "ConnectionRefused";
    case EPIPE: return "BrokenPipe";
    case ECONNABORTED: return "ConnectionAborted";
    case ENOTCONN: return "NotConnected";
    case EADDRINUSE: return "AddrInUse";
    case EADDRNOTAVAIL: return "AddrNotAvailable";
    case ENETUNREACH: return "NetworkUnreachable";
    case EHOSTUNREACH: return "HostUnreachable";
#if EWOULDBLOCK != EAGAIN
    // Where both codes have one value, a second label for it would not compile; where they differ,
    // this one falls through to the same name.
    case EWOULDBLOCK:
#endif
    case EAGAIN: return "WouldBlock";
    case EINTR: return "Interrupted";
    default: return "Other";
  }
}

// EPIPE, 32 on Linux, gives "io_BrokenPipe os=32".
std::string io_error_reason(int os_error) { return fmt::format("io_{} os={}", io_error_kind(os_error), os_error); }

std::string io_error_reason_without_code(std::string_view kind) { return fmt::format("io_{} os=none", kind); }

}  // namespace tavn
