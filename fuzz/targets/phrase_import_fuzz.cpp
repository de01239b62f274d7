// SPDX-License-Identifier: Apache-2.0
// A phrase TSV file as the importer reads it, with the text of a phrases.tsv to merge it into
// (the two parts split at "\x1E\x1E"): every phrase read keeps the entry rules and has a place of
// its own among the good lines; the merge keeps every phrase of the list with its id, place and
// last use and adds only after the list; and the export of what was read reads back as the same
// phrases in the same order, nothing malformed.
#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "phrase/phrase_file.h"
#include "phrase/phrase_transfer.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

PhraseIdSource counting_ids(int& given) {
  return [&given] { return "f" + std::to_string(++given); };
}

// Text, shortcut and pinned of each phrase, in list order.
std::vector<std::tuple<std::string, std::string, bool>> shown(const PhraseTable& table) {
  std::vector<std::tuple<std::string, std::string, bool>> out;
  for (const PhraseEntry* phrase : phrases_in_list_order(table)) out.emplace_back(phrase->text, phrase->shortcut, phrase->pinned);
  return out;
}

void check_read(const ImportedPhrases& read) {
  std::set<std::int64_t> places;
  for (const auto& [id, phrase] : read.phrases) {
    CHECK(id == phrase.id);
    const std::optional<PhraseEntry> remade = make_phrase_entry(phrase.id, phrase.text, phrase.shortcut, phrase.sort_order);
    CHECK(remade && remade->id == phrase.id && remade->text == phrase.text && remade->shortcut == phrase.shortcut);
    CHECK(phrase.last_used == 0);
    CHECK(phrase.sort_order >= 0);
    CHECK(places.insert(phrase.sort_order).second);
  }
}

void check_merge(const PhraseTable& before, const PhraseTable& imported) {
  PhraseTable merged = before;
  const PhraseMergeCounts counts = merge_imported_phrases(merged, imported);
  CHECK(counts.added + counts.overwritten == imported.size());
  CHECK(merged.size() == before.size() + counts.added);
  std::int64_t last = std::numeric_limits<std::int64_t>::min();
  for (const auto& [id, phrase] : before) {
    const auto kept = merged.find(id);
    CHECK(kept != merged.end());
    CHECK(kept->second.sort_order == phrase.sort_order && kept->second.last_used == phrase.last_used);
    last = std::max(last, phrase.sort_order);
  }
  for (const auto& [id, phrase] : merged) {
    if (before.contains(id)) continue;
    CHECK(imported.contains(id) && phrase.last_used == 0);
    CHECK(before.empty() || phrase.sort_order > last || phrase.sort_order == std::numeric_limits<std::int64_t>::max());
  }
}

// A text with a carriage return loses it in the file; one that begins with "#" reads back as a
// comment line.
bool exports_exactly(const PhraseTable& table) {
  return std::none_of(table.begin(), table.end(), [](const auto& item) {
    return item.second.text.find('\r') != std::string::npos || item.second.text.front() == '#';
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzz::split_input(fuzz::as_text(data, size), "\x1E\x1E", 2);
  int given = 0;
  const ImportedPhrases read = read_imported_phrases(parts[0], counting_ids(given));
  check_read(read);
  const PhraseTable current = parts.size() > 1 ? parse_phrases_text(parts[1]).table : PhraseTable{};
  check_merge(current, read.phrases);

  if (!exports_exactly(read.phrases)) return 0;
  const ImportedPhrases back = read_imported_phrases(phrases_export_text(read.phrases), counting_ids(given));
  CHECK(back.malformed == 0);
  CHECK(shown(back.phrases) == shown(read.phrases));
  return 0;
}
