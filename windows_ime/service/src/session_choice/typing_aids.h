// SPDX-License-Identifier: Apache-2.0
#pragma once
// The small typing aids that work on the session's record of what was typed before the caret:
// the case-suffix picker and full-width digits on the digit keys, the period on a double space,
// numbered-list continuation on Enter, Chinese punctuation after a digit, the space between a
// script letter and a digit, and the digits kept together for number association.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/input_session.h"
#include "session/key_outcome.h"

namespace tavn {

// A sentence ended: the committed words and the context texts are emptied and number tracking
// starts over.
void end_sentence_context(InputSession& session);

// Digits in a committed text extend the newest context text when the key before recorded digits
// too, so consecutive digit keys build one number; otherwise they start a new context text.
void record_digits(InputSession& session, std::string_view text);

// A digit key that picked no candidate: a full-width digit (zh), the case-suffix picker (mvf), or
// the punctuation key. None when nothing handles it.
std::optional<KeyOutcome> digit_key(InputSession& session, std::uint32_t digit, std::uint32_t vk, std::uint32_t scan,
                                    std::uint32_t mods);

// Whether a Space now would end the sentence with a period: the last two typed characters are a
// space after a letter or digit.
bool double_space_period_applies(const InputSession& session, std::uint32_t mods);
// The commit that replaces that space with the language's sentence end, or none.
std::optional<KeyOutcome> double_space_period(InputSession& session, std::uint32_t mods);

// Run on every answer of the composition key step: the list prefix an Enter will commit on its
// release, and the conversion before a digit that reaches the application.
void after_key_aids(InputSession& session, KeyOutcome& outcome, std::uint32_t vk, std::uint32_t mods);

// The prefix of the next list item when the line typed since the last Enter begins with a number
// of at most 998 and its separator.
std::optional<std::string> next_list_prefix(const InputSession& session);

// What a digit typed now changes before the caret: characters deleted and the one put in place.
struct SymbolConversion {
  std::uint32_t delete_count = 0;
  char32_t character = 0;
  bool operator==(const SymbolConversion&) const = default;
};
std::optional<SymbolConversion> symbol_convert(const InputSession& session);

}  // namespace tavn
