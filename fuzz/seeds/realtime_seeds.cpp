// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

namespace {

// Flag bits of byte 0 beside the layout in bits 0-1.
constexpr unsigned kExplain = 0x04, kTraditional = 0x08, kCharacters = 0x10, kStrict = 0x20, kCompose = 0x40,
                   kNoCorrections = 0x80;

// Bits 5-7 of byte 2: the source-model engine; the composition's first query without the context
// words, or on the other engine.
constexpr unsigned kSourceModel = 0x20, kFirstWithoutContext = 0x40, kFirstOnOtherEngine = 0x80;

// The five leading bytes of a realtime input: layout and flags, fuzzy mask with the keys typed
// before in bits 3-4 of byte 2 and the engine in bit 5, desired count, LM limit with the retained
// pool in bit 7.
std::string head(unsigned layout_and_flags, unsigned fuzzy = 0, unsigned desired = 9, unsigned lm = 5,
                 unsigned typed_before = 0, unsigned engine = 0) {
  return {static_cast<char>(layout_and_flags), static_cast<char>(fuzzy & 0xFF),
          static_cast<char>(((fuzzy >> 8) & 7) | (typed_before << 3) | engine), static_cast<char>(desired),
          static_cast<char>(lm)};
}

}  // namespace

TAVN_FUZZ_SEEDS(realtime) {
  std::string long_keys;
  while (long_keys.size() < 150) long_keys += "womenxihuanbeijingtianqi";
  return {
      {"pinyin", head(0) + "nihao"},
      {"sentence", head(0) + "womenxihuanbeijing\n\xE4\xBD\xA0\xE5\xA5\xBD"},
      {"explain", head(kExplain, 0, 5, 3) + "zhongguoren"},
      {"digits", head(1) + "94664'426"},
      {"paired", head(2) + "Ma'ju"},
      {"apostrophes", head(0) + "xi'an'"},
      {"empty", head(0)},
      {"long", head(0, 2047, 20, 9) + long_keys},
      {"fuzzy-traditional", head(kTraditional, 2047) + "zongguolen"},
      {"characters-strict", head(kCharacters | kStrict, 0, 12, 0) + "nihaoa"},
      {"composition", head(kCompose, 0, 9, 5, 2) + "nihaozhongguo\n\xE6\x88\x91\xE4\xBB\xAC\n\xE7\x9A\x84"},
      {"pool-no-corrections", head(kNoCorrections, 8, 9, 0x80 | 5) + "nhiaolv"},
      {"demand-overflow", head(0, 0, 255) + "ni"},
      {"source-model", head(0, 0, 9, 5, 0, kSourceModel) + "womenxihuan\n\xE4\xBD\xA0\xE5\xA5\xBD x"},
      {"source-model-composition", head(kCompose, 0, 9, 5, 1, kSourceModel) + "zhongguoren\n\xE4\xB8\xAD"},
      {"composition-changes-context", head(kCompose, 0, 9, 5, 3, kFirstWithoutContext) + "womenxihuan\n\xE4\xBD\xA0"},
      {"composition-changes-engine", head(kCompose, 0, 9, 5, 2, kFirstOnOtherEngine) + "zhongguoren"},
      {"context-cut-short", head(0) + "nihao\n\xE3"},
      {"source-model-context-cut-short", head(0, 0, 9, 5, 0, kSourceModel) + "nihao\n\xE3"},
  };
}
