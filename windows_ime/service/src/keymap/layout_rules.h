// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a key types through the session's key layout: the layout's text for the key, or, on a
// layout that mirrors ASCII punctuation, the mirrored US bracket of a key it has no entry for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keymap/key_layout.h"

namespace tavn {

// The text of the level the modifiers choose (the stacking action gives no text); the view lives
// as long as the layout.
std::optional<std::string_view> layout_rule(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan,
                                            std::uint32_t mods);

// The other bracket of ( ) [ ] { } < >.
std::optional<char32_t> mirrored_bracket(char32_t c);

std::optional<std::string> mirror_rule(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan,
                                       std::uint32_t mods);

}  // namespace tavn
