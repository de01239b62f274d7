// SPDX-License-Identifier: Apache-2.0
#include "ime_core/pinyin/syllable_inventory.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "typo_tables.h"

namespace tavn {
namespace {

// Each letter a-z through the paired keyboard: the first letter of the letter's key.
constexpr std::string_view kPairedLetters = "abcdedggujjlmbooqeatucqztz";
// Indexed by letter - 'a', like the table above: 'a' to 'c' give '2', and 'z' at index 25 gives
// '9'.
constexpr std::string_view kDigitLetters = "22233344455566677778889999";

// A second full spelling of a syllable that is already in the list; target is the id of that
// syllable, so an alias never gets an id of its own.
struct Alias {
  std::string text;
  SyllableId target;
  SpellingKind kind;
};

bool starts_with_retroflex(std::string_view text) {
  return text.starts_with("zh") || text.starts_with("ch") || text.starts_with("sh");
}

// The fixed aliases, then the v-aliases of the j, q, x, y + u syllables in id order.
std::vector<Alias> build_aliases(const ShortTextMap<SyllableId>& ids, std::span<const std::string_view> syllables) {
  std::vector<Alias> aliases;
  // The lookups are dereferenced directly, so the syllable list has to contain "lve" and "nve".
  aliases.push_back({"lue", ids.find(std::string_view("lve"))->second, SpellingKind::alias});
  aliases.push_back({"nue", ids.find(std::string_view("nve"))->second, SpellingKind::alias});
  for (std::size_t id = 0; id < syllables.size(); ++id) {
    const std::string_view s = syllables[id];
    // Only a u in second place counts: "juan" yields "jvan" and "yue" yields "yve", while "you"
    // yields nothing. The alias keeps the length of its target, which build_open_prefixes relies
    // on when it cuts both at the same position.
    if (s.size() >= 2 && s[1] == 'u' && std::string_view("jqxy").find(s[0]) != std::string_view::npos) {
      std::string text{s[0]};
      text += 'v';
      text += s.substr(2);
      aliases.push_back({std::move(text), static_cast<SyllableId>(id), SpellingKind::v_alias});
    }
  }
  return aliases;
}

// Appends the spellings of one syllable after another, so each syllable owns one unbroken run in
// inv.spellings. Within a run the order is full text, aliases, first letter, two-letter initial.
// For "zhang" that is "zhang", "z", "zh"; for "lve" it is "lve", "lue", "l".
void build_spellings(SyllableInventory& inv, const std::vector<Alias>& aliases) {
  for (std::size_t id = 0; id < inv.syllables.size(); ++id) {
    const std::string& s = inv.syllables[id];
    const auto sid = static_cast<SyllableId>(id);
    inv.spelling_start.push_back(static_cast<std::uint32_t>(inv.spellings.size()));
    const auto alias_count = static_cast<std::uint32_t>(
        std::count_if(aliases.begin(), aliases.end(), [&](const Alias& a) { return a.target == sid; }));
    // The full text is variant 0 and the aliases count up from 1, out of 1 + alias_count. The
    // abbreviations below are numbered separately, again from 0.
    inv.spellings.push_back({s, 1, 1 + alias_count, 0, sid, false, SpellingKind::full});
    std::uint32_t index = 0;
    for (const Alias& alias : aliases) {
      if (alias.target == sid) inv.spellings.push_back({alias.text, 1, 1 + alias_count, ++index, sid, false, alias.kind});
    }
    const bool retroflex = s.size() >= 3 && starts_with_retroflex(s);
    // A one-letter syllable such as "a" gets no abbreviation, because its first letter is already
    // the full spelling.
    if (s.size() >= 2) {
      inv.spellings.push_back({s.substr(0, 1), 1, retroflex ? 2u : 1u, 0, sid, true, SpellingKind::initial});
    }
    if (retroflex) inv.spellings.push_back({s.substr(0, 2), 1, 2, 1, sid, true, SpellingKind::retroflex_initial});
  }
  // The closing offset lets spellings_of subtract neighbouring entries for the last syllable as
  // well.
  inv.spelling_start.push_back(static_cast<std::uint32_t>(inv.spellings.size()));
}

// Files each syllable id under its typed keys, once per layout. Slot 0 keeps the letters as they
// are; on digits several syllables share a key, so "ba" and "ca" both land under "22". Syllables
// come first in id order and aliases are appended, so a list need not be sorted as a whole.
void build_key_maps(SyllableInventory& inv, const std::vector<Alias>& aliases) {
  for (std::size_t slot = 0; slot < kChineseInputLayoutCount; ++slot) {
    const auto layout = static_cast<ChineseInputLayout>(slot);
    auto& keys = inv.key_syllables[slot];
    for (std::size_t id = 0; id < inv.syllables.size(); ++id) {
      keys[map_layout_letters(inv.syllables[id], layout)].push_back(static_cast<SyllableId>(id));
    }
    for (const Alias& alias : aliases) {
      auto& list = keys[map_layout_letters(alias.text, layout)];
      // An alias can map to the same keys as its target: on digits "lue" and "lve" are both "583",
      // and without this check the id would be listed twice.
      if (std::find(list.begin(), list.end(), alias.target) == list.end()) list.push_back(alias.target);
    }
  }
}

void build_open_prefixes(SyllableInventory& inv, const std::vector<Alias>& aliases) {
  // (typed spelling, canonical text): the full spellings, then the aliases; a v-alias grows into
  // its target, the fixed aliases into themselves.
  std::vector<std::pair<std::string_view, std::string_view>> sources;
  // The pairs are views into inv.syllables and aliases, so neither may change while sources is in
  // use.
  for (const std::string& s : inv.syllables) sources.emplace_back(s, s);
  for (const Alias& alias : aliases) {
    sources.emplace_back(alias.text,
                         alias.kind == SpellingKind::v_alias ? std::string_view(inv.syllables[alias.target])
                                                             : std::string_view(alias.text));
  }
  for (std::size_t slot = 0; slot < kChineseInputLayoutCount; ++slot) {
    const auto layout = static_cast<ChineseInputLayout>(slot);
    std::map<std::string, std::set<std::string>> gathered;
    auto& typed_sources = inv.open_prefix_sources[slot];
    for (const auto& [typed, canonical] : sources) {
      // Stops before the full length, so only unfinished spellings are recorded here; a one-letter
      // syllable adds none.
      for (std::size_t n = 1; n < typed.size(); ++n) {
        std::string key = map_layout_letters(typed.substr(0, n), layout);
        const std::string_view prefix = canonical.substr(0, n);
        const std::string_view typed_prefix = typed.substr(0, n);
        auto found = typed_sources.find(TextPairView{key, prefix});
        // Several typed prefixes can meet at one pair of keys and canonical prefix, and the
        // smallest is kept. On digits "ju" and "jv" are both "58" with canonical "ju", so "ju"
        // stays as the source.
        if (found == typed_sources.end()) {
          typed_sources.emplace(TextPairKey{key, std::string(prefix)}, std::string(typed_prefix));
        } else if (typed_prefix < std::string_view(found->second)) {
          found->second = std::string(typed_prefix);
        }
        // The key is moved away here, so this has to come after the lookups above. The set drops
        // repeats: "ban" and "bang" both supply "ba".
        gathered[std::move(key)].emplace(prefix);
      }
    }
    // The set hands its texts over sorted, so each prefix list is in letter order.
    for (auto& [key, set] : gathered) inv.open_prefixes[slot].emplace(key, std::vector<std::string>(set.begin(), set.end()));
  }
}

// Swaps one piece of a syllable for another; bit names the fuzzy rule that permits the swap. Both
// directions of a pair carry the same bit.
struct Replacement {
  std::string_view from;
  std::string_view to;
  FuzzyMask bit;
};

// Returns the swaps for the start of a syllable. The two-letter initials are tested first: "zhang"
// would otherwise match 'z' and turn into "zhhang". Only 'l' has two partners, and an empty text
// falls through to the empty default.
std::vector<Replacement> initial_alternatives(std::string_view s) {
  using namespace fuzzy_bits;
  if (s.starts_with("zh")) return {{"zh", "z", z_zh}};
  if (s.starts_with("ch")) return {{"ch", "c", c_ch}};
  if (s.starts_with("sh")) return {{"sh", "s", s_sh}};
  switch (s.empty() ? '\0' : s[0]) {
    case 'z': return {{"z", "zh", z_zh}};
    case 'c': return {{"c", "ch", c_ch}};
    case 's': return {{"s", "sh", s_sh}};
    case 'n': return {{"n", "l", n_l}};
    case 'f': return {{"f", "h", f_h}};
    case 'h': return {{"h", "f", f_h}};
    case 'r': return {{"r", "l", l_r}};
    case 'l': return {{"l", "n", n_l}, {"l", "r", l_r}};
    default: return {};
  }
}

std::optional<Replacement> final_alternative(std::string_view s) {
  using namespace fuzzy_bits;
  // Order matters because the first match wins. "liang" ends in both "iang" and "ang", and has to
  // be found under "iang" to carry ian_iang rather than an_ang; "ian" and "uan" stand before "an"
  // for the same reason.
  static constexpr Replacement kFinals[] = {
      {"iang", "ian", ian_iang}, {"uang", "uan", uan_uang}, {"ian", "iang", ian_iang}, {"uan", "uang", uan_uang},
      {"ang", "an", an_ang},     {"eng", "en", en_eng},     {"ing", "in", in_ing},     {"an", "ang", an_ang},
      {"en", "eng", en_eng},     {"in", "ing", in_ing},
  };
  for (const Replacement& r : kFinals) {
    if (s.ends_with(r.from)) return r;
  }
  return std::nullopt;
}

// Tries the swapped initial, the swapped ending and both together, then keeps the results that are
// real syllables. "zhang" gives "zang" with z_zh, "zhan" with an_ang, and "zan" with both bits
// set.
void build_fuzzy_alternatives(SyllableInventory& inv, const ShortTextMap<SyllableId>& ids) {
  for (std::size_t id = 0; id < inv.syllables.size(); ++id) {
    const std::string_view s = inv.syllables[id];
    const auto initials = initial_alternatives(s);
    const auto final_alt = final_alternative(s);
    std::vector<std::pair<std::string, FuzzyMask>> candidates;
    for (const Replacement& i : initials) candidates.emplace_back(std::string(i.to) += s.substr(i.from.size()), i.bit);
    if (final_alt) {
      candidates.emplace_back(std::string(s.substr(0, s.size() - final_alt->from.size())) += final_alt->to, final_alt->bit);
      for (const Replacement& i : initials) {
        // When the initial and the ending overlap nothing is left between them.
        const std::size_t middle_end = s.size() - final_alt->from.size();
        if (middle_end < i.from.size()) continue;
        std::string text(i.to);
        text += s.substr(i.from.size(), middle_end - i.from.size());
        text += final_alt->to;
        candidates.emplace_back(std::move(text), i.bit | final_alt->bit);
      }
    }
    std::vector<FuzzyAlternative> kept;
    for (const auto& [text, bits] : candidates) {
      const auto found = ids.find(text);
      // Swapping can produce a text that is no syllable, such as "hiao" from "fiao"; the id lookup
      // drops it.
      if (found != ids.end() && found->second != id) kept.push_back({found->second, bits});
    }
    // Syllables without alternatives get no entry; fuzzy_alternatives_of answers those with an
    // empty span.
    if (!kept.empty()) inv.fuzzy_alternatives.emplace(static_cast<SyllableId>(id), std::move(kept));
  }
}

void build_abbreviations(SyllableInventory& inv) {
  for (std::size_t id = 0; id < inv.syllables.size(); ++id) {
    const std::string& s = inv.syllables[id];
    if (s.size() < 2) continue;
    inv.abbreviations[s.substr(0, 1)].push_back(static_cast<SyllableId>(id));
    // A retroflex syllable is listed twice, so "zhang" is reached from "z" as well as from "zh".
    if (s.size() >= 3 && starts_with_retroflex(s)) inv.abbreviations[s.substr(0, 2)].push_back(static_cast<SyllableId>(id));
  }
  for (std::size_t slot = 0; slot < kChineseInputLayoutCount; ++slot) {
    auto& keys = inv.abbreviation_keys[slot];
    for (const auto& [letters, list] : inv.abbreviations) {
      // Letters that share a key pool their syllables: on digits the lists of "j", "k" and "l" all
      // go under "5". The letter lists have to be complete before this loop starts.
      auto& target = keys[map_layout_letters(letters, static_cast<ChineseInputLayout>(slot))];
      target.insert(target.end(), list.begin(), list.end());
    }
    for (auto& [key, list] : keys) {
      // The pooled lists arrive one letter group after another, so they are put back into id
      // order; unique relies on that sorting.
      std::sort(list.begin(), list.end());
      list.erase(std::unique(list.begin(), list.end()), list.end());
    }
  }
}

// Returns a view of the stored list without copying it, or an empty span when the key is absent.
// The view lasts only as long as the map entry and its vector stay unchanged.
template <class Map, class Key>
auto list_at(const Map& map, const Key& key) -> std::span<const typename Map::mapped_type::value_type> {
  const auto found = map.find(key);
  if (found == map.end()) return {};
  return found->second;
}

// Returns a pointer into the map, so null means there is no entry; the map keeps ownership of the
// text.
template <class Map, class Key>
const std::string* text_at(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

char map_layout_letter(char letter, ChineseInputLayout layout) {
  const std::size_t slot = layout_slot(layout);
  if (slot == 0) return letter;
  // Outside slot 0, characters other than a to z become '\0'. The test also keeps the table index
  // within 0 to 25.
  if (letter < 'a' || letter > 'z') return '\0';
  return (slot == 1 ? kDigitLetters : kPairedLetters)[static_cast<std::size_t>(letter - 'a')];
}

bool is_layout_key(char c, ChineseInputLayout layout) {
  switch (layout) {
    case ChineseInputLayout::letters:
      return c >= 'a' && c <= 'z';
    case ChineseInputLayout::digits:
      return c >= '2' && c <= '9';
    case ChineseInputLayout::paired_letters:
      // Only the letter that names a key counts as that key. In the paired layout 's' maps to 'a',
      // so 'a' is a key and 's' is not.
      return c >= 'a' && c <= 'z' && map_layout_letter(c, layout) == c;
  }
  return false;
}

// Maps one character to one character, so the length is kept and a prefix of the text maps to a
// prefix of the keys.
std::string map_layout_letters(std::string_view text, ChineseInputLayout layout) {
  std::string mapped(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) mapped[i] = map_layout_letter(text[i], layout);
  return mapped;
}

// Gives the same answer as comparing map_layout_letters(text, layout) with keys, but builds no
// string and stops at the first mismatch.
bool maps_to_keys(std::string_view text, ChineseInputLayout layout, std::string_view keys) {
  if (text.size() != keys.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (map_layout_letter(text[i], layout) != keys[i]) return false;
  }
  return true;
}

// The order of the steps is fixed by what they read: aliases need the id map, the next three
// builders need the aliases, and the typo tables need the key maps. The syllables are complete
// before any builder takes views of them.
SyllableInventory build_syllable_inventory() {
  SyllableInventory inv;
  const auto texts = pinyin_syllable_texts();
  ShortTextMap<SyllableId> ids;
  for (std::size_t id = 0; id < texts.size(); ++id) {
    inv.syllables.emplace_back(texts[id]);
    // The position in the text list becomes the id, here and in every table built afterwards.
    ids.emplace(texts[id], static_cast<SyllableId>(id));
    inv.max_syllable_len = std::max(inv.max_syllable_len, texts[id].size());
  }
  const std::vector<Alias> aliases = build_aliases(ids, texts);
  build_spellings(inv, aliases);
  build_key_maps(inv, aliases);
  build_open_prefixes(inv, aliases);
  build_fuzzy_alternatives(inv, ids);
  build_abbreviations(inv);
  build_typo_tables(inv);
  return inv;
}

std::span<const SyllableSpelling> SyllableInventory::spellings_of(SyllableId id) const {
  // Covers an unknown id and an inventory that was never filled. With 414 syllables there are 415
  // offsets, so id 413 is the last to pass and 414 gives an empty span.
  if (std::size_t{id} + 1 >= spelling_start.size()) return {};
  return std::span(spellings).subspan(spelling_start[id], spelling_start[id + 1] - spelling_start[id]);
}

std::span<const SyllableId> SyllableInventory::syllables_for_key(ChineseInputLayout layout, std::string_view keys) const {
  return list_at(key_syllables[layout_slot(layout)], keys);
}

std::span<const std::string> SyllableInventory::open_prefixes_for(ChineseInputLayout layout, std::string_view keys) const {
  return list_at(open_prefixes[layout_slot(layout)], keys);
}

// Gives the smallest typed text behind a prefix returned by open_prefixes_for: in the letters
// layout keys "jv" with canonical "ju" give "jv". Null when the keys do not lead to that prefix.
const std::string* SyllableInventory::open_prefix_source(ChineseInputLayout layout, std::string_view keys,
                                                         std::string_view canonical) const {
  return text_at(open_prefix_sources[layout_slot(layout)], TextPairView{keys, canonical});
}

std::span<const FuzzyAlternative> SyllableInventory::fuzzy_alternatives_of(SyllableId id) const {
  return list_at(fuzzy_alternatives, id);
}

std::span<const SyllableId> SyllableInventory::abbreviation_syllables(ChineseInputLayout layout,
                                                                      std::string_view keys) const {
  return list_at(abbreviation_keys[layout_slot(layout)], keys);
}

std::span<const TypoReading> SyllableInventory::typo_readings(ChineseInputLayout layout, std::string_view keys) const {
  return list_at(typo_syllables[layout_slot(layout)], keys);
}

// The tag is made from the reading by the same function that build_typo_tables uses, so the
// syllable and the kind both have to match the stored entry.
const std::string* SyllableInventory::typo_source(ChineseInputLayout layout, std::string_view keys,
                                                  TypoReading reading) const {
  return text_at(typo_sources[layout_slot(layout)], TextTagView{keys, typo_source_tag(reading)});
}

std::span<const SyllableId> SyllableInventory::transposition_readings(ChineseInputLayout layout,
                                                                      std::string_view keys) const {
  return list_at(transposition_syllables[layout_slot(layout)], keys);
}

// Here the tag is the bare syllable id, since swaps are stored without a kind.
const std::string* SyllableInventory::transposition_source(ChineseInputLayout layout, std::string_view keys,
                                                           SyllableId id) const {
  return text_at(transposition_sources[layout_slot(layout)], TextTagView{keys, id});
}

}  // namespace tavn
