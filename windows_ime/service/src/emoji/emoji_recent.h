// SPDX-License-Identifier: Apache-2.0
#pragma once
// emoji_recent.json in the data folder: the emoji last committed from the panel, most recent
// first, as {"items":["😀","👍"]} (a bare array of strings is read too). Read and written by the
// UI thread only; in incognito mode the callers neither read nor write it.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kEmojiRecentFileName = "emoji_recent.json";
inline constexpr std::size_t kMaxRecentEmoji = 32;

// Most recent first, as the emoji panel keeps them.
using EmojiRecents = std::deque<std::string>;

inline std::filesystem::path emoji_recent_path(const std::filesystem::path& data_dir) {
  return data_dir / kEmojiRecentFileName;
}

// The recents a file's bytes hold: an array of strings, or an object whose one "items" member is
// one (other members are skipped), white space around it; empty strings dropped, the first 32
// kept. Anything else (a syntax error, a non-string element, no or a second "items", text after
// the value, ill-formed UTF-8 or an unpaired surrogate escape in a string) gives no recents.
EmojiRecents parse_emoji_recents(std::string_view bytes);

// The file's recents; none when it cannot be read.
EmojiRecents read_emoji_recents(const std::filesystem::path& file);

// {"items":[...]} without white space, strings escaped as JSON requires and other characters as
// UTF-8; at most the first 32.
std::string serialize_emoji_recents(const EmojiRecents& recents);

// Replaces the file with the serialized recents in one step (temporary file, then rename); the
// OS error's text on failure, the file then as it was.
Result<void> write_emoji_recents(const std::filesystem::path& file, const EmojiRecents& recents);

}  // namespace tavn
