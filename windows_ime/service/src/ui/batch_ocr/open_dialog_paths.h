// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a multi-select open dialog left in its buffer, as paths: one chosen file is the buffer's
// first string; several are a folder followed by their names, each NUL-terminated, ended by an
// empty string.
#include <filesystem>
#include <span>
#include <vector>

namespace tavn {

// The chosen paths in the dialog's order; none for an empty buffer. A buffer without its final
// NUL ends at its last unit.
std::vector<std::filesystem::path> open_dialog_paths(std::span<const char16_t> buffer);

}  // namespace tavn
