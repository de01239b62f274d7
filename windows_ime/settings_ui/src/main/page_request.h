#pragma once
// What a second start hands the running settings window: a phrase text to edit, a page to open.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_shell {

inline constexpr std::string_view kPhraseRequestPrefix = "edit-phrase:";

// "edit-phrase:" and 1 to 40 bytes of printable ASCII without space (0x21 to 0x7E).
bool is_phrase_request(std::string_view request);

// The open-page index of a request: "ai" and "clipboard" as they stand (their aliases lead
// elsewhere in the navigation), any other text by its normalised page name; none for a text that
// names no page.
std::optional<std::uint32_t> request_page_index(std::string_view request);

}  // namespace tavn::settings_shell
