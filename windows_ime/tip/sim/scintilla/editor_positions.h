// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where characters begin in the simulated editor's bytes, by its code page: UTF-8 sequences,
// the double-byte pages' lead and trail bytes, one byte a character otherwise. A byte that
// starts no valid character is a character of its own, as the component steps over it.
#include <cstdint>
#include <string_view>

namespace tavn::sim::scintilla {

// SCI_POSITIONBEFORE: the start of the character that ends at or contains the byte before
// position; 0 at the start.
std::int64_t position_before(std::string_view bytes, std::int64_t code_page, std::int64_t position);
// The position after the character at position; the length at the end.
std::int64_t position_after(std::string_view bytes, std::int64_t code_page, std::int64_t position);

}  // namespace tavn::sim::scintilla
