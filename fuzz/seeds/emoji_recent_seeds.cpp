// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "emoji/emoji_recent.h"
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(emoji_recent) {
  return {
      {"written", tavn::serialize_emoji_recents({"😀", "👍", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", "a\"\\\n"})},
      {"bare-array", " [\"😀\", \"\", \"❤️\"]\n"},
      {"members", R"({"version":1,"other":{"a":[true,false,null,-1.5e+3,{}]},"items":["😀"],"z":"}"})"},
      {"escapes", R"({"items":["\u00e9\ud83d\ude00\n\"\\\/\b\f\r\t"]})"},
      {"second-items", R"({"items":["😀"],"items":[]})"},
      {"not-strings", R"(["😀",1,null])"},
      {"lone-surrogate", R"(["\ud83d"])"},
      {"empty", ""},
  };
}
