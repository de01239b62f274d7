// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_catalog.h"

#include <mutex>
#include <optional>

#include "ime_core/base/embed_file.h"

#ifndef TAVN_EMOJI_CATALOG_FILE
#error "TAVN_EMOJI_CATALOG_FILE must name emoji_catalog.txt"
#endif

asm(TAVN_EMBED_FILE(tavn_emoji_catalog, TAVN_EMOJI_CATALOG_FILE));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_emoji_catalog)
}

namespace tavn {

std::string_view embedded_emoji_catalog_text() {
  return {tavn_emoji_catalog_begin, static_cast<std::size_t>(tavn_emoji_catalog_end - tavn_emoji_catalog_begin)};
}

EmojiCatalog emoji_catalog_init() { return parse_emoji_catalog(embedded_emoji_catalog_text()); }

const EmojiCatalog& emoji_catalog() {
  static std::once_flag once;
  static std::optional<EmojiCatalog> catalog;
  std::call_once(once, [] { catalog = emoji_catalog_init(); });
  return *catalog;
}

}  // namespace tavn
