// SPDX-License-Identifier: Apache-2.0
// emoji_recent.json bytes as the recents reader takes them: any bytes give at most 32 non-empty
// recents of well-formed UTF-8, and what the writer makes of them reads back as the same list.
#include <string>

#include "emoji/emoji_recent.h"
#include "ime_core/base/utf8.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const EmojiRecents recents = parse_emoji_recents(tavn::fuzz::as_text(data, size));
  CHECK(recents.size() <= kMaxRecentEmoji);
  for (const std::string& item : recents) CHECK(!item.empty() && is_valid_utf8(item));
  const std::string written = serialize_emoji_recents(recents);
  CHECK(written.starts_with(R"({"items":[)") && written.ends_with("]}"));
  for (const char c : written) CHECK(static_cast<unsigned char>(c) >= 0x20);
  CHECK(parse_emoji_recents(written) == recents);
  return 0;
}
