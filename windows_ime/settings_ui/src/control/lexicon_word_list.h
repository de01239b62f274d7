// SPDX-License-Identifier: Apache-2.0
#pragma once
// The readable word list of a personal dictionary: the shown text of each word and its count, one
// line each, most used first, for a person to open in any editor.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "ime_core/json/json.h"

namespace tavn::settings_control {

// The first line of every list, ended by LF.
inline constexpr std::string_view kWordListHeader = "# word\tfreq\n";

// Why a dictionary text gives no list.
struct WordListFault {
  enum class Kind : std::uint8_t {
    unreadable,        // not one JSON value: detail is the reader's message
    not_a_dictionary,  // not an object, or no "uni" object
  };
  Kind kind = Kind::unreadable;
  std::string detail;
};

// A count as listed: a number rounded half away from zero, at least 1 and at most 2^64 - 1; any
// other value 1.
std::uint64_t listed_count(const JsonValue& value);

// The header and one "shown TAB count" line per word of "uni", LF-ended, no byte-order mark: by
// count, highest first, then by shown text in byte order, lines alike in both in the order of
// "uni". The shown text is the word's "display" entry when that is a string, else the word.
std::expected<std::string, WordListFault> readable_word_list(std::string_view dictionary);

}  // namespace tavn::settings_control
