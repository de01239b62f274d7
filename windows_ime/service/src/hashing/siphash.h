// SPDX-License-Identifier: Apache-2.0
#pragma once
// SipHash-1-3 (one compression and three finalization rounds, 64-bit output) through OpenSSL's
// SIPHASH MAC: the keyed hash of the device identifier and of the settings window's ids for rows
// made from data.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tavn {

// The 128-bit key as two halves, each read as the little-endian bytes of the key's first and
// second eight bytes.
using SipHashKey = std::array<std::uint64_t, 2>;

// The hash of bytes read as a little-endian number; none when the library lacks the MAC.
std::optional<std::uint64_t> siphash13(const SipHashKey& key, std::span<const std::uint8_t> bytes);

}  // namespace tavn
