// SPDX-License-Identifier: Apache-2.0
// phrases.tsv text as the phrases reader takes it: any text gives a table of entries that keep
// every entry rule, and the writer's text of a table without carriage returns in its texts reads
// back as the same table, in the current form, with nothing skipped.
#include <string>

#include "ime_core/base/utf8.h"
#include "phrase/phrase_file.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const std::string_view text = tavn::fuzz::as_text(data, size);
  const PhrasesText parsed = parse_phrases_text(text);
  for (const auto& [id, entry] : parsed.table) {
    CHECK(id == entry.id);
    const std::optional<PhraseEntry> remade = make_phrase_entry(entry.id, entry.text, entry.shortcut, entry.sort_order);
    CHECK(remade && remade->id == entry.id && remade->text == entry.text && remade->shortcut == entry.shortcut);
  }
  // A carriage return inside a text is left out when written (and the text then read again by the
  // entry rules), so only tables without one must come back unchanged.
  if (!is_valid_utf8(text)) return 0;
  for (const auto& [id, entry] : parsed.table) {
    if (entry.text.find('\r') != std::string::npos) return 0;
  }
  const std::string written = phrases_file_text(parsed.table);
  const PhrasesText again = parse_phrases_text(written);
  CHECK(!again.old_form);
  CHECK(again.skipped == 0);
  CHECK(again.table == parsed.table);
  CHECK(unescape_phrase_field(escape_phrase_text(text)).size() <= text.size());
  return 0;
}
