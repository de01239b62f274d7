// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/typo_variants.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "harmony_letters.h"
#include "text_chars.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/scored_texts.h"

namespace tavn {
namespace {

namespace hl = harmony_letters;

// Proposes other spellings of a typed text, each with a cost that ranks the cheaper guess first.
// Confusion tables, keymap alternatives and Latin letter pairs replace single characters; later
// steps insert, double, drop or swap them. The guesses are gathered in three tiers, each freed of
// duplicates and sorted by cost, and then joined as primary, insertion and edit. Costs are
// therefore ordered within a tier but not across the whole result.
struct Substitution {
  char32_t from;
  char32_t to;
  double cost;
};

// Rows work in one direction, from the typed letter to its replacement, so a confusion that goes
// both ways needs two rows.
constexpr Substitution kMnCyrlConfusions[] = {
    {0x043E, 0x04E9, 0.3},  {0x04E9, 0x043E, 0.3},  {0x0443, 0x04AF, 0.3},  {0x04AF, 0x0443, 0.3},
    {0x0435, 0x044D, 0.35}, {0x044D, 0x0435, 0.35}, {0x0438, 0x0439, 0.35}, {0x0439, 0x0438, 0.35},
    {0x044C, 0x044A, 0.4},  {0x044A, 0x044C, 0.4},  {0x0445, 0x043A, 0.45}, {0x043A, 0x0445, 0.45},
};

// A letter may have several rows, and each makes its own variant: U+063A leads to both U+0639 and
// U+06AF.
constexpr Substitution kKkArabConfusions[] = {
    {0x062D, 0x06BE, 0.35}, {0x06BE, 0x062D, 0.35}, {0x0639, 0x063A, 0.35}, {0x063A, 0x0639, 0.35},
    {0x063A, 0x06AF, 0.4},  {0x0642, 0x0643, 0.4},  {0x0643, 0x0642, 0.4},  {0x06AF, 0x063A, 0.4},
    {0x0627, 0x06D5, 0.4},  {0x06D5, 0x0627, 0.4},  {0x06C7, 0x06C6, 0.4},  {0x06C6, 0x06C7, 0.4},
    {0x064A, 0x0649, 0.4},  {0x0649, 0x064A, 0.4},  {0x0628, 0x067E, 0.45}, {0x067E, 0x0628, 0.45},
    {0x062C, 0x0686, 0.45}, {0x0686, 0x062C, 0.45}, {0x0633, 0x0634, 0.45}, {0x0634, 0x0633, 0.45},
};

constexpr Substitution kMvfConfusions[] = {
    {0x1823, 0x1824, 0.3},  {0x1824, 0x1823, 0.3},  {0x1825, 0x1826, 0.3},  {0x1826, 0x1825, 0.3},
    {0x1832, 0x1833, 0.35}, {0x1833, 0x1832, 0.35}, {0x182C, 0x182D, 0.35}, {0x182D, 0x182C, 0.35},
    {0x1834, 0x1835, 0.4},  {0x1835, 0x1834, 0.4},  {0x1836, 0x1822, 0.4},  {0x1822, 0x1836, 0.4},
    {0x1820, 0x1821, 0.45}, {0x1821, 0x1820, 0.45},
};

constexpr Substitution kUgConfusions[] = {
    {0x06D5, 0x06D0, 0.35}, {0x06D5, 0x0627, 0.35}, {0x06D0, 0x06D5, 0.35}, {0x06D0, 0x0649, 0.35},
    {0x0627, 0x06D5, 0.35}, {0x0649, 0x06D0, 0.35}, {0x0649, 0x064A, 0.4},  {0x06C7, 0x06C8, 0.35},
    {0x06C8, 0x06C7, 0.35}, {0x06C8, 0x06C6, 0.35}, {0x0648, 0x06C6, 0.35}, {0x06C6, 0x0648, 0.35},
    {0x06C6, 0x06C8, 0.35}, {0x062D, 0x06BE, 0.35}, {0x064A, 0x0649, 0.4},  {0x0642, 0x0643, 0.4},
    {0x0643, 0x0642, 0.4},  {0x063A, 0x06AF, 0.4},  {0x06AF, 0x063A, 0.4},  {0x0628, 0x067E, 0.45},
    {0x067E, 0x0628, 0.45}, {0x062C, 0x0686, 0.45}, {0x062C, 0x0698, 0.45}, {0x0686, 0x062C, 0.45},
    {0x0698, 0x062C, 0.45}, {0x0633, 0x0634, 0.45}, {0x0634, 0x0633, 0.45},
};

// Aspirated and plain letters, the a-chung and the vowel carrier, two vowel signs, then every
// letter with its subjoined form. Built once; shared read-only by every thread afterwards.
const std::vector<Substitution>& tibetan_confusions() {
  static const std::vector<Substitution> table = [] {
    std::vector<Substitution> rows = {
        {0x0F40, 0x0F41, 0.35}, {0x0F41, 0x0F40, 0.35}, {0x0F45, 0x0F46, 0.35}, {0x0F46, 0x0F45, 0.35},
        {0x0F4F, 0x0F50, 0.35}, {0x0F50, 0x0F4F, 0.35}, {0x0F54, 0x0F55, 0.35}, {0x0F55, 0x0F54, 0.35},
        {0x0F59, 0x0F5A, 0.35}, {0x0F5A, 0x0F59, 0.35}, {0x0F60, 0x0F68, 0.4},  {0x0F68, 0x0F60, 0.4},
        {0x0F72, 0x0F74, 0.5},  {0x0F7C, 0x0F72, 0.5},
    };
    for (char32_t letter = 0x0F40; letter <= 0x0F69; ++letter) {
      // U+0F48 is unassigned in Unicode, so it gets no rows. Its neighbours pair up by the fixed
      // distance of 0x50, as U+0F40 with U+0F90.
      if (letter == 0x0F48) continue;
      rows.push_back({letter, letter + 0x50, 0.4});
      rows.push_back({letter + 0x50, letter, 0.4});
    }
    return rows;
  }();
  return table;
}

// The span points at static tables and stays valid after the call. A language without a table gets
// an empty span, which also lowers the primary limit in typo_variants.
std::span<const Substitution> confusions_of(std::string_view language) {
  if (language == "mn_cyrl") return kMnCyrlConfusions;
  if (language == "kk_arab") return kKkArabConfusions;
  if (language == "mvf") return kMvfConfusions;
  if (language == "ug") return kUgConfusions;
  if (language == "bo") return tibetan_confusions();
  return {};
}

constexpr std::pair<char, char> kLatinSubstitutions[] = {{'t', 'd'}, {'d', 't'}, {'h', 'g'}, {'g', 'h'},
                                                         {'o', 'u'}, {'u', 'o'}, {'q', 'v'}, {'v', 'q'},
                                                         {'q', 'c'}, {'c', 'q'}};
constexpr char kLatinInsertions[] = {'a', 'c', 'e', 'i', 'o', 'q', 'u', 'v'};
constexpr double kLatinCost = 0.4;

constexpr char32_t kUgInsertedVowels[] = {0x0627, 0x0626, 0x06D5, 0x06D0, 0x0649, 0x0648, 0x06C7, 0x06C6, 0x06C8};
constexpr char32_t kKkArabInsertedVowels[] = {0x0627, 0x06D5, 0x0649, 0x0648, 0x06C7, 0x06C6};
constexpr char32_t kUgVowels[] = {0x0627, 0x0648, 0x0649, 0x06C6, 0x06C7, 0x06C8, 0x06D0, 0x06D5};

constexpr char32_t kHamza = 0x0626;          // Uyghur hamza carrier
constexpr char32_t kKazakhHamza = 0x0674;    // high hamza
constexpr char32_t kTsheg = 0x0F0B;
constexpr char32_t kTibetanSa = 0x0F66;
constexpr char32_t kVowelSeparator = 0x180E;

// A stored cost never exceeds this, so no listed cost (not even a NaN) can make a tier unordered.
constexpr double kCostCeiling = 9.0;

// An empty back set means that the language has no harmony check; is_disharmonic then answers
// false.
hl::HarmonySets disharmony_sets(std::string_view language) {
  if (language == "kk_arab") return {hl::kKkArabBack, hl::kKkArabFront};
  return hl::vowel_sets(language);
}

// The typed text cut into characters, with the edits that make a variant from it.
class TypedChars {
 public:
  // Keeps a view of the text, which must outlive this object. The extra last offset is the end of
  // the text, so the edits below need no special case for the final character.
  explicit TypedChars(std::string_view text) : text_(text) {
    starts_.reserve(text.size() + 1);
    codes_.reserve(text.size());
    std::string_view rest = text;
    while (!rest.empty()) {
      starts_.push_back(text.size() - rest.size());
      codes_.push_back(take_code_point(rest));
    }
    starts_.push_back(text.size());
  }

  std::size_t size() const { return codes_.size(); }
  char32_t code(std::size_t i) const { return codes_[i]; }
  std::string_view bytes(std::size_t i) const { return text_.substr(starts_[i], starts_[i + 1] - starts_[i]); }
  bool same(std::size_t i, std::size_t j) const { return bytes(i) == bytes(j); }

  std::string replaced(std::size_t i, char32_t c) const {
    std::string out = head(i);
    append_utf8(out, c);
    out.append(text_.substr(starts_[i + 1]));
    return out;
  }
  // Inserted before character pos (pos == size() appends).
  std::string inserted(std::size_t pos, char32_t c) const {
    std::string out = head(pos);
    append_utf8(out, c);
    out.append(text_.substr(starts_[pos]));
    return out;
  }
  std::string inserted_bytes(std::size_t pos, std::string_view piece) const {
    std::string out = head(pos);
    out.append(piece);
    out.append(text_.substr(starts_[pos]));
    return out;
  }
  std::string removed(std::size_t i) const {
    std::string out = head(i);
    out.append(text_.substr(starts_[i + 1]));
    return out;
  }
  // Needs j + 1 to be a valid index, as it reads the offset after the second character. For
  // "abcd", j = 1 gives "acbd".
  std::string swapped(std::size_t j) const {
    std::string out = head(j);
    out.append(bytes(j + 1));
    out.append(bytes(j));
    out.append(text_.substr(starts_[j + 2]));
    return out;
  }

 private:
  std::string head(std::size_t i) const {
    std::string out;
    // Four more bytes hold any one UTF-8 character, so an edit that adds a single character does
    // not allocate again.
    out.reserve(text_.size() + 4);
    out.append(text_.substr(0, starts_[i]));
    return out;
  }

  std::string_view text_;
  std::vector<std::size_t> starts_;
  std::vector<char32_t> codes_;
};

// Cost of a letter inserted after the first p of n characters: cheapest at the end.
double insertion_cost(std::size_t n, std::size_t p) {
  // For n = 5 an insertion at the end costs 0.45 and one after the first character 0.49. The cap
  // of 0.59 is reached 14 characters from the end.
  return std::min(0.45 + 0.01 * static_cast<double>(n - p), 0.59);
}

// Guesses of one tier as they come; a text may come several times.
using Tier = std::vector<ScoredText>;

class Tiers {
 public:
  Tiers(std::string_view language, bool harmony_filter) : language_(language), harmony_filter_(harmony_filter) {
    primary.reserve(256);
  }

  Tier primary, insertion, edit;

  // A stored cost starts at the ceiling and only goes down.
  void add(Tier& tier, std::string text, double cost) {
    // The comparison is false for a NaN, which therefore takes the ceiling and cannot upset the
    // sorting.
    tier.push_back({std::move(text), cost < kCostCeiling ? cost : kCostCeiling});
  }
  // The same, unless the variant breaks the vowel harmony that the typed text keeps.
  void add_harmonic(Tier& tier, std::string text, double cost) {
    if (harmony_filter_ && is_disharmonic(language_, text)) return;
    add(tier, std::move(text), cost);
  }

 private:
  std::string_view language_;
  bool harmony_filter_;
};

// Each text once at its lowest cost, without the typed text, by cost and then text.
Tier sorted_tier(Tier&& tier, std::string_view typed) {
  // Puts equal texts together with the cheapest first, because unique keeps the first of each run:
  // "ab" at 0.3 and 0.4 stays at 0.3.
  std::sort(tier.begin(), tier.end(), [](const ScoredText& a, const ScoredText& b) {
    return a.text != b.text ? bytewise_less(a.text, b.text) : a.score < b.score;
  });
  tier.erase(std::unique(tier.begin(), tier.end(), [](const ScoredText& a, const ScoredText& b) { return a.text == b.text; }),
             tier.end());
  std::erase_if(tier, [&](const ScoredText& entry) { return entry.text == typed; });
  // The second sort sets the final order; ties in cost are settled by the text, so the outcome
  // does not depend on the order of the guesses.
  std::sort(tier.begin(), tier.end(), [](const ScoredText& a, const ScoredText& b) {
    return value_ascending(a.score, a.text, b.score, b.text);
  });
  return std::move(tier);
}

}  // namespace

// True when the text has at least one letter from each set. Letters in neither set do not count.
bool is_disharmonic(std::string_view language, std::string_view text) {
  const hl::HarmonySets sets = disharmony_sets(language);
  if (sets.back.empty()) return false;
  return hl::holds_any(text, sets.back) && hl::holds_any(text, sets.front);
}

std::vector<TypoVariant> typo_variants(const EngineHandle& view, std::string_view typed, bool wide) {
  const Engine& engine = *view.engine;
  const std::string_view language = engine.lexicon.language;
  const bool edits_on = view.options[kOptionTypoEdits];
  if (!view.options[kOptionTypoCorrection]) return {};
  const TypedChars u(typed);
  const std::size_t n = u.size();
  if (n < 2) return {};

  // The filter is off when the typed text already mixes both vowel classes; otherwise nearly every
  // variant would be refused for a mixture it merely inherits.
  Tiers tiers(language, edits_on && !is_disharmonic(language, typed));
  const std::span<const Substitution> confusions = confusions_of(language);
  const KeymapAlternatives& keymap = engine.assets.keymap_alternatives;
  const bool latin_keys = language == "mvf" && !engine.translit_keys.keys().empty() && n >= 3 && text_chars::is_ascii_letters(typed);

  for (std::size_t i = 0; i < n; ++i) {
    for (const Substitution& row : confusions) {
      // Listed confusions bypass the harmony filter, so such a variant is kept even if it mixes
      // vowel classes. Keymap replacements below have to pass it.
      if (row.from == u.code(i)) tiers.add(tiers.primary, u.replaced(i, row.to), row.cost);
    }
    if (edits_on && !keymap.empty()) {
      if (auto found = keymap.find(u.code(i)); found != keymap.end()) {
        for (const auto& [replacement, cost] : found->second) {
          tiers.add_harmonic(tiers.primary, u.replaced(i, replacement), cost);
        }
      }
    }
    if (latin_keys && view.options[kOptionLatinSubstitutions]) {
      for (const auto& [from, to] : kLatinSubstitutions) {
        if (u.code(i) == static_cast<char32_t>(from)) tiers.add(tiers.primary, u.replaced(i, to), kLatinCost);
      }
    }
  }

  // Letters that writers of a language tend to leave out.
  if (language == "kk_arab" && u.code(0) != kKazakhHamza) tiers.add(tiers.primary, u.inserted(0, kKazakhHamza), 0.3);
  if (language == "ug") {
    if (hl::holds(kUgVowels, u.code(0))) tiers.add(tiers.primary, u.inserted(0, kHamza), 0.3);
    // Stops at 1 because the test looks at the character before; the first character was handled
    // above. A vowel that already follows a hamza is left alone.
    for (std::size_t i = n - 1; i >= 1; --i) {
      if (hl::holds(kUgVowels, u.code(i)) && u.code(i - 1) != kHamza) {
        tiers.add(tiers.primary, u.inserted(i, kHamza), 0.3);
      }
    }
  }
  if (language == "bo") {
    for (std::size_t j = n; j >= 1; --j) {
      // A syllable ends before a tsheg or at the end of the text. For one letter, a tsheg and one
      // letter, the sa goes after the last letter and, in another variant, after the first. Empty
      // syllables and those already ending in sa are skipped.
      if ((j == n || u.code(j) == kTsheg) && u.code(j - 1) != kTsheg && u.code(j - 1) != kTibetanSa) {
        tiers.add(tiers.primary, u.inserted(j, kTibetanSa), 0.4);
      }
    }
  }
  // The separator goes between the last two characters. The earlier n < 2 return makes the read at
  // n - 2 valid.
  if (language == "mvf" && (u.code(n - 1) == 0x1820 || u.code(n - 1) == 0x1821) && u.code(n - 2) != kVowelSeparator) {
    tiers.add(tiers.primary, u.inserted(n - 1, kVowelSeparator), 0.3);
  }
  if (language == "ug" || language == "kk_arab") {
    const std::span<const char32_t> vowels =
        language == "ug" ? std::span<const char32_t>(kUgInsertedVowels) : std::span<const char32_t>(kKkArabInsertedVowels);
    // Positions run from the end down to just after the first character, so no vowel is put in
    // front of the text.
    for (std::size_t p = n; p >= 1; --p) {
      for (char32_t vowel : vowels) tiers.add_harmonic(tiers.primary, u.inserted(p, vowel), insertion_cost(n, p));
    }
  }
  if (latin_keys && view.options[kOptionLatinInsertions]) {
    for (std::size_t p = n; p >= 1; --p) {
      for (char letter : kLatinInsertions) {
        // These go to a tier of their own, where they cannot use up the places of the primary
        // guesses.
        tiers.add_harmonic(tiers.insertion, u.inserted_bytes(p, std::string_view(&letter, 1)), insertion_cost(n, p));
      }
    }
  }

  // Doubled, dropped and swapped letters.
  if (edits_on) {
    for (std::size_t p = n; p >= 1; --p) tiers.add_harmonic(tiers.primary, u.inserted_bytes(p, u.bytes(p - 1)), 0.35);
    if (n >= 3) {
      for (std::size_t p = n; p >= 1; --p) {
        // Dropping one of two equal neighbours is a cheap guess; dropping a letter that stands
        // alone costs 0.85. Both sides are compared, so either half of the pair counts as doubled.
        const bool doubled = (p > 1 && u.same(p - 1, p - 2)) || (p < n && u.same(p - 1, p));
        tiers.add_harmonic(tiers.edit, u.removed(p - 1), doubled ? 0.35 : 0.85);
      }
      for (std::size_t j = n - 1; j-- > 0;) {
        // Swapping equal characters would only give the typed text back. The last pair is cheaper
        // than the pairs before it.
        if (!u.same(j, j + 1)) tiers.add_harmonic(tiers.edit, u.swapped(j), j == n - 2 ? 0.6 : 0.9);
      }
    }
  } else if (n >= 3 && !u.same(n - 2, n - 1)) {
    // With typo edits off, only the last two characters are swapped. The harmony filter is off as
    // well in this case, so the variant is always added.
    tiers.add_harmonic(tiers.edit, u.swapped(n - 2), 0.6);
  }

  // Narrow searches keep 32 primary guesses when the language has a confusion table and 8 when it
  // has none.
  const std::size_t primary_limit = wide ? 64 : (confusions.empty() ? 8 : 32);
  Tier primary = sorted_tier(std::move(tiers.primary), typed);
  Tier insertion = sorted_tier(std::move(tiers.insertion), typed);
  Tier edit = sorted_tier(std::move(tiers.edit), typed);

  std::vector<TypoVariant> result;
  // The reserve covers the largest possible result and must keep doing so: taken holds views into
  // strings inside result, and a reallocation would move short strings and leave those views
  // dangling.
  result.reserve(std::min(primary.size(), primary_limit) + std::min<std::size_t>(insertion.size(), 64) + edit.size());
  std::unordered_set<std::string_view> taken;
  for (std::size_t i = 0; i < primary.size() && i < primary_limit; ++i) {
    result.push_back({std::move(primary[i].text), primary[i].score});
    taken.insert(result.back().text);
  }
  std::size_t inserted = 0;
  for (ScoredText& entry : insertion) {
    if (inserted == 64) break;
    // A text already taken does not count towards the 64 insertions; the next one in cost order
    // fills the place.
    if (taken.contains(entry.text)) continue;
    result.push_back({std::move(entry.text), entry.score});
    taken.insert(result.back().text);
    ++inserted;
  }
  for (ScoredText& entry : edit) {
    // The edit tier has no limit of its own. Its texts are already unique, so they need not be
    // recorded in taken.
    if (taken.contains(entry.text)) continue;
    result.push_back({std::move(entry.text), entry.score});
  }
  return result;
}

}  // namespace tavn
