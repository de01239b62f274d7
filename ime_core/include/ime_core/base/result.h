// SPDX-License-Identifier: Apache-2.0
#pragma once
// Errors are values. Most operations of the system fail with one text, written exactly as the
// system words it; those use Result<T>. Operations with structured errors use std::expected directly.
#include <expected>
#include <string>

namespace tavn {

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace tavn
