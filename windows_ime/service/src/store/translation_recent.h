// SPDX-License-Identifier: Apache-2.0
#pragma once
// One entry of the translation history: what the translation window keeps and lists, and what the
// settings program adds to the same file.
#include <string>

namespace tavn {

struct Recent {
  std::string src;          // the source text that was sent
  std::string dst;          // the translation
  std::string from;         // the engine label of the result ("cloud")
  std::string source_lang;  // "auto" or the source row's code
  std::string target_lang;  // the target row's code
  friend bool operator==(const Recent&, const Recent&) = default;
};

}  // namespace tavn
