// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// Lists page names, aliases and phrase links, good and bad, for the page target parser. The phrase
// ids include lengths of 40 and 41 bytes, either side of the limit. Texts with a zero byte or raw
// bytes give their length explicitly: 12 + 3 = 15 for the phrase id with the zero inside.
TAVN_FUZZ_SEEDS(page_targets) {
  return {
      {"page", "sync"},
      {"alias_help", "help"},
      {"alias_ai", "ai"},
      {"alias_clipboard", "clipboard"},
      {"alias_phrases", "phrases"},
      {"offline", "offline"},
      {"unknown", "nope"},
      {"other_case", "About"},
      {"empty", ""},
      {"phrase_listed", "edit-phrase:p_test"},
      {"phrase_unlisted", "edit-phrase:p_gone"},
      {"phrase_prefix_alone", "edit-phrase:"},
      {"phrase_longest", "edit-phrase:" + std::string(40, '~')},
      {"phrase_41_bytes", "edit-phrase:" + std::string(41, 'x')},
      {"phrase_space_inside", "edit-phrase:p test"},
      {"phrase_nul_inside", std::string("edit-phrase:p\0t", 15)},
      {"index_bytes", std::string("\x0e\x0f\xff", 3)},
  };
}
