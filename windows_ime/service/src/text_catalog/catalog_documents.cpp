// SPDX-License-Identifier: Apache-2.0
// The catalog documents built into the program, one per interface language, as tools/ui_catalog
// makes them from its table of texts (embedded/*.json; a test keeps them equal to the table).
#include "text_catalog/ui_strings.h"

#include "ime_core/base/embed_file.h"

#ifndef TAVN_UI_CATALOG_DIR
#error "TAVN_UI_CATALOG_DIR must name the folder of the generated catalog documents"
#endif

// Embeds six JSON catalogs in the program at build time and hands them out as pairs of code and
// text. The begin and end symbols of each embedded file are declared in the extern "C" block,
// embedded() turns two such addresses into a view, and ui_catalog_documents lists the views under
// their codes. A further language needs an entry in all three places.
asm(TAVN_EMBED_FILE(tavn_ui_catalog_zh, TAVN_UI_CATALOG_DIR "/zh.json"));
asm(TAVN_EMBED_FILE(tavn_ui_catalog_en, TAVN_UI_CATALOG_DIR "/en.json"));
asm(TAVN_EMBED_FILE(tavn_ui_catalog_bo, TAVN_UI_CATALOG_DIR "/bo.json"));
asm(TAVN_EMBED_FILE(tavn_ui_catalog_mn_cyrl, TAVN_UI_CATALOG_DIR "/mn_cyrl.json"));
asm(TAVN_EMBED_FILE(tavn_ui_catalog_ug, TAVN_UI_CATALOG_DIR "/ug.json"));
asm(TAVN_EMBED_FILE(tavn_ui_catalog_kk_arab, TAVN_UI_CATALOG_DIR "/kk_arab.json"));

extern "C" {
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_zh)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_en)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_bo)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_mn_cyrl)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_ug)
TAVN_EMBEDDED_FILE_SYMBOLS(tavn_ui_catalog_kk_arab)
}

namespace tavn {
namespace {

// The length is the distance between the two symbols, so no terminating zero is looked for.
std::string_view embedded(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& ui_catalog_documents() {
  // Built on the first call; the views point into the program's own data, so no text is copied.
  static const std::vector<std::pair<std::string_view, std::string_view>> documents{
      {"zh", embedded(tavn_ui_catalog_zh_begin, tavn_ui_catalog_zh_end)},
      {"en", embedded(tavn_ui_catalog_en_begin, tavn_ui_catalog_en_end)},
      {"bo", embedded(tavn_ui_catalog_bo_begin, tavn_ui_catalog_bo_end)},
      {"mn_cyrl", embedded(tavn_ui_catalog_mn_cyrl_begin, tavn_ui_catalog_mn_cyrl_end)},
      {"ug", embedded(tavn_ui_catalog_ug_begin, tavn_ui_catalog_ug_end)},
      {"kk_arab", embedded(tavn_ui_catalog_kk_arab_begin, tavn_ui_catalog_kk_arab_end)},
  };
  return documents;
}

}  // namespace tavn
