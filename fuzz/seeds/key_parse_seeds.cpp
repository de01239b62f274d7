// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

namespace {

// The four leading bytes of a key_parse input: layout, fuzzy mask (low byte first), then the
// correction level with bit 2 asking for a cancelled parse.
std::string head(char layout, unsigned fuzzy, char correction) {
  return {layout, static_cast<char>(fuzzy & 0xFF), static_cast<char>(fuzzy >> 8), correction};
}

}  // namespace

TAVN_FUZZ_SEEDS(key_parse) {
  std::string long_keys;
  for (int i = 0; i < 40; ++i) long_keys += "zhongguoren";
  return {
      {"letters", head(0, 0, 2) + "nihao"},
      {"apostrophes", head(0, 0, 2) + "'xi'an''zhong'"},
      {"fuzzy", head(0, 2047, 2) + "zongguolanhuang"},
      {"typos", head(0, 0, 1) + "nhiaozhnogguo"},
      {"keystroke-only", head(0, 64, 0) + "niihaoo"},
      {"digits", head(1, 0, 1) + "94664'426"},
      {"digits-and-letters", head(1, 8, 2) + "9n4zhong"},
      {"paired", head(2, 0, 1) + "Ma'juNIHAO"},
      {"paired-lower", head(2, 2047, 0) + "dgjomb"},
      {"layout-past-the-last", head(3, 0, 2) + "shuang"},
      {"long", head(0, 2047, 1) + long_keys},
      {"cancelled", head(0, 0, 4 | 1) + "nihao"},
      {"no-keys", head(0, 0, 2) + "ni\xE4\xBD\xA0"},
  };
}
