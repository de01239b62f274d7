// SPDX-License-Identifier: Apache-2.0
#pragma once
// The traditional-script Mongolian words of the default data: Debian ships no word list in this
// script, so the list is the project's own, hand-made and compiled in.
#include <span>
#include <string_view>

namespace tavn::builddata {

// Distinct words (letters U+1820..U+1842, the vowel separator U+180E, and U+202F before a case
// suffix), most common first by a rough rank.
std::span<const std::string_view> mvf_hand_made_words();

}  // namespace tavn::builddata
