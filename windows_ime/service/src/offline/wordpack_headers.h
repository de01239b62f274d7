// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the word-pack download reads its reply headers: which values count, the version number and
// the digest's case. Pure, so that the fuzz target reaches them without a server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

// The value when every byte is visible ASCII (0x20 to 0x7E) or a tab; none otherwise, as if the
// header had not been sent.
std::optional<std::string_view> plain_header_value(std::string_view value);

// An optional "+" or "-", then at least one decimal digit and nothing else, within i64.
std::optional<std::int64_t> parse_signed_decimal(std::string_view text);

// text with A to Z made lower case; every other byte as it is.
std::string lower_ascii_letters(std::string_view text);

}  // namespace tavn
