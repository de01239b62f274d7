// SPDX-License-Identifier: Apache-2.0
#pragma once
// Random bytes from the kernel's generator (the stand-in for BCryptGenRandom).
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "ime_core/base/result.h"

namespace tavn {

// Fills all of out; the error is the OS message.
Result<void> os_random_bytes(std::span<std::uint8_t> out);

// Fills all of out from the kernel's generator, or from /dev/urandom when that call fails (an old
// kernel, a seccomp filter). The error is the errno of the last source tried.
std::expected<void, int> fill_random_bytes(std::span<std::uint8_t> out);

// n_bytes random bytes as 2 * n_bytes lowercase hex digits, for unique file names.
Result<std::string> random_hex_name(std::size_t n_bytes);

}  // namespace tavn
