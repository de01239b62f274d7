// SPDX-License-Identifier: Apache-2.0
#pragma once
// The case of a traditional Mongolian suffix row, by which the continuation rows keep one row per
// case and a suffix row's selection digit stays the same for the same case.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn {

// 1 to 9 for U+202F followed by exactly one form of a case suffix, none otherwise.
std::optional<std::uint32_t> mongolian_suffix_kind(std::string_view text);

}  // namespace tavn
