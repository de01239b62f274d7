// SPDX-License-Identifier: Apache-2.0
#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding): the form in which the online endpoints take
// binary payloads inside JSON, such as images to recognise and speech audio.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavn {

// Characters of the encoding of `size` bytes: four for every started group of three.
constexpr std::size_t base64_encoded_size(std::size_t size) { return (size + 2) / 3 * 4; }

// Appends the encoding to `out`, so a message can be built in one buffer.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace tavn
