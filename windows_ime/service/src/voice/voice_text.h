// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text rules of recognised speech: how segments are joined, and how the user's voice settings
// turn the recogniser's digits and punctuation into the text each language expects.
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_values.h"

namespace tavn {

// What a dictation has collected so far; its owner keeps it under a lock of its own.
struct VoiceText {
  std::string committed;  // every finished segment, joined
  std::string pending;    // the running segment's latest hypothesis
  bool space_join = true;  // the language separates words by spaces (every recogniser code but "zh")
};

// committed + piece, with one U+0020 between them when the language separates words by spaces,
// both are non-empty and neither side already has white space (Unicode White_Space) at the seam.
std::string join_voice_text(const VoiceText& collected, std::string_view piece);

// The recogniser's text in the user's voice settings, in this order: digits of the Tibetan,
// Mongolian and Arabic-Indic scripts to ASCII (digits_to_arabic); for "mvf" and "mw" Menksoft codes
// normalised to Unicode; punctuation kept (punct_mode 0), stripped (1) or made the language's
// native marks (any other value); trailing marks removed (strip_trailing); and for "mvf" and "mw"
// the text written in the Mongolian output encoding last, so the marks are converted in Unicode.
std::string apply_asr_text(std::string_view text, std::string_view voice_language, MongolianEncodingMode encoding,
                           std::uint8_t punct_mode, bool strip_trailing, bool digits_to_arabic);

}  // namespace tavn
