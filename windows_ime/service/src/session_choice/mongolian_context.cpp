// SPDX-License-Identifier: Apache-2.0
#include "session_choice/mongolian_context.h"

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"

namespace tavn {
namespace {

// Tells whether the text before the caret ends in a Mongolian character, using the host's text or
// else the recent characters. The text is converted from Menksoft codes to Unicode first, so that
// one range check serves both encodings, and trailing variation selectors are skipped.
bool is_selector(char32_t c) { return (c >= 0x180B && c <= 0x180D) || c == 0x180F; }

}  // namespace

std::string text_before_caret(const SessionComposition& session) {
  if (session.host_context) return session.host_context->text;
  std::string text;
  for (const char32_t c : session.recent_chars) append_utf8(text, c);
  return text;
}

bool mongolian_context_ends_in_letter(const SessionComposition& session) {
  if (session.language != Language::Mvf) return false;
  const std::string text = normalize_mongolian_separators(menksoft_to_unicode_text(text_before_caret(session)));
  const std::u32string chars = decode_code_points(text);
  if (chars.empty()) return false;
  if (session.fvs_pending && is_selector(chars.back())) return false;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
    if (is_selector(*it)) continue;
    // The excluded range also covers U+180E, so a vowel separator at the end gives false, while
    // U+1820 gives true.
    return *it >= 0x1800 && *it <= 0x18AF && !(*it >= 0x180B && *it <= 0x180F);
  }
  return false;
}

}  // namespace tavn
