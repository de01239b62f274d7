// SPDX-License-Identifier: Apache-2.0
#pragma once
// The characters that count as Chinese when text is cut into Chinese runs and other runs: the
// unified ideographs U+4E00-U+9FFF, U+3007 and a fixed list of extension characters in common
// use. Everything else, the rest of U+3400-U+4DBF included, is not.
#include <cstddef>
#include <string_view>

#include "ime_core/base/utf8.h"

namespace tavn {

bool is_chinese_character(char32_t code_point);

// Calls `sentence` with every maximal run of Chinese characters of the line, with its
// length in characters; an ill-formed byte ends a run like any other character that is not Chinese.
template <class Sentence>
void for_each_chinese_run(std::string_view line, Sentence&& sentence) {
  std::size_t run_start = 0;
  std::size_t run_chars = 0;
  std::size_t at = 0;
  const auto close_run = [&](std::size_t end) {
    if (run_chars > 0) sentence(line.substr(run_start, end - run_start), run_chars);
    run_chars = 0;
  };
  while (at < line.size()) {
    std::string_view rest = line.substr(at);
    const std::size_t length = utf8_sequence_length(rest);
    if (length == 0) {
      close_run(at);
      ++at;
      continue;
    }
    if (is_chinese_character(next_code_point(rest))) {
      if (run_chars++ == 0) run_start = at;
    } else {
      close_run(at);
    }
    at += length;
  }
  close_run(at);
}

}  // namespace tavn
