// The committed table texts, assembled into the program image as they are: no compile-time
// string literal of a megabyte, no copy at start-up. CMake gives the folder of the text files.
#include <string_view>

#include "ime_core/inline_mix/inline_mix.h"

#ifndef TAVN_INLINE_MIX_TABLES
#error "TAVN_INLINE_MIX_TABLES must name the folder of the inline-mix table texts"
#endif

#define TAVN_EMBED_TEXT(symbol, file)                            \
  ".pushsection .rodata." #symbol ",\"a\",@progbits\n"           \
  ".globl " #symbol "_begin\n.hidden " #symbol "_begin\n"        \
  #symbol "_begin:\n"                                            \
  ".incbin \"" TAVN_INLINE_MIX_TABLES "/" file "\"\n"            \
  ".globl " #symbol "_end\n.hidden " #symbol "_end\n"            \
  #symbol "_end:\n"                                              \
  ".popsection\n"

asm(TAVN_EMBED_TEXT(tavn_inline_english_text, "english_words.txt")
    TAVN_EMBED_TEXT(tavn_inline_emoji_text, "emoji_triggers.txt"));

extern "C" {
extern const char tavn_inline_english_text_begin[];
extern const char tavn_inline_english_text_end[];
extern const char tavn_inline_emoji_text_begin[];
extern const char tavn_inline_emoji_text_end[];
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
