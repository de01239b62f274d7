// SPDX-License-Identifier: Apache-2.0
#pragma once
// The user's phrases: short texts kept for quick insertion, each under an identifier, with an
// optional typing abbreviation, a place in the user's order, a pinned flag and its last use.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct PhraseEntry {
  std::string id;        // 1 to 40 of U+0021..U+007E, not beginning with "#"
  std::string text;      // 1 to 500 characters, no white space at either end
  std::string shortcut{};  // 0 to 16 of a-z and 0-9; empty: none
  std::int64_t sort_order = 0;
  bool pinned = false;
  std::int64_t last_used = 0;  // ms since 1970 UTC; 0: never used

  friend bool operator==(const PhraseEntry&, const PhraseEntry&) = default;
};

// Keyed and ordered by id (byte order), one entry per id.
using PhraseTable = std::map<std::string, PhraseEntry>;

inline constexpr std::size_t kPhraseIdMaxChars = 40;
inline constexpr std::size_t kPhraseTextMaxChars = 500;
inline constexpr std::size_t kPhraseShortcutMaxChars = 16;

// The shortcut with white space trimmed and A-Z lower-cased; empty stays empty (no shortcut);
// nothing when it is longer than 16 or holds anything but a-z and 0-9.
std::optional<std::string> normalize_phrase_shortcut(std::string_view text);

// An entry (not pinned, never used) from trimmed id and text and the normalised shortcut, or
// nothing when one breaks its rule. An id beginning with "#" is refused: its row would read back as
// a comment. A text that is not UTF-8 is refused: it would make the whole file unreadable.
std::optional<PhraseEntry> make_phrase_entry(std::string_view id, std::string_view text, std::string_view shortcut,
                                             std::int64_t sort_order);

// The store's upsert: the phrase made by make_phrase_entry and put under its trimmed id, new with
// no last use or replacing a different phrase whose last use it keeps. True when the table
// changed; a refused phrase, or one equal to the phrase held, leaves it as it was.
bool upsert_phrase_entry(PhraseTable& table, std::string_view id, std::string_view text, std::string_view shortcut,
                         std::int64_t sort_order, bool pinned);

// Removes the phrase whose id equals id trimmed of white space; true when one was removed.
bool remove_phrase_entry(PhraseTable& table, std::string_view id);

// The user's order: ascending sort_order, ties by id (byte order).
std::vector<const PhraseEntry*> phrases_in_list_order(const PhraseTable& table);
std::vector<PhraseEntry*> phrases_in_list_order(PhraseTable& table);

// The text as a field of phrases.tsv: "\" doubled, TAB as "\t", line feed as "\n", carriage
// returns left out.
std::string escape_phrase_text(std::string_view text);

// The text of a field: "\\", "\n" and "\t" read as their characters; a backslash before anything
// else, or at the very end, stays with what follows it.
std::string unescape_phrase_field(std::string_view field);

}  // namespace tavn
