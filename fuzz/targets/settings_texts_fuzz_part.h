// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's text routines on any bytes, for the settings rows target to run beside
// its row writer: the phrase text a later start forwards, the translation page's languages and
// display lines, the sign-in form's checks and the shortcut recorder. None may crash, and each
// answer must keep what its callers rely on.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ime_core/base/utf8.h"
#include "shell/form_checks.h"
#include "shell/shortcut_rules.h"
#include "shell/translation_texts.h"
#include "support/fuzz_input.h"

namespace settings_texts_fuzz {

inline bool printable_without_space(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= 0x21 && c <= 0x7E; });
}

inline bool only_ascii_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The input with its line feeds and the carriage returns before them taken out: what the display
// lines hold when none were cut.
inline std::string without_line_breaks(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') continue;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    kept += text[i];
  }
  return kept;
}

inline void check_display_lines(std::string_view bytes) {
  using namespace tavn::settings_shell;
  const std::vector<std::string> lines = split_translation_lines(bytes);
  CHECK(lines.size() <= kTranslationMaxLines);
  CHECK(bytes.empty() == lines.empty());
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i + 1 == kTranslationMaxLines && line.ends_with(kTranslationMoreMark)) {
      line.remove_suffix(kTranslationMoreMark.size());
    }
    CHECK(line.find('\n') == std::string_view::npos);
    // No display line holds more than 61 characters (61 × 0.55 is the most under 34).
    CHECK(tavn::count_chars(line) <= kTranslationLineWidth / kNarrowCharWidth);
    joined += line;
  }
  const std::string kept = without_line_breaks(bytes);
  if (lines.size() < kTranslationMaxLines) {
    CHECK(joined == kept);  // nothing lost, nothing added
  } else {
    CHECK(std::string_view(kept).starts_with(joined));
  }
}

inline void check_shortcut(std::string_view bytes) {
  using namespace tavn;
  if (bytes.size() < 9) return;
  std::uint32_t key = 0;
  std::uint32_t modifiers = 0;
  std::memcpy(&key, bytes.data() + 1, 4);
  std::memcpy(&modifiers, bytes.data() + 5, 4);
  const std::size_t slot = static_cast<unsigned char>(bytes[0]) % (kShortcutActionCount + 1);
  Shortcuts table;
  const Shortcuts before = table;
  const std::uint8_t answer = settings_shell::assign_shortcut(table, slot, key, modifiers);
  CHECK(answer == settings_shell::kShortcutStored || answer == settings_shell::kShortcutWithoutModifier ||
        answer == settings_shell::kShortcutNoKey || answer == settings_shell::kShortcutTaken);
  if (answer != settings_shell::kShortcutStored) {
    CHECK(table == before);
    return;
  }
  CHECK(slot < kShortcutActionCount);
  CHECK(table.at(slot) == (key == kShortcutOffKey && modifiers == 0 ? Shortcut::off() : Shortcut{key, modifiers}));
  for (std::size_t other = 0; other < kShortcutActionCount; ++other) {
    if (other != slot) CHECK(table.at(other) == before.at(other));
  }
}

}  // namespace settings_texts_fuzz

inline void fuzz_settings_texts(std::string_view bytes) {
  using namespace tavn::settings_shell;
  if (const auto phrase = edit_phrase_text(bytes)) {
    CHECK(!phrase->empty() && phrase->size() <= 40);
    CHECK(settings_texts_fuzz::printable_without_space(*phrase));
    CHECK(bytes == std::string("edit-phrase:") + *phrase);
  }
  if (const auto index = translation_language_index(bytes)) {
    CHECK(*index < std::size(kTranslationLanguages) && kTranslationLanguages[*index] == bytes);
  }
  if (is_phone_number(bytes)) {
    const std::string_view number = tavn::trim_unicode_white_space(bytes);
    CHECK(number.size() == 11 && number.front() == '1' && settings_texts_fuzz::only_ascii_digits(number));
  }
  if (is_six_digit_code(bytes)) {
    const std::string_view code = tavn::trim_unicode_white_space(bytes);
    CHECK(code.size() == 6 && settings_texts_fuzz::only_ascii_digits(code));
  }
  settings_texts_fuzz::check_display_lines(bytes);
  settings_texts_fuzz::check_shortcut(bytes);
}
