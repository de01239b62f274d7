// SPDX-License-Identifier: Apache-2.0
#pragma once
// The navigation targets a start of the program hands the window (its --page text, or a second
// start's): a page by name, or the phrase editor for a phrase text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_model {

inline constexpr std::string_view kEditPhrasePrefix = "edit-phrase:";
// The longest phrase text after the prefix.
inline constexpr std::size_t kEditPhraseTextLimit = 40;

// "edit-phrase:" and 1 to 40 bytes of printable ASCII without space (0x21 to 0x7E).
bool is_edit_phrase_target(std::string_view text);

// The open-page index of a request: "ai" and "clipboard" as they stand (their aliases lead
// elsewhere in the navigation), any other text by its normalised page name; none for a text that
// names no page.
std::optional<std::uint32_t> request_page_index(std::string_view request);

}  // namespace tavn::settings_model
