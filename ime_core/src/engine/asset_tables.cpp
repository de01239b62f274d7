// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/asset_tables.h"

#include <algorithm>
#include <cmath>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/asset_lines.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {
namespace {

using asset_lines::for_each_line;
using asset_lines::split_first_tab;
using asset_lines::up_to_tab;

// Parses line-based asset texts into the lookup tables an engine uses for suffixes, blocked
// phrases, merges, keymap alternatives and character conversion. Each reader passes over lines it
// cannot use, so one bad line does not cost the rest of the file. Some readers add to tables owned
// by the caller, while others return a fresh table. The suffix table has to be read before the
// suffix chains, which take class and count from its info map. The word pairs filed by the block
// list reader are what the blocked-pair queries look up.
bool is_comment(std::string_view line) { return !line.empty() && line.front() == '#'; }

// The view is taken by value, so the decoder's advance does not shorten the caller's text.
char32_t first_char(std::string_view text) { return next_code_point(text); }

// The White_Space property of Unicode.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Returns views into phrase, valid only as long as its bytes are. Decoding shortens rest, so
// phrase.size() - rest.size() is the character's offset before the call and the offset just past
// it afterwards. Runs of spaces, and spaces at either end, give no empty tokens.
std::vector<std::string_view> space_separated_tokens(std::string_view phrase) {
  std::vector<std::string_view> tokens;
  std::size_t token_start = 0;
  std::string_view rest = phrase;
  while (!rest.empty()) {
    const std::size_t at = phrase.size() - rest.size();
    const char32_t c = next_code_point(rest);
    if (is_unicode_space(c)) {
      if (at > token_start) tokens.push_back(phrase.substr(token_start, at - token_start));
      token_start = phrase.size() - rest.size();
    }
  }
  if (phrase.size() > token_start) tokens.push_back(phrase.substr(token_start));
  return tokens;
}

// An unknown or empty class name is not an error; it becomes 'n'.
char suffix_class_letter(std::string_view name) {
  if (name == "back" || name == "hard" || name == "masc") return 'a';
  if (name == "front" || name == "soft" || name == "fem") return 'b';
  return 'n';
}

// Count descending, then text ascending (a prefix first).
bool heavier_first(const SuffixEntry& a, const SuffixEntry& b) {
  if (a.count != b.count) return a.count > b.count;
  return a.text < b.text;
}

}  // namespace

void read_suffix_raw(const LexiconFile& lexicon, std::string_view text,
                     std::unordered_map<std::uint32_t, std::uint32_t>& values) {
  // No comment lines here: a "#" line is looked up like any other key.
  for_each_line(text, [&](std::string_view line) {
    const auto split = split_first_tab(line);
    if (!split) return;
    const auto value = asset_lines::parse_unsigned<std::uint32_t>(split->rest);
    if (!value) return;
    const auto word = find_word_id(lexicon, split->head);
    // A failed lookup and a word the lexicon does not have are treated alike: the line is dropped.
    if (!word || !word->found) return;
    // When a word occurs twice, the later line wins.
    values.insert_or_assign(word->id, *value);
  });
}

// Direction matters: blocking "a b" does not block b followed by a.
bool is_blocked_pair(const BlockTables& block, std::string_view previous, std::string_view word) {
  const auto row = block.blocked_association_pairs.find(previous);
  return row != block.blocked_association_pairs.end() && row->second.contains(word);
}

// Starting at 1 makes lists of no words or one word come out false.
bool has_blocked_pair(const BlockTables& block, std::span<const std::string> words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (is_blocked_pair(block, words[i - 1], words[i])) return true;
  }
  return false;
}

// There are two strengths: block_assoc fills the association tables only, while block_word fills
// those and the word tables. Whatever is blocked as a word is therefore also blocked as an
// association.
void read_block_list(std::string_view text, BlockTables& tables) {
  for_each_line(text, [&](std::string_view line) {
    if (is_comment(line)) return;
    const auto split = split_first_tab(line);
    if (!split || split->head.empty()) return;
    const std::string_view kind = up_to_tab(split->rest);
    const bool block_word = kind == "block_word";
    if (!block_word && kind != "block_assoc") return;
    const std::string_view phrase = split->head;
    tables.blocked_associations.emplace(phrase);
    if (block_word) tables.blocked_words.emplace(phrase);
    const auto tokens = space_separated_tokens(phrase);
    // Only neighbours are paired: "a b c" files a with b and b with c, but not a with c. A phrase
    // of one token adds no pair.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      auto add_pair = [&](TextMap<TextSet>& pairs) {
        auto it = pairs.find(tokens[i - 1]);
        if (it == pairs.end()) it = pairs.emplace(std::string(tokens[i - 1]), TextSet{}).first;
        it->second.emplace(tokens[i]);
      };
      add_pair(tables.blocked_association_pairs);
      if (block_word) add_pair(tables.blocked_word_pairs);
    }
  });
}

// Only the first character of each of the first two columns is used. Repeated lines append further
// alternatives and do not replace earlier ones.
void read_keymap_alternatives(std::string_view text, KeymapAlternatives& alternatives) {
  std::vector<std::string_view> fields;
  for_each_line(text, [&](std::string_view line) {
    if (is_comment(line)) return;
    asset_lines::split_fields(line, fields);
    if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) return;
    const auto weight = asset_lines::parse_f64(fields[2]);
    // A NaN weight would make every ranking that uses it meaningless.
    if (!weight || std::isnan(*weight)) return;
    alternatives[first_char(fields[0])].emplace_back(first_char(fields[1]), *weight);
  });
}

SuffixTables read_suffix_table(std::string_view text) {
  SuffixTables tables;
  std::vector<bool> excluded_row;  // per row in file order: a sixth column "0"
  std::vector<std::string_view> fields;
  for_each_line(text, [&](std::string_view line) {
    if (is_comment(line)) return;
    asset_lines::split_fields(line, fields);
    // The sixth column is optional; the text, class and count are read from columns one, three and
    // five.
    if (fields.size() < 5) return;
    const auto count = asset_lines::parse_unsigned<std::uint64_t>(fields[4]);
    if (!count) return;
    tables.entries.push_back({std::string(fields[0]), suffix_class_letter(fields[2]), *count});
    // Must grow in step with entries, because the two are read with the same index below.
    excluded_row.push_back(fields.size() >= 6 && fields[5] == "0");
  });

  TextSet excluded;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < tables.entries.size(); ++i) {
    // The total only weighs suffixes against each other; saturating keeps it meaningful.
    const std::uint64_t count = tables.entries[i].count;
    sum = sum > UINT64_MAX - count ? UINT64_MAX : sum + count;
    // This has to happen before the sort, while entries are still in file order. One marked row
    // excludes its text even if other rows with that text are unmarked.
    if (excluded_row[i]) excluded.insert(tables.entries[i].text);
  }
  // Kept at 1 or more, so dividing by the total is defined even for an empty table.
  tables.total = sum == 0 ? 1 : sum;

  std::stable_sort(tables.entries.begin(), tables.entries.end(), heavier_first);

  TextMap<std::size_t> last_position;
  for (std::size_t i = 0; i < tables.entries.size(); ++i) {
    const SuffixEntry& entry = tables.entries[i];
    // Entries now run from heavy to light and later ones overwrite: a suffix listed with counts 9
    // and 4 ends up with 4 in info, and with the position of that lighter row.
    tables.info.insert_or_assign(entry.text, SuffixInfo{entry.class_letter, entry.count});
    last_position.insert_or_assign(entry.text, i);
  }

  // The text is a view into entries, so entries must stay untouched until the strings are copied
  // into matches.
  struct Match {
    std::string_view text;
    std::size_t chars;
    std::size_t position;
  };
  std::vector<Match> matches;
  for (const SuffixEntry& entry : tables.entries) {
    const std::size_t chars = count_char_starts(entry.text);
    // One-character and excluded suffixes are kept out of matches only; they remain in entries and
    // info.
    if (chars < 2 || excluded.contains(entry.text)) continue;
    matches.push_back({entry.text, chars, last_position.find(entry.text)->second});
  }
  // Puts longer suffixes first, so a scan that stops at the first fit finds the longest one.
  // Length is counted in characters, not bytes; equal lengths go by position, which favours the
  // heavier suffix.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.chars != b.chars) return a.chars > b.chars;
    return a.position < b.position;
  });
  tables.matches.reserve(matches.size());
  for (const Match& match : matches) tables.matches.emplace_back(match.text);
  return tables;
}

void read_suffix_chains(std::string_view text, const TextMap<SuffixInfo>& info, SuffixChains& chains) {
  if (info.empty()) return;
  std::vector<std::string_view> touched;
  for_each_line(text, [&](std::string_view line) {
    if (is_comment(line)) return;
    const auto split = split_first_tab(line);
    if (!split) return;
    const std::string_view next = up_to_tab(split->rest);
    const auto first = info.find(split->head);
    const auto following = info.find(next);
    // Both ends of a chain must be known suffixes.
    if (first == info.end() || following == info.end()) return;
    auto list = chains.find(split->head);
    if (list == chains.end()) list = chains.emplace(first->first, std::vector<SuffixEntry>{}).first;
    // Class and count come from the suffix table; the chain file supplies only the link.
    list->second.push_back({following->first, following->second.class_letter, following->second.count});
  });
  // Every list is sorted again, including those filled by an earlier load, since new entries were
  // appended at the end.
  for (auto& [suffix, list] : chains) std::stable_sort(list.begin(), list.end(), heavier_first);
}

void read_merge_map(std::string_view text, TextMap<std::string>& merge_map) {
  constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
  for_each_line(text, [&](std::string_view line) {
    if (is_comment(line)) return;
    const auto split = split_first_tab(line);
    if (!split || split->head.empty() || split->rest.empty()) return;
    std::string_view stem = split->rest;
    while (stem.starts_with(kNarrowNoBreakSpace)) stem.remove_prefix(kNarrowNoBreakSpace.size());
    // Leading U+202F characters are accepted, but one further inside rejects the line.
    if (stem.find(kNarrowNoBreakSpace) != std::string_view::npos) return;
    // Stores the untrimmed text, leading U+202F included; the trimmed stem serves only the check
    // above.
    merge_map.insert_or_assign(std::string(split->head), std::string(split->rest));
  });
}

Gb2010Table read_gb2010_rows(std::string_view text) {
  Gb2010Table table;
  for_each_line(text, [&](std::string_view line) {
    if (line.empty() || is_comment(line)) return;
    const auto split = split_first_tab(line);
    if (!split || split->head.size() != 1) return;
    // Flags and words need this second TAB, while the two keep lists require that it is absent:
    // "n", TAB, "x" keeps x, but a further TAB makes the line ignored.
    const auto columns = split_first_tab(split->rest);  // present when the line has a second TAB
    switch (split->head.front()) {
      case 'f':
        if (columns) table.flags.insert_or_assign(std::string(columns->head), up_to_tab(columns->rest) == "1");
        break;
      case 'w':
        if (columns) table.words.insert_or_assign(std::string(columns->head), std::string(up_to_tab(columns->rest)));
        break;
      case 'n':
        if (!columns) table.keep.emplace(split->rest);
        break;
      case 'p':
        // An empty pattern is found in every run and would switch the whole rewriting off.
        if (!columns && !split->rest.empty()) table.keep_patterns.emplace_back(split->rest);
        break;
      default:
        break;
    }
  });
  return table;
}

std::optional<S2tTables> read_s2t_tables(std::string_view text) {
  S2tTables tables;
  for_each_line(text, [&](std::string_view line) {
    const auto split = split_first_tab(line);
    if (!split) return;
    const std::string_view simplified = split->head;
    const std::string_view traditional = up_to_tab(split->rest);
    if (simplified.empty() || traditional.empty()) return;
    const std::size_t simplified_chars = count_char_starts(simplified);
    // Covers every usable line, so no key in the map is longer than this.
    tables.s2t_max_key_chars = std::max(tables.s2t_max_key_chars, simplified_chars);
    if (simplified_chars == 1 && count_char_starts(traditional) == 1) {
      // The first line wins in this direction and the last one in the forward map. Lines a to x
      // and then b to x turn x back into a; lines a to x and then a to y turn a into y.
      tables.t2s_chars.try_emplace(first_char(traditional), first_char(simplified));
    }
    tables.s2t_map.insert_or_assign(simplified, traditional);
  });
  // No usable pair gives no tables at all, which lets the caller keep its current ones.
  if (tables.s2t_map.empty()) return std::nullopt;
  return tables;
}

}  // namespace tavn
