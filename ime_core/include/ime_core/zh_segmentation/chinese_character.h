#pragma once
// The characters that count as Chinese when text is cut into Chinese runs and other runs: the
// unified ideographs U+4E00-U+9FFF, U+3007 and a fixed list of extension characters in common
// use. Everything else, the rest of U+3400-U+4DBF included, is not.
namespace tavn {

bool is_chinese_character(char32_t code_point);

}  // namespace tavn
