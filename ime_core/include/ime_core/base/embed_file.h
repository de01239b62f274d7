// SPDX-License-Identifier: Apache-2.0
#pragma once
// Assembles a file into the program image as it is, between the symbols <symbol>_begin and
// <symbol>_end: no compile-time string literal of its size, no copy at start-up. For asm() at
// namespace scope; path is a string literal the build gives (its folder from CMake).
#define TAVN_EMBED_FILE(symbol, path)                     \
  ".pushsection .rodata." #symbol ",\"a\",@progbits\n"    \
  ".globl " #symbol "_begin\n.hidden " #symbol "_begin\n" \
  #symbol "_begin:\n"                                     \
  ".incbin \"" path "\"\n"                                \
  ".globl " #symbol "_end\n.hidden " #symbol "_end\n"     \
  #symbol "_end:\n"                                       \
  ".popsection\n"

// Declares the two symbols of an embedded file, inside extern "C".
#define TAVN_EMBEDDED_FILE_SYMBOLS(symbol) \
  extern const char symbol##_begin[];      \
  extern const char symbol##_end[];
