// SPDX-License-Identifier: Apache-2.0
#pragma once
// A real key-down that reaches the composition: the key machine on the live session, and what its
// answer sets off (the click, the lexicon sync count), stamped.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

Response key_handler_segment(InputSession& session, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods,
                             std::optional<std::string_view> host_text, bool candidate_space);

}  // namespace tavn
