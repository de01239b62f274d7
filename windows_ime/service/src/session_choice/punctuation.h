// SPDX-License-Identifier: Apache-2.0
#pragma once
// A key that is neither a candidate nor an editing key: its layout text becomes a composition
// letter, or a mark committed in the form the settings ask for, spaced from the script before it
// and closed in pairs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "language/language.h"
#include "session/input_session.h"
#include "session/key_outcome.h"
#include "settings/settings.h"

namespace tavn {

// The key through the session's layout (its mirrored bracket when the layout has no entry); none
// without a layout or a rule for the key.
std::optional<KeyOutcome> punctuation_key(InputSession& session, std::uint32_t vk, std::uint32_t scan,
                                          std::uint32_t mods);

// Inserts one key's text: a composition letter, or a mark committed with what is composed.
KeyOutcome insert_text(InputSession& session, std::string_view text);

// " " between a Latin letter or digit and a script letter (either order), as the settings ask.
std::optional<std::string_view> auto_space_between(const Settings& settings, Language language,
                                                   std::optional<char32_t> before, std::optional<char32_t> first);

// The text a mark commits after base, the composition's commit text that is already in the
// output encoding: the space and the mark are encoded on their own, so base is never converted
// twice.
std::string mark_commit_text(Language language, MongolianEncodingMode mode, std::string_view base,
                             std::string_view space, std::string_view mark);

}  // namespace tavn
