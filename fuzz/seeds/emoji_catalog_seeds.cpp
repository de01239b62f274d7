// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "emoji/emoji_catalog.h"
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(emoji_catalog) {
  // The compiled catalog's head and its flags, and every line kind once.
  const std::string_view whole = tavn::embedded_emoji_catalog_text();
  const std::size_t flags = whole.find("\n@flags\n");
  return {
      {"head", std::string(whole.substr(0, whole.find('\n', 2000) + 1))},
      {"flags", std::string(whole.substr(flags + 1, 3000))},
      {"line-kinds",
       "smile\n# comment\n😺\tbefore any group\n@smileys\n\n😀\t嘿嘿|笑脸\t笑臉\tgrinning face|Smile\n#️⃣\t井号\t\tkeycap: #\n"
       "#\n😃\tSMILE|  |smile face\t\tsmile|big\r\n@nowhere\n🙈\t不见\n@flags\n"
       "🏴󠁧󠁢󠁳󠁣󠁴󠁿\t旗: 苏格兰|旗\t旗子：蘇格蘭\tflag: Scotland|flag\textra\n😀\t重复\n\tno emoji\n🚩\t:\t\tflag:\n"},
      {"query-first", "旗\n@flags\n🚩\t三角旗\t\ttriangular flag\n🎌\t交叉旗\t\tcrossed flags|旗"},
      {"empty", ""},
  };
}
