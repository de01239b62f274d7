#pragma once
// UTF-8 checks and decoding for text that came from files.
#include <cstdint>
#include <string>
#include <string_view>

#include "ime_core/base/bytes.h"

namespace tavn {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// Length of the well-formed sequence at the start of text, or 0 when it does not start with one.
std::size_t utf8_sequence_length(std::string_view text);

// Decodes with every ill-formed part replaced by U+FFFD, one replacement per maximal ill-formed
// subpart (the usual practice, so "\xE2\x82" gives one U+FFFD and "\xFF\xFF" two).
std::string utf8_lossy(ByteSpan bytes);

// Appends the UTF-8 form of a scalar value.
void append_utf8(std::string& out, char32_t code_point);

// Decodes the character at the start of valid UTF-8 text and advances past it.
char32_t next_code_point(std::string_view& text);

}  // namespace tavn
