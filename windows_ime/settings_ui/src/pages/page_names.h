#pragma once
// The settings pages by name: the navigation's aliases and the index of each page in the
// open-page message a second start posts to the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn::settings_pages {

// "ai" → "translate", "apps" and "recall" → "input", "help" → "about", "tools" and "phrases" →
// "phrase", "backup" → "sync", "offline" → "offline_ai", "clipboard" → "phrase"; any other text
// as it is.
std::string normalize_page_name(std::string_view name);

// The index of a page name ("welcome" 0 … "offline_ai" 14), by exact comparison.
std::optional<std::uint32_t> page_index(std::string_view page);

}  // namespace tavn::settings_pages
