// SPDX-License-Identifier: Apache-2.0
#include "model/data_text.h"

#include "ime_core/base/bytes.h"
#include "ime_core/base/utf8.h"
#include "unicode/char_props.h"

namespace tavn::settings_model {

// Prepares loaded text for display. Both cutting and joining lines work on the repaired copy from
// shown_text, so they step through well-formed UTF-8 only.
std::string shown_text(std::string_view raw) { return utf8_lossy(as_bytes(raw)); }

std::string leading_chars(std::string_view raw, std::size_t count) {
  const std::string text = shown_text(raw);
  std::string_view rest = text;
  // Text shorter than count ends the loop early and is returned whole.
  for (std::size_t taken = 0; taken < count && !rest.empty(); ++taken) take_code_point(rest);
  return text.substr(0, text.size() - rest.size());
}

std::string single_line_text(std::string_view raw) {
  const std::string text = shown_text(raw);
  std::string line;
  line.reserve(text.size());
  bool blank_pending = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view bytes;
    if (is_white_space(take_code_point(rest, bytes))) {
      // A blank is only noted here and written before the next visible character, so "  a \n b "
      // becomes "a b" with nothing at the ends.
      blank_pending = !line.empty();
      continue;
    }
    if (blank_pending) line.push_back(' ');
    blank_pending = false;
    line.append(bytes);
  }
  return line;
}

}  // namespace tavn::settings_model
