// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ime_core/base/utf8.h"
#include "seeds/seed_registry.h"

namespace {

// Writes Mongolian, Arabic and Tibetan samples as code points and encodes them to UTF-8, so that
// invisible characters such as selectors and narrow spaces stay visible in the source. Raw bytes
// are used where the input must not be valid text.
std::string utf8(std::u32string_view code_points) {
  std::string out;
  for (char32_t c : code_points) tavn::append_utf8(out, c);
  return out;
}

}  // namespace

// The ill-formed seed is written as bytes because it needs sequences cut short, such as \xE1\xA0
// without its third byte, which whole code points cannot produce.
TAVN_FUZZ_SEEDS(mongolian) {
  // A GB2010 table of each row kind, one a line, before the "\xFF\xFF" that ends it.
  const std::string table = "w" + utf8(U"\u182A\u1820\u1822\u1828") + "\t" + utf8(U"\u182A\u1820") + "\nf" +
                            utf8(U"\u1825\u1822\u1828") + "\t1\nn" + utf8(U"\u182B\u1823\u1822\u1828") + "\np" +
                            utf8(U"\u1821\u1822") + "\n";
  // In gb2010-table the order matters: the rows come first, then the two 0xFF bytes that end them,
  // then the words to convert. Those two bytes are never valid UTF-8, so they cannot be mistaken
  // for part of a row.
  return {
      {"unicode-words",
       utf8(U"\u182E\u1823\u1829\u182D\u1823\u182F \u1828\u1820\u180E\u1820 \u182C\u1820\u1831\u1820")},
      {"suffixes", utf8(U"\u1833\u1820\u1834\u1820\u202F\u1820\u1834\u1820\u182D\u1820\u1828\u180E\u1822")},
      {"selectors", utf8(U"\u1828\u180B\u1820\u1828 \u1826\u180B\u1828\u1820 \u182C\u180D\u1821\u180F")},
      {"glyph-codes", utf8(U"\uE2B3\uE268\uE263\uE26A x \uE262\uE2C1\uE26D\uE34C\uE268\uE234")},
      {"signs", utf8(U"\u1800\u1804\u00B7\u3008\uFE13\u1810") + "A!?"},
      {"android", utf8(U"\u1828\u1820\u202F\u1824\u1828 \u1824\u1824 \u1828\u1820\u180E\u1821\u180C\u202F\u1822")},
      {"gb2010-table",
       table + "\xFF\xFF" + utf8(U"\u182A\u1823\u1822\u1828 \u1825\u1822\u1828 \u182A\u1820\u1822\u1828")},
      {"arabic", utf8(U"\u064A\u064B\u0660\u065F\u0671\u0670a")},
      {"tibetan-and-spaces", utf8(U"\u0F40\u0F0B\u0F41\u3000x\u202Fy\u00A0\tZ''\u2028")},
      {"ill-formed", "x\xFF\xC3 \xE4\xB8\xAD\xEE\x88\xE1\xA0 \xD9"},
  };
}
