// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/phrase_code.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ime_core/format/lexicon_access.h"

namespace tavn {

namespace {

// Keys view the shared texts that the records hold.
using PhraseValueMap = std::unordered_map<std::string_view, PhraseRecord>;

// Maps each multi-word phrase of the lexicon, written with the engine's joiner, to its record.
// With an empty joiner "ab cd" is stored under "abcd", the form in which the code file must spell
// it. One damaged entry fails the whole build.
Result<PhraseValueMap> build_phrase_value_map(const LexiconFile& lexicon, std::string_view joiner) {
  PhraseValueMap map;
  std::uint64_t limit = std::min<std::uint64_t>(lexicon.extra_string_count, MAX_EXTRA_STRINGS);
  for (std::uint64_t i = 0; i < limit; ++i) {
    auto text = extra_string_text(lexicon, i);
    if (!text) return fail(describe_lexicon_damage(text.error()));
    // Entries without a space are single words and get no record, so a row of the code file that
    // names one is dropped later.
    if (text->find(' ') == std::string_view::npos) continue;
    auto value = extra_string_value(lexicon, i);
    if (!value) return fail(describe_lexicon_damage(value.error()));

    std::string joined;
    if (joiner == " ") {
      joined = *text;
    } else {
      joined.reserve(text->size() + 4);
      std::string_view rest = *text;
      // Each round copies one token and the joiner; the last token has no space after it and is
      // appended once the loop ends, so no joiner trails.
      for (std::size_t space; (space = rest.find(' ')) != std::string_view::npos; rest.remove_prefix(space + 1)) {
        joined.append(rest.substr(0, space));
        joined.append(joiner);
      }
      joined.append(rest);
    }
    auto found = map.find(joined);
    // Different phrases can join to the same text: with an empty joiner both "a bc" and "ab c"
    // become "abc". The entry then keeps the larger of the values.
    if (found != map.end()) {
      found->second.value = std::max(found->second.value, *value);
      continue;
    }
    // The map key must view the shared string and not the local one, which dies at the end of the
    // round. The record owns the shared string, so the key stays valid when the map rehashes.
    auto shared = std::make_shared<const std::string>(std::move(joined));
    map.emplace(std::string_view(*shared), PhraseRecord{shared, *value});
  }
  return map;
}

// Accepts ASCII letters only and rejects an empty code, so rows whose first column holds digits,
// spaces or other bytes are skipped.
bool is_letter_code(std::string_view code) {
  if (code.empty()) return false;
  return std::all_of(code.begin(), code.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Code groups from the file's rows, in file order within each code, sorted by code.
std::vector<PhraseGroup> read_code_groups(std::string_view text, const PhraseValueMap& phrases) {
  std::unordered_map<std::string_view, std::size_t> group_of_code;
  std::vector<PhraseGroup> groups;
  while (!text.empty()) {
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (eol != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);

    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view code = line.substr(0, tab);
    std::string_view phrase = line.substr(tab + 1);
    // Columns after the second are ignored; a line without a second tab keeps everything after the
    // first as its phrase.
    phrase = phrase.substr(0, phrase.find('\t'));
    if (!is_letter_code(code)) continue;
    auto found = phrases.find(phrase);
    // The file only assigns codes; the values come from the lexicon, so a phrase unknown there
    // cannot be given a record.
    if (found == phrases.end()) continue;

    // The size before the push is the index of the group about to be added. Indexes stay usable
    // when the vector reallocates, where pointers to groups would not.
    auto [slot, inserted] = group_of_code.try_emplace(code, groups.size());
    if (inserted) groups.push_back(PhraseGroup{std::string(code), {}});
    groups[slot->second].records.push_back(found->second);
  }
  // merge_into walks both lists in key order, so it needs this sort. The indexes in group_of_code
  // no longer match afterwards.
  std::sort(groups.begin(), groups.end(), [](const PhraseGroup& a, const PhraseGroup& b) { return a.key < b.key; });
  return groups;
}

// New records first, then the existing ones; best value first, text order among equals; each text
// once; at most MAX_PHRASES_PER_KEY.
std::vector<PhraseRecord> merge_records(std::vector<PhraseRecord> fresh, const std::vector<PhraseRecord>& existing) {
  fresh.insert(fresh.end(), existing.begin(), existing.end());
  std::stable_sort(fresh.begin(), fresh.end(), [](const PhraseRecord& a, const PhraseRecord& b) {
    if (a.value != b.value) return a.value > b.value;
    return *a.text < *b.text;
  });
  std::vector<PhraseRecord> kept;
  std::unordered_set<std::string_view> seen;
  for (PhraseRecord& r : fresh) {
    if (kept.size() == MAX_PHRASES_PER_KEY) break;
    // The set views text owned by the shared strings, and moving a record hands over its pointer
    // without moving the text, so earlier views stay valid.
    if (!seen.insert(*r.text).second) continue;
    kept.push_back(std::move(r));
  }
  return kept;
}

// Merges two lists that are each sorted by key with no key repeated, and keeps that order. Keys a,
// c and b, c give a, b, c, where only c goes through merge_records; a group found in one list is
// moved over as it is.
std::vector<PhraseGroup> merge_into(std::vector<PhraseGroup> current, std::vector<PhraseGroup> fresh) {
  std::vector<PhraseGroup> merged;
  merged.reserve(current.size() + fresh.size());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < current.size() || j < fresh.size()) {
    if (j == fresh.size() || (i < current.size() && current[i].key < fresh[j].key)) {
      merged.push_back(std::move(current[i++]));
    } else if (i == current.size() || fresh[j].key < current[i].key) {
      merged.push_back(std::move(fresh[j++]));
    } else {
      merged.push_back(PhraseGroup{std::move(fresh[j].key),
                                   merge_records(std::move(fresh[j].records), current[i].records)});
      ++i;
      ++j;
    }
  }
  return merged;
}

}  // namespace

// Adds the file's codes to the phrase table the engine already has. A file that cannot be read, or
// a lexicon without extra strings, counts as success and leaves the table as it was. The table is
// assigned only after every step has succeeded, so an error leaves the old one in place.
Result<void> build_lexicon_tables(const std::shared_ptr<Engine>& engine_ref, const std::filesystem::path& path) {
  auto writable = engine_for_writing(engine_ref);
  if (!writable) return std::unexpected(writable.error());
  Engine& engine = **writable;

  std::optional<std::string> text = read_asset_text(path);
  if (!text || engine.lexicon.extra_string_count == 0) return {};

  auto phrases = build_phrase_value_map(engine.lexicon, engine.word_joiner);
  if (!phrases) return std::unexpected(phrases.error());
  std::vector<PhraseGroup> groups = read_code_groups(*text, *phrases);

  auto table = flatten_phrase_table(merge_into(phrase_table_groups(engine.phrase_table), std::move(groups)));
  if (!table) return std::unexpected(table.error());
  engine.phrase_table = std::move(*table);
  return {};
}

}  // namespace tavn
