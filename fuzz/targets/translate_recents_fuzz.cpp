// SPDX-License-Identifier: Apache-2.0
// translate_recent.json bytes as the recents reader takes them: any bytes give a list or an error
// text of the parse, never a crash; a list's strings are well-formed UTF-8, and what the writer
// makes of a list reads back as the same list.
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "support/fuzz_input.h"
#include "store/translation_recents_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const auto recents = translate_recents_from_json(tavn::fuzz::as_text(data, size));
  if (!recents) {
    CHECK(recents.error().starts_with(kRecentsParseFailed));
    CHECK(recents.error().find(" at line ") != std::string::npos);
    return 0;
  }
  for (const Recent& recent : *recents) {
    for (const std::string* text : {&recent.src, &recent.dst, &recent.from, &recent.source_lang, &recent.target_lang}) {
      CHECK(is_valid_utf8(*text));
    }
  }
  const std::string written = translate_recents_json(*recents);
  CHECK(written.starts_with("[") && written.ends_with("]"));
  for (const char c : written) CHECK(static_cast<unsigned char>(c) >= 0x20);
  const auto again = translate_recents_from_json(written);
  CHECK(again.has_value() && *again == *recents);
  return 0;
}
