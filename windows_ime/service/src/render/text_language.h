// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which script a text is written in, so that a line is drawn with its language's fonts and a
// right-to-left one is right-aligned; a text of no telling script follows the interface language.
#include <optional>
#include <string_view>

#include "language/language.h"

namespace tavn {

// The language a letter tells by its script alone: Arabic letters ug, Tibetan bo, Mongolian mvf,
// Cyrillic mn_cyrl; none for any other.
std::optional<Language> script_language(char32_t c);

// By the first Arabic, Tibetan, Mongolian or Cyrillic letter; without one, by the UI language
// code ("bo", "ug", "en", "mn_cyrl", "kk_arab"; any other gives zh). Arabic letters always give
// ug: Kazakh is only told by the interface.
Language guess_text_language(std::string_view text, std::string_view ui_code);

// The same under the process's interface language.
Language guess_text_language(std::string_view text);

}  // namespace tavn
