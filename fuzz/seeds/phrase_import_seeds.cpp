// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "phrase/phrase_file.h"
#include "phrase/phrase_transfer.h"
#include "seeds/seed_registry.h"

// Exported files, the importer's rules line by line, and lists to merge into after "\x1E\x1E".
TAVN_FUZZ_SEEDS(phrase_import) {
  using namespace tavn;
  // The entries cover what an export has to escape, namely a newline, a tab and a backslash, along
  // with an empty shortcut, a negative number and text outside ASCII.
  const PhraseTable exported_table = {
      {"a", PhraseEntry{"a", "Hello\nthere", "hi", 0, true, 5}},
      {"b", PhraseEntry{"b", "tab\there \\ back", "", 1, false, 0}},
      {"c", PhraseEntry{"c", "你好", "nh", -4, false, 0}},
  };
  // Made by the real exporter, so the seeds built on it follow any change in the export format.
  const std::string exported = phrases_export_text(exported_table);
  // The doubled backslash puts the two characters \n into the text, so the phrase stays on one
  // line of the list; a real newline there would split the entry.
  const std::string list = std::string(kPhrasesFirstLine) + "p_1\tHello\\nthere\thi\t3\t0\t9\nc:k\tK\tk\t7\t1\t0\n";
  // In "list-at-the-last-place" the existing entry holds the largest signed 64-bit number, so
  // adding one to place a phrase after it would overflow.
  return {
      {"exported", exported},
      {"exported-empty", phrases_export_text({})},
      {"exported-into-list", exported + "\x1E\x1E" + list},
      {"older-form", "abc\t你好\nabc\t你好\t1\n\tno shortcut\n"},
      {"v2-capitals", "# V2\n  # x\nx\tABC\n"},
      {"escapes-pinned", "# v2\na\\nb\tABC\t1\nend\\\t\t 1 \textra\n"},
      {"same-shortcut", "k\tfirst\nk\tlast\n\x1E\x1E" + list},
      {"comments-only", "# one\n\n   \n# v2\n"},
      {"too-long", "# v2\n" + std::string(501, 'x') + "\n\tab\nt\tabcdefghij0123456\n"},
      {"byte-order-mark", "\xEF\xBB\xBF" + exported},
      {"crlf", "# v2\r\nx\tab\t1\r\r\ny\r\n"},
      {"not-utf8", "# v2\nG\xFFood\n"},
      {"list-at-the-last-place", exported + "\x1E\x1E" + std::string(kPhrasesFirstLine) + "m\tM\t\t9223372036854775807\t0\t0\n"},
      {"equal-lines", "# v2\nSame\ts\nSame\ts\t1\n\x1E\x1E" + list},
  };
}
