// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "phrase/phrase_file.h"
#include "seeds/seed_registry.h"

// Seeds phrase files with the current first line and without it, with CRLF line ends, surplus
// fields and a backslash at the line's end.
TAVN_FUZZ_SEEDS(phrases) {
  // crlf spells out its own first line, so a changed constant does not reach it.
  const std::string header(tavn::kPhrasesFirstLine);
  return {
      {"current", header + "a\tHello\\tworld\\n\thi5\t3\t1\t1700000000000\nb\tTwo\n"},
      {"fields", header + "x\ttext\t\t+7\t 1 \t\nx\tagain\tAB\t7x\ttrue\tz\textra\n#c\tcomment\n"},
      {"old-form", "hello\tGood morning\nbye\tSee\\nyou\tlater\nab-x\tno\n\n"},
      {"crlf", "# tavn-phrases v2\r\nk\tv\r\n"},
      {"empty", ""},
      {"escapes", header + "e\t\\\\\\q\\\n"},
  };
}
