// SPDX-License-Identifier: Apache-2.0
#pragma once
// Waiting a bounded time for a pipe to have something to read, so that a reader can give up on a
// writer that neither writes nor ends.
#include <chrono>
#include <expected>

namespace tavn {

// True when fd has bytes to read or its writer has gone (a read will not block); false when the
// time ran out or a signal cut the wait short, so the caller checks its own deadline again. The
// error is the errno.
std::expected<bool, int> wait_readable(int fd, std::chrono::milliseconds timeout);

}  // namespace tavn
