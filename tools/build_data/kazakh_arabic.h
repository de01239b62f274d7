// SPDX-License-Identifier: Apache-2.0
#pragma once
// Kazakh Cyrillic to the Kazakh Arabic orthography written in Xinjiang, China.
#include <optional>
#include <string>
#include <string_view>

namespace tavn::builddata {

// The Arabic spelling of a Kazakh Cyrillic word (any letter case), or nullopt when the word holds
// a character outside the Kazakh Cyrillic alphabet (Latin look-alikes, digits, hyphens, ...).
//
// Frontness: the Arabic script writes а/ә, о/ө, ұ/ү and ы/і with one letter each, so a word
// whose vowels are front takes the hamza sign U+0674 at its start, unless a letter of the word
// already marks it front. Exactly: the hamza is written when the word holds at least one of
// ә ө ү і, none of the back vowels а о ұ ы, and none of к г е э (whose Arabic letters ك گ ە are
// front by themselves). "өмір" -> "ٴومىر", but "көл" -> "كول" and "бала" -> "بالا".
std::optional<std::string> kazakh_cyrillic_to_arabic(std::string_view word);

}  // namespace tavn::builddata
