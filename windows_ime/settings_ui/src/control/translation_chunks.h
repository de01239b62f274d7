// SPDX-License-Identifier: Apache-2.0
#pragma once
// A page's text cut into the pieces that one translation request takes each.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavn::settings_control {

inline constexpr std::size_t kTranslationChunkChars = 5000;

// text split into lines at "\n" (one "\r" before each dropped), whole lines gathered while a
// chunk stays within kTranslationChunkChars characters; a longer line is cut into pieces of that
// many characters, each a chunk. A chunk of whole lines that is blank is left out; pieces never.
std::vector<std::string> translation_chunks(std::string_view text);

}  // namespace tavn::settings_control
