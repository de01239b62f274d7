// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the host's test-key call is told without the session changing, the commit an Enter release
// makes, and the key classes the request handler routes by.
#include <cstdint>
#include <optional>
#include <string_view>

#include "language/language.h"
#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// Whether a key-down that reaches the composition step would be eaten.
bool would_eat_key(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods);
// Whether the release would be eaten (an Enter release that commits).
bool would_eat_release(InputSession& session, std::uint32_t vk);
// The text a key step left for the Enter release; not eaten when there is none.
KeyOutcome enter_release_commit(InputSession& session, std::uint32_t vk);

// Ctrl+period in a zh session outside password fields, while zh_punct_ctrl_period is on.
bool ctrl_period_toggles_punct(const InputSession& session, std::uint32_t vk, std::uint32_t mods);
// Command shortcuts (Ctrl, Win, Alt without a layout rule) belong to the application.
bool key_belongs_to_app(const InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods);

// The languages an engine is loaded for; none for any other code.
std::optional<Language> parse_engine_language(std::string_view code);

}  // namespace tavn
