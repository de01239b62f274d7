// SPDX-License-Identifier: Apache-2.0
// Unicode Mongolian to Menksoft glyph codes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "menksoft_tables.h"
#include "whole_run_maps.h"

namespace tavn {

namespace {

namespace tables = menksoft_tables;

// Turns Unicode Mongolian text into glyph codes by working out the shape each letter takes from
// its neighbours. unicode_to_menksoft_text gathers runs of word characters into segments and
// passes them to SegmentConverter, while other characters go through the sign table or are copied
// as they are. The converter splits a segment at its separators and looks each sub-word up in the
// whole-word maps. Only when no map holds it does GlyphChooser pick glyphs letter by letter, from
// position, selector and adjoining letters. Output is appended to one shared string, so pieces
// must be emitted in text order.
constexpr char32_t kSeparatorGlyph = 0xE263;
enum Position : std::uint8_t { kIsolated = 0, kInitial = 1, kMedial = 2, kFinal = 3 };

// The range runs on to U+18AA, past the letters converted here, so that a word with such letters
// stays in one segment and can be left as Unicode whole.
constexpr bool is_word_char(char32_t c) {
  return c == 0x1800 || (c >= 0x180A && c <= 0x180F) || (c >= 0x1820 && c <= 0x18AA) || c == 0x202F;
}
constexpr bool is_fvs(char32_t c) { return c == 0x180B || c == 0x180C || c == 0x180D || c == 0x180F; }
constexpr bool is_selector_or_separator(char32_t c) { return c >= 0x180B && c <= 0x180F; }
constexpr bool is_vowel(char32_t c) { return c >= 0x1820 && c <= 0x1827; }
// Spans both masculine U+1823 and U+1824 and feminine U+1825 and U+1826, so it is no test of
// gender.
constexpr bool is_back_vowel(char32_t c) { return c >= 0x1823 && c <= 0x1826; }
// U+1822 is in neither the masculine nor the feminine set; the searches for a deciding vowel pass
// over it.
constexpr bool is_masculine_vowel(char32_t c) { return c == 0x1820 || c == 0x1823 || c == 0x1824; }
constexpr bool is_feminine_vowel(char32_t c) { return c == 0x1821 || c == 0x1825 || c == 0x1826 || c == 0x1827; }
constexpr bool is_consonant(char32_t c) { return c >= 0x1828 && c <= 0x1842; }
constexpr bool is_bow(char32_t c) { return c == 0x182A || c == 0x182B || (c >= 0x1839 && c <= 0x183B); }
constexpr bool is_bow_q_or_g(char32_t c) { return is_bow(c) || c == 0x182C || c == 0x182D; }
// Classes A, B and C are disjoint and together cover U+1828 to U+1842, so every consonant falls in
// exactly one of them.
constexpr bool is_class_a(char32_t c) {
  return c == 0x1829 || c == 0x182C || c == 0x182D || c == 0x1830 || c == 0x1831 || c == 0x1836 ||
         c == 0x1838 || c == 0x183E || c == 0x1840 || c == 0x1841;
}
constexpr bool is_class_b(char32_t c) {
  return c == 0x182A || c == 0x182B || (c >= 0x1833 && c <= 0x1835) || (c >= 0x1839 && c <= 0x183D) ||
         c == 0x183F || c == 0x1842;
}
constexpr bool is_class_c(char32_t c) {
  return c == 0x1828 || c == 0x182E || c == 0x182F || c == 0x1832 || c == 0x1837;
}

// Binary search, so kReverseSigns must be sorted by its unicode field. 0 means the character has
// no sign glyph.
char32_t sign_glyph(char32_t c) {
  auto it = std::lower_bound(tables::kReverseSigns.begin(), tables::kReverseSigns.end(), c,
                             [](const tables::SignGlyph& s, char32_t v) { return s.unicode < v; });
  return it != tables::kReverseSigns.end() && it->unicode == c ? it->glyph : 0;
}

struct Letter {
  char32_t cp;
  std::uint8_t fvs;  // 0 none, 1..4 for U+180B, U+180C, U+180D, U+180F
};

// U+180B to U+180D give 1 to 3. U+180F needs its own case because U+180E, the separator, lies
// between, and subtraction would give 5.
std::uint8_t selector_number(char32_t c) { return c == 0x180F ? 4 : static_cast<std::uint8_t>(c - 0x180A); }

// What follows a medial consonant, as the medial consonant table's columns name it.
enum MedialColumn : std::uint8_t { kA1, kA2, kIv, kBv, kKA, kKC1, kKC2, kKB, kNoColumn };

// The medial cells that do not depend on which letter of the column follows.
struct MedialRow {
  char32_t letter;
  std::array<char32_t, 8> cells;
};
// Cells are indexed by MedialColumn, so their order must match that enum. Letters without a row
// fall back to their plain medial glyph.
constexpr std::array<MedialRow, 14> kMedialRows = {{
    {0x1828, {0xE2B9, 0xE2B7, 0xE2B7, 0xE2B9, 0xE2B8, 0xE2BA, 0xE2B8, 0xE2BA}},
    {0x1829, {0xE2BE, 0xE2BC, 0xE2BC, 0xE2BE, 0xE2BC, 0xE2BE, 0xE2BC, 0xE2BE}},
    {0x182A, {0xE2C5, 0xE2C5, 0xE2C5, 0xE2C6, 0xE2C5, 0xE2C7, 0xE2C5, 0xE2C7}},
    {0x182B, {0xE2CB, 0xE2CB, 0xE2CB, 0xE2CC, 0xE2CB, 0xE2CD, 0xE2CB, 0xE2CD}},
    {0x182C, {0xE2DA, 0xE2DA, 0xE2DA, 0xE2DD, 0xE2D8, 0xE2DC, 0xE2D8, 0xE2DC}},
    {0x182D, {0xE2EB, 0xE2EB, 0xE2EB, 0xE2ED, 0xE2EF, 0xE2F0, 0xE2EF, 0xE2F0}},
    {0x182E, {0xE2F5, 0xE2F4, 0xE2F4, 0xE2F5, 0xE2F4, 0xE2F5, 0xE2F4, 0xE2F5}},
    {0x182F, {0xE2FB, 0xE2FA, 0xE2FA, 0xE2FB, 0xE2FA, 0xE2FB, 0xE2FA, 0xE2FB}},
    {0x1830, {0xE302, 0xE301, 0xE301, 0xE302, 0xE301, 0xE302, 0xE301, 0xE302}},
    {0x1831, {0xE307, 0xE306, 0xE306, 0xE307, 0xE306, 0xE307, 0xE306, 0xE307}},
    {0x1837, {0xE326, 0xE327, 0xE327, 0xE326, 0xE327, 0xE326, 0xE327, 0xE326}},
    {0x1839, {0xE330, 0xE330, 0xE330, 0xE331, 0xE330, 0xE332, 0xE330, 0xE332}},
    {0x183A, {0xE336, 0xE336, 0xE336, 0xE337, 0xE336, 0xE338, 0xE336, 0xE338}},
    {0x183B, {0xE33C, 0xE33C, 0xE33C, 0xE33D, 0xE33C, 0xE33E, 0xE33C, 0xE33E}},
}};

// Chooses the glyph of each letter of one sub-word that no whole-word map holds.
class GlyphChooser {
 public:
  // Keeps a reference, so the letters must outlive the chooser.
  explicit GlyphChooser(const std::vector<Letter>& letters) : letters_(letters) {}

  // Returns 0 when nothing is to be written. Position comes from the neighbours alone, and a
  // nirugu counts as one: U+180A then U+1820 writes nothing for the nirugu and makes the vowel
  // final.
  char32_t glyph(std::size_t i) const {
    const Letter& l = letters_[i];
    bool before = i > 0;
    bool after = i + 1 < letters_.size();
    Position pos = before ? (after ? kMedial : kFinal) : (after ? kInitial : kIsolated);
    if (l.cp == 0x1800) return 0xE234;
    // The nirugu alone or inside a word is its own glyph; at an end it only shapes its neighbour.
    if (l.cp == 0x180A) return pos == kIsolated || pos == kMedial ? 0xE23E : 0;
    // The two codes below U+1820 have returned by now; subtracting from them would wrap to an
    // index far outside the table.
    const tables::DefaultGlyphRow& row = tables::kDefaultGlyphs[l.cp - 0x1820];
    // A 0 here means no selector, or no table entry for it in this position, and leaves the choice
    // to the context rules.
    char32_t selected = l.fvs ? row.selected[l.fvs - 1][pos] : 0;
    char32_t plain = row.plain[pos];
    if (is_vowel(l.cp)) return vowel_glyph(i, pos, selected, plain);
    return consonant_glyph(i, pos, selected, plain);
  }

 private:
  char32_t cp_at(std::size_t i) const { return i < letters_.size() ? letters_[i].cp : 0; }

  char32_t vowel_glyph(std::size_t i, Position pos, char32_t selected, char32_t plain) const {
    const Letter& l = letters_[i];
    char32_t prev = i > 0 ? letters_[i - 1].cp : 0;
    bool after_bow = is_bow(prev);
    bool after_bow_qg = is_bow_q_or_g(prev);
    if (l.cp == 0x1825 || l.cp == 0x1826) {
      bool oe = l.cp == 0x1825;
      // Every medial path for these two vowels returns inside this block, so the selector table is
      // not consulted for them.
      if (pos == kMedial) {
        char32_t rounded = after_bow_qg ? (oe ? 0xE29D : 0xE2AA) : (oe ? 0xE29C : 0xE2A9);
        if (l.fvs == 1) return rounded;
        if (l.fvs == 2) return oe ? 0xE29B : 0xE2A8;
        // Index 1 after a consonant is the vowel of the word's opening syllable. U+182A, U+1825,
        // U+1828 gives 0xE29D for the vowel; the same vowel after a bow letter further on gives
        // 0xE29F.
        if (i == 1 && is_consonant(prev)) return rounded;
        return after_bow_qg ? (oe ? 0xE29F : 0xE2AC) : (oe ? 0xE29E : 0xE2AB);
      }
      if (pos == kFinal && after_bow_qg && (l.fvs == 0 || l.fvs == 1)) {
        if (l.fvs == 1) return oe ? 0xE298 : 0xE2A5;
        return oe ? 0xE29A : 0xE2A7;
      }
    }
    // From here a selector with a table entry wins over the rules for a preceding bow.
    if (selected != 0) return selected;
    bool medial = pos == kMedial;
    bool final = pos == kFinal;
    // U+1821 and U+1822 also take the bow shape after U+182C and U+182D; U+1820, U+1823 and U+1824
    // do not. A final U+1821 after U+182C gives 0xE275, while a final U+1820 there stays plain.
    switch (l.cp) {
      case 0x1820:
        if (after_bow && medial) return 0xE26D;
        if (after_bow && final) return 0xE26B;
        break;
      case 0x1821:
        if (after_bow_qg && medial) return 0xE277;
        if (after_bow_qg && final) return 0xE275;
        break;
      case 0x1822:
        if (medial && (prev == 0x1820 || prev == 0x1821 || prev == 0x1823 || prev == 0x1824)) return 0xE281;
        if (after_bow_qg && medial) return 0xE27F;
        if (after_bow_qg && final) return 0xE27C;
        break;
      case 0x1823:
        if (after_bow && medial) return 0xE28A;
        if (after_bow && final) return 0xE287;
        break;
      case 0x1824:
        if (after_bow && medial) return 0xE292;
        if (after_bow && final) return 0xE28F;
        break;
      default:
        break;
    }
    return plain;
  }

  char32_t consonant_glyph(std::size_t i, Position pos, char32_t selected, char32_t plain) const {
    const Letter& l = letters_[i];
    // The neighbour rules for an initial apply only from three letters up; in a two-letter word
    // the initial takes its selected or plain glyph.
    if (pos == kInitial && letters_.size() >= 3) return initial_glyph(l, selected, plain);
    if (pos == kMedial) return medial_glyph(i, selected, plain);
    if (pos == kFinal && l.cp == 0x182D && l.fvs == 0) {
      return nearest_vowel_before_is_masculine(i) ? 0xE2E7 : 0xE2E8;
    }
    return selected != 0 ? selected : plain;
  }

  // The nearest vowel before letter i other than U+1822 is masculine.
  bool nearest_vowel_before_is_masculine(std::size_t i) const {
    for (std::size_t k = i; k-- > 0;) {
      char32_t c = letters_[k].cp;
      if (is_vowel(c) && c != 0x1822) return is_masculine_vowel(c);
    }
    // No deciding vowel counts as not masculine, so a final U+182D after U+1822 alone becomes
    // 0xE2E8.
    return false;
  }

  // A medial U+182C before a consonant is feminine by the first full vowel after it, else by the
  // nearest before it, else by an U+1822 before it.
  bool q_is_feminine(std::size_t i) const {
    for (std::size_t k = i + 1; k < letters_.size(); ++k) {
      char32_t c = letters_[k].cp;
      if (is_vowel(c) && c != 0x1822) return is_feminine_vowel(c);
    }
    bool i_before = false;
    for (std::size_t k = i; k-- > 0;) {
      char32_t c = letters_[k].cp;
      if (is_vowel(c) && c != 0x1822) return is_feminine_vowel(c);
      if (c == 0x1822) i_before = true;
    }
    return i_before;
  }

  char32_t initial_glyph(const Letter& l, char32_t selected, char32_t plain) const {
    char32_t next = cp_at(1);
    bool back = is_back_vowel(next);
    // U+1833 with a vowel after it counts as a class-B consonant only when no vowel follows it.
    bool class_b = is_class_b(next) && !(next == 0x1833 && is_vowel(cp_at(2)));
    // A rounded vowel next is tested first, then a class-B consonant; anything else takes the
    // first argument.
    auto pick = [&](char32_t other, char32_t before_back, char32_t before_b) {
      return back ? before_back : class_b ? before_b : other;
    };
    bool before_o_u = next == 0x1823 || next == 0x1824;
    switch (l.cp) {
      case 0x1828:
        return l.fvs == 1 ? pick(0xE2B2, 0xE2B4, 0xE2B4) : pick(0xE2B1, 0xE2B3, 0xE2B3);
      case 0x1831:
        return l.fvs == 1 ? pick(0xE2FD, 0xE2FE, 0xE2FE) : pick(0xE303, 0xE304, 0xE304);
      case 0x182C:
        switch (l.fvs) {
          case 1: return pick(0xE2CF, 0xE2D3, 0xE2D3);
          case 2: return pick(0xE2D0, 0xE2D4, 0xE2D0);
          case 3: return pick(0xE2CE, 0xE2D2, 0xE2D2);
          case 4: return pick(0xE2D1, 0xE2D5, 0xE2D1);
          default: {
            bool front = next == 0x1821 || next == 0x1822 || next == 0x1827;
            // With U+1820 next this gives 0xE2CE, with U+1822 next 0xE2D0, with U+1824 next 0xE2D2
            // and with U+1826 next 0xE2D4.
            return pick(front ? 0xE2D0 : 0xE2CE, before_o_u ? 0xE2D2 : 0xE2D4, 0xE2D2);
          }
        }
      case 0x182D:
        switch (l.fvs) {
          case 1: return pick(0xE2E2, 0xE2E5, 0xE2E5);
          case 2: return pick(0xE2E3, 0xE2E6, 0xE2E3);
          case 3: return pick(0xE2E1, 0xE2E4, 0xE2E4);
          case 4: return pick(0xE2D1, 0xE2D5, 0xE2D1);
          default:
            return pick(next == 0x1820 ? 0xE2E1 : 0xE2E3, before_o_u ? 0xE2E4 : 0xE2E6, 0xE2E3);
        }
      default:
        break;
    }
    // The four letters above have already returned, since their selected shapes still vary with
    // the next letter. For the others the selector settles the glyph.
    if (selected != 0) return selected;
    switch (l.cp) {
      case 0x1829: return pick(next == 0x182D ? 0xE2BD : 0xE2BC, 0xE2BE, 0xE2BE);
      case 0x182A: return pick(0xE2C1, 0xE2C2, 0xE2C7);
      case 0x182B: return pick(0xE2C8, 0xE2C9, 0xE2CD);
      case 0x182E: return pick(0xE2F1, 0xE2F2, 0xE2F2);
      case 0x182F: return pick(0xE2F7, 0xE2F8, 0xE2F8);
      case 0x1830: return pick(0xE2FD, 0xE2FE, 0xE2FE);
      case 0x1832: return pick(0xE308, 0xE309, 0xE309);
      case 0x1833: return pick(0xE30E, 0xE30F, 0xE30F);
      case 0x1837: return pick(0xE323, 0xE322, 0xE322);
      case 0x1839: return pick(0xE32D, 0xE32E, 0xE332);
      case 0x183A: return pick(0xE333, 0xE334, 0xE333);
      case 0x183B: return pick(0xE339, 0xE33A, 0xE339);
      default: return plain;
    }
  }

  // Sorts the next letter into a table column. U+1833 must be tested ahead of the classes: it is
  // in class B, yet counts as kKA when a vowel follows it.
  MedialColumn medial_column(std::size_t i) const {
    char32_t next = cp_at(i + 1);
    bool next_ends = i + 2 == letters_.size();
    if (next == 0x1820 || next == 0x1821) return next_ends ? kA1 : kA2;
    if (next == 0x1822 || next == 0x1827) return kIv;
    if (is_back_vowel(next)) return kBv;
    if (next == 0x1833) return is_vowel(cp_at(i + 2)) ? kKA : kKB;
    if (is_class_a(next)) return kKA;
    if (is_class_c(next)) return next_ends ? kKC1 : kKC2;
    if (is_class_b(next)) return kKB;
    return kNoColumn;
  }

  // Called for medial letters only, so both i - 1 and i + 1 exist. The order of the tests matters:
  // selectors come first, then rules on the preceding letter, then the column of the next one.
  char32_t medial_glyph(std::size_t i, char32_t selected, char32_t plain) const {
    const Letter& l = letters_[i];
    char32_t prev = letters_[i - 1].cp;
    char32_t next = cp_at(i + 1);
    bool next_ends = i + 2 == letters_.size();
    MedialColumn column = medial_column(i);
    bool joins_next = column == kIv || column == kKA || column == kKC2;
    // Handled before the table's selected glyph, because these two selected forms depend on what
    // follows.
    if (l.cp == 0x1828 && l.fvs == 1) return joins_next ? 0xE2B7 : 0xE2B9;
    if (l.cp == 0x1828 && l.fvs == 2) return joins_next ? 0xE2B8 : 0xE2BA;
    if (selected != 0) return selected;

    bool after_bow_or_ang = prev == 0x1829 || is_bow(prev);
    if ((l.cp == 0x182E || l.cp == 0x182F) && (after_bow_or_ang || prev == 0x182D)) {
      return l.cp == 0x182E ? 0xE2F6 : 0xE2FC;
    }
    if (l.cp == 0x1840 && after_bow_or_ang) return 0xE34D;
    if (l.cp == 0x182D && is_consonant(next)) {
      // Looks past U+1822 only and stops at the first other letter, even a consonant. In U+1820,
      // U+1822, U+182D, U+1828 it reaches the masculine vowel and gives 0xE2EE; with U+1828 in
      // place of U+1822 it does not.
      for (std::size_t k = i; k-- > 0;) {
        char32_t c = letters_[k].cp;
        if (c == 0x1822) continue;
        if (is_masculine_vowel(c)) return 0xE2EE;
        break;
      }
    }
    if (l.cp == 0x182C && is_consonant(next) && q_is_feminine(i)) return 0xE2DF;
    if (l.cp == 0x1833) return is_vowel(next) ? 0xE313 : is_consonant(next) ? 0xE314 : plain;
    // kNoColumn is 8, one past the last cell, so it must not reach the table lookup.
    if (column == kNoColumn) return plain;

    // Cells that depend on which letter of the column follows.
    switch (l.cp) {
      case 0x1829:
        if (next == 0x182D) return next_ends ? 0xE2BC : 0xE2BD;
        break;
      case 0x182C:
        // The row's first two cells hold the glyph for U+1821, so U+1820 is answered here.
        if (next == 0x1820 && column == kA1) return 0xE2DC;
        if (next == 0x1820 && column == kA2) return 0xE2D8;
        // In this column next lies between U+1823 and U+1826, so the comparison separates the
        // masculine pair from the feminine one.
        if (column == kBv) return next <= 0x1824 ? 0xE2DC : 0xE2DD;
        break;
      case 0x182D:
        if (next == 0x1820 && column == kA1) return 0xE2EC;
        if (next == 0x1820 && column == kA2) return 0xE2EA;
        if (column == kBv) return next <= 0x1824 ? 0xE2EC : 0xE2ED;
        if (column == kKC2) return next == 0x1828 || next == 0x182E || next == 0x182F ? 0xE2EB : 0xE2EF;
        break;
      case 0x182E:
      case 0x182F: {
        bool m = l.cp == 0x182E;
        char32_t joined = m ? 0xE2F4 : 0xE2FA;
        char32_t open = m ? 0xE2F5 : 0xE2FB;
        if (column == kKA && next == 0x182D) return next_ends ? joined : open;
        if (column == kKA && next == 0x1840) return open;
        if (column == kKC2) return next == 0x182E || next == 0x182F ? open : joined;
        break;
      }
      default:
        break;
    }
    for (const MedialRow& row : kMedialRows) {
      if (row.letter == l.cp) return row.cells[column];
    }
    return plain;
  }

  const std::vector<Letter>& letters_;
};

// Converts one segment; the buffers are reused from segment to segment.
class SegmentConverter {
 public:
  explicit SegmentConverter(std::string& out) : out_(out) {}

  void convert(std::u32string_view segment, std::string_view original) {
    // Letters the block adds for the other scripts written with it are left as Unicode.
    bool other_script =
        std::any_of(segment.begin(), segment.end(), [](char32_t c) { return c >= 0x1843 && c <= 0x18AA; });
    // Selectors with no letter have nothing to shape, so their bytes are kept. U+180E and U+202F
    // are not in is_fvs, and a segment of those goes on.
    if (other_script || std::all_of(segment.begin(), segment.end(), is_fvs)) {
      out_.append(original);
      return;
    }
    word_.assign(segment);
    // U+202F is folded into U+180E so that splitting and map lookup see a single separator. The
    // flags remember which ones it replaced, as sub_word still needs to tell them apart.
    was_narrow_space_.assign(segment.size(), false);
    for (std::size_t i = 0; i < word_.size(); ++i) {
      if (word_[i] == 0x202F) {
        word_[i] = 0x180E;
        was_narrow_space_[i] = true;
      }
    }
    std::size_t start = 0;
    std::size_t n = word_.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (word_[i] != 0x180E) continue;
      // U+1828, U+1820, U+180E, U+1820 stays one sub-word, because the vowel after the separator
      // ends the segment. If more letters followed that vowel, the split would fall at index 2 and
      // the separator would lead the next sub-word.
      bool separated_final_vowel = i + 1 < n && (word_[i + 1] == 0x1820 || word_[i + 1] == 0x1821) &&
                                   (i + 2 == n || word_[i + 2] == 0x180E);
      if (separated_final_vowel) {
        // The separated final a or e belongs to the word before it.
        sub_word(start, i + 2);
        start = i + 2;
        ++i;
      } else {
        sub_word(start, i);
        start = i;
      }
    }
    // Flushes the tail; after a separated final vowel at the very end, start equals n and sub_word
    // does nothing.
    sub_word(start, n);
  }

 private:
  void put(char32_t glyph) { append_utf8(out_, glyph); }

  void sub_word(std::size_t start, std::size_t end) {
    if (start >= end) return;
    std::u32string_view sub(word_.data() + start, end - start);
    if (std::all_of(sub.begin(), sub.end(), is_selector_or_separator)) {
      if (was_narrow_space_[start]) put(kSeparatorGlyph);
      return;
    }
    convert_sub_word(sub);
  }

  // Tries the maps on the whole sub-word, then again without its leading separator, then again
  // without its separated final vowel, so a longer match wins over a shorter one.
  void convert_sub_word(std::u32string_view sub) {
    // Cutting off a final vowel can leave only selectors. The test is also true for an empty view,
    // which protects front() below.
    if (std::all_of(sub.begin(), sub.end(), is_selector_or_separator)) return;
    if (auto glyphs = menksoft_maps::glyphs_of_word(sub)) {
      for (char32_t g : *glyphs) put(g);
      return;
    }
    if (sub.front() == 0x180E) {
      put(kSeparatorGlyph);
      convert_sub_word(sub.substr(1));
      return;
    }
    std::size_t n = sub.size();
    if (n > 2 && sub[n - 2] == 0x180E) {  // a separated final a or e
      convert_sub_word(sub.substr(0, n - 2));
      // A separator stands second from the end only where convert joined a final vowel, so the
      // last letter is U+1820 or U+1821.
      put(sub[n - 1] == 0x1820 ? 0xE26A : 0xE274);
      return;
    }
    letters_.clear();
    bool selector_free = false;
    for (char32_t c : sub) {
      if (is_fvs(c)) {
        // A selector belongs to the letter before it; a second one, or one with none, is dropped.
        if (selector_free) letters_.back().fvs = selector_number(c);
        selector_free = false;
        continue;
      }
      if (c == 0x180E) continue;
      letters_.push_back({c, 0});
      selector_free = true;
    }
    GlyphChooser chooser(letters_);
    for (std::size_t i = 0; i < letters_.size(); ++i) {
      if (char32_t g = chooser.glyph(i)) put(g);
    }
  }

  std::string& out_;
  std::u32string word_;
  std::vector<bool> was_narrow_space_;
  std::vector<Letter> letters_;
};

}  // namespace

std::string unicode_to_menksoft_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  SegmentConverter converter(out);
  std::u32string segment;
  std::size_t segment_start = 0;
  // Receives the end offset of the segment, so the converter also gets its source bytes and can
  // copy them unchanged.
  auto flush = [&](std::size_t end) {
    if (segment.empty()) return;
    converter.convert(segment, text.substr(segment_start, end - segment_start));
    segment.clear();
  };
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    std::size_t at = walk.offset();
    char32_t c = walk.next(bytes);
    if (c != kNoCodePoint && is_word_char(c)) {
      if (segment.empty()) segment_start = at;
      segment.push_back(c);
      continue;
    }
    // The pending segment is written before the current character, which keeps the output in text
    // order.
    flush(at);
    // kNoCodePoint is kept away from the sign table, and its bytes are copied through unchanged.
    char32_t glyph = c == kNoCodePoint ? 0 : sign_glyph(c);
    if (glyph != 0) {
      append_utf8(out, glyph);
    } else {
      out.append(bytes);
    }
  }
  // A segment that runs to the end of the text has no later character to flush it.
  flush(text.size());
  return out;
}

}  // namespace tavn
