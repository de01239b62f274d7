// SPDX-License-Identifier: Apache-2.0
#include <vector>

#include "ime_core/inline_mix/inline_mix.h"
#include "ime_core/pinyin/key_parse.h"

namespace tavn {

// Parses the keys with fuzzy matching and correction off, then marks which nodes can be reached
// from the start. Reaching the last node means complete; failing that, a reachable node with a
// non-empty syllable_at_key_position means prefix.
PinyinSpelling spelling_is_pinyin(std::string_view keys, ChineseInputLayout layout) {
  const SyllableInventory& inventory = inline_tables().inventory;
  const KeyParseRequest request{.layout = layout,
                                .fuzzy_mask = 0,
                                .several_keys = false,
                                .correction = CorrectionLevel::off,
                                .cancel = nullptr};
  const std::expected<KeyParse, KeyParseFailure> parsed = parse_chinese_keys(inventory, keys, request);
  // A key string too long to parse is no more pinyin than one of other keys.
  if (!parsed) return PinyinSpelling::not_pinyin;

  const std::size_t last = parsed->node_count();
  std::vector<std::uint8_t> reachable(last + 1, 0);
  reachable[0] = 1;
  // One ascending pass is enough only as long as edges lead to higher nodes.
  for (std::size_t node = 0; node < last; ++node) {
    if (!reachable[node]) continue;
    for (const SyllableEdge& edge : parsed->edges_from(node)) {
      // Fuzzy, abbreviated and typo edges are passed over, so initials standing for whole
      // syllables do not make the keys complete.
      if (!edge.fuzzy && !edge.abbreviated && !edge.typo) reachable[edge.end] = 1;
    }
  }
  if (reachable[last]) return PinyinSpelling::complete;
  for (std::size_t node = 0; node < last; ++node) {
    if (reachable[node] && !syllable_at_key_position(inventory, *parsed, node).empty()) return PinyinSpelling::prefix;
  }
  return PinyinSpelling::not_pinyin;
}

}  // namespace tavn
