#pragma once
// The phrase-editor hand-over a second start of the program sends with WM_COPYDATA: the record's
// tag, and the only texts the window takes from it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

inline constexpr std::string_view kEditPhrasePrefix = "edit-phrase:";
// The prefix and the longest phrase text.
inline constexpr std::size_t kForwardedTargetLimit = 52;

// "edit-phrase:" and 1 to 40 bytes of printable ASCII without space (0x21 to 0x7E).
bool is_edit_phrase_target(std::string_view text);

// The whole text of a record the window accepts: present, tagged kPhraseHandOver, with bytes, at
// most kForwardedTargetLimit of them, valid UTF-8 and an edit-phrase target. Anything else is
// refused and changes nothing.
std::optional<std::string> accept_forwarded_target(const CopyDataStruct* record);

}  // namespace tavn::settings_window
