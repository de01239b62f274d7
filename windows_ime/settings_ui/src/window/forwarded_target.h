// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase-editor hand-over a second start of the program sends with WM_COPYDATA: the record's
// tag, and the only texts the window takes from it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/navigation_target.h"
#include "platform/window_system/window_types.h"

namespace tavn::settings_window {

using settings_model::is_edit_phrase_target;
using settings_model::kEditPhrasePrefix;

// The prefix and the longest phrase text.
inline constexpr std::size_t kForwardedTargetLimit = kEditPhrasePrefix.size() + settings_model::kEditPhraseTextLimit;

// The whole text of a record the window accepts: present, tagged kPhraseHandOver, with bytes, at
// most kForwardedTargetLimit of them, valid UTF-8 and an edit-phrase target. Anything else is
// refused and changes nothing.
std::optional<std::string> accept_forwarded_target(const CopyDataStruct* record);

}  // namespace tavn::settings_window
