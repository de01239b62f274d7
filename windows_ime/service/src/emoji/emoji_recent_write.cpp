// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_recent.h"

#include <algorithm>

#include "data_files/file_transaction.h"
#include "ime_core/json/json_write.h"

namespace tavn {
std::string serialize_emoji_recents(const EmojiRecents& recents) {
  std::string out = R"({"items":[)";
  const std::size_t count = std::min(recents.size(), kMaxRecentEmoji);
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out.push_back(',');
    append_json_string(out, recents[i]);
  }
  out += "]}";
  return out;
}

Result<void> write_emoji_recents(const std::filesystem::path& file, const EmojiRecents& recents) {
  return write_file_atomic(file, as_bytes(serialize_emoji_recents(recents)));
}

}  // namespace tavn
