// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings pages by name: the aliases that the --page option, a second start and the
// navigation targets accept, and the index of each page in the open-page message a second start
// posts to the window.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_model {

// Exact, case-sensitive: "ai" → "translate", "apps" and "recall" → "input", "help" → "about",
// "tools", "phrases" and "clipboard" → "phrase", "backup" → "sync", "offline" → "offline_ai"; any
// other name is the input itself. Allocates nothing.
std::string_view normalize_page_name(std::string_view name);

// The index of a page name ("welcome" 0 … "offline_ai" 14), by exact comparison.
std::optional<std::uint32_t> page_index(std::string_view page);
// The page name of an index of the open-page message; none from 15 on.
std::optional<std::string_view> page_name_at_index(std::uint64_t index);

}  // namespace tavn::settings_model
