// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the speech stream's logs name an I/O failure: "io_<kind> os=<errno>", the kind being the
// name of the class of error the OS code belongs to, and "os=none" where no OS code exists (a
// deadline of our own, an end of stream, an empty address list).
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// TimedOut, ConnectionReset, ConnectionRefused, BrokenPipe, ConnectionAborted, NotConnected,
// AddrInUse, AddrNotAvailable, NetworkUnreachable, HostUnreachable, WouldBlock, Interrupted, or
// Other for any other code.
std::string_view io_error_kind(int os_error);

// "io_<kind> os=<os_error>" with the kind of the code.
std::string io_error_reason(int os_error);

// "io_<kind> os=none", for a failure of that kind without an OS code.
std::string io_error_reason_without_code(std::string_view kind);

}  // namespace tavn
