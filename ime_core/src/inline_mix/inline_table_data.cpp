// SPDX-License-Identifier: Apache-2.0
// The committed table texts, assembled into the program image as they are: no compile-time
// string literal of a megabyte, no copy at start-up. CMake gives the folder of the text files.
#include <string_view>

#include "ime_core/base/embed_file.h"
#include "ime_core/inline_mix/inline_mix.h"

#ifndef TAVN_INLINE_MIX_TABLES
#error "TAVN_INLINE_MIX_TABLES must name the folder of the inline-mix table texts"
#endif

asm(TAVN_EMBED_FILE(tavn_inline_english_text, TAVN_INLINE_MIX_TABLES "/english_words.txt")
    TAVN_EMBED_FILE(tavn_inline_emoji_text, TAVN_INLINE_MIX_TABLES "/emoji_triggers.txt"));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_inline_english_text)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_inline_emoji_text)
}

namespace tavn {

std::string_view inline_english_table_text() {
  return {tavn_inline_english_text_begin,
          static_cast<std::size_t>(tavn_inline_english_text_end - tavn_inline_english_text_begin)};
}

std::string_view inline_emoji_table_text() {
  return {tavn_inline_emoji_text_begin,
          static_cast<std::size_t>(tavn_inline_emoji_text_end - tavn_inline_emoji_text_begin)};
}

}  // namespace tavn
