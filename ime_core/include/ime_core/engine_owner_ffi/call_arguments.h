// SPDX-License-Identifier: Apache-2.0
#pragma once
// How every call of the engine call surface reads what it is handed. Each reader leaves its
// failure text in the calling thread's last error, so its caller only answers -1.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavn {

// Token arrays longer than this are refused before any element is read.
inline constexpr std::uint64_t kTokenArrayLimit = (std::uint64_t{1} << 60) - 1;

// A NUL-terminated UTF-8 text; empty texts are accepted.
std::optional<std::string> read_c_string_arg(const char* text);

// count texts, none empty and none holding U+001F; a null array is the empty list when count is 0.
std::optional<std::vector<std::string>> read_text_arg(const char* const* array, std::uint64_t count);

// Creating calls check first that they are given an empty slot to fill.
bool output_slot_is_empty(const void* slot_pointer, const void* held);

template <class T>
bool check_output_slot(T** slot) {
  return output_slot_is_empty(slot, slot == nullptr ? nullptr : *slot);
}

}  // namespace tavn
