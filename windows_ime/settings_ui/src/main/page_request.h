#pragma once
// What a second start hands the running settings window: a phrase text to edit, a page to open.
#include <cstdint>
#include <optional>
#include <string_view>

#include "window/forwarded_target.h"

namespace tavn::settings_shell {

inline constexpr std::string_view kPhraseRequestPrefix = settings_window::kEditPhrasePrefix;

// The window's own rule for what it takes from a hand-over, so a start forwards nothing it refuses.
inline bool is_phrase_request(std::string_view request) { return settings_window::is_edit_phrase_target(request); }

// The open-page index of a request: "ai" and "clipboard" as they stand (their aliases lead
// elsewhere in the navigation), any other text by its normalised page name; none for a text that
// names no page.
std::optional<std::uint32_t> request_page_index(std::string_view request);

}  // namespace tavn::settings_shell
