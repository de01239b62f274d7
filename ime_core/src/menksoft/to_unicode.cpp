// SPDX-License-Identifier: Apache-2.0
// Menksoft glyph codes to Unicode Mongolian.
#include <algorithm>
#include <cstdint>

#include "glyph_classes.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "menksoft_tables.h"
#include "whole_run_maps.h"

namespace tavn {

namespace {

using namespace menksoft_glyphs;
namespace tables = menksoft_tables;

constexpr char32_t kNone = 0;  // no previous or next code
constexpr char32_t F1 = 0x180B, F2 = 0x180C, F3 = 0x180D;

enum Position : std::uint8_t { kIsolated = 0, kInitial = 1, kMedial = 2, kFinal = 3 };

bool is_fvs(char32_t c) { return c == 0x180B || c == 0x180C || c == 0x180D || c == 0x180F; }
bool is_consonant_letter(char32_t c) { return c >= 0x1828 && c <= 0x1842; }
std::uint8_t letter_flags(char32_t c) { return tables::kLetterFlags[c - tables::kFirstLetter]; }

// The steps of one run's code-by-code conversion; `out` holds the run's output only.
class RunConverter {
 public:
  RunConverter(std::u32string_view run, std::u32string& out) : run_(run), out_(out) {}

  void convert() {
    bool after_break = false;
    for (std::size_t i = 0; i < run_.size(); ++i) {
      char32_t code = run_[i];
      char32_t prev = (i == 0 || after_break) ? kNone : run_[i - 1];
      char32_t next = i + 1 < run_.size() ? run_[i + 1] : kNone;
      after_break = false;
      if (code == kSpaceGlyph) {
        out_.push_back(U' ');
      } else if (code == kSeparatorGlyph) {
        out_.push_back(is_letter_glyph(next) ? U'\u180E' : U'\u202F');
      } else if (is_sign_glyph(code)) {
        out_.append(tables::kSignCells[code - tables::kFirstSign]);
      } else if (is_letter_glyph(code)) {
        Position pos = position(is_letter_glyph(prev), is_letter_glyph(next));
        if (!apply_context_rule(code, prev, next, pos)) {
          out_.append(tables::kLetterCells[code - tables::kFirstLetter][pos]);
        }
        if (is_letter_glyph(next) && (letter_flags(code) & tables::kWordEnding) &&
            (letter_flags(next) & tables::kWordStarting)) {
          out_.push_back(U' ');
          after_break = true;
        }
      } else {
        out_.push_back(code);  // not a glyph code: runs cut from text never hold one
      }
    }
  }

 private:
  static Position position(bool letter_before, bool letter_after) {
    if (letter_before) return letter_after ? kMedial : kFinal;
    return letter_after ? kInitial : kIsolated;
  }

  bool run_has_masculine_vowel() {
    if (!masculine_known_) {
      has_masculine_ = std::any_of(run_.begin(), run_.end(), is_masculine_vowel_glyph);
      masculine_known_ = true;
    }
    return has_masculine_;
  }

  // The gender of the word so far, read backwards over the letters already produced.
  bool output_is_masculine() const {
    for (auto it = out_.rbegin(); it != out_.rend(); ++it) {
      char32_t c = *it;
      if (c == 0x1820 || c == 0x1823 || c == 0x1824) return true;
      if (c == 0x1821 || c == 0x1825 || c == 0x1826 || c == 0x1827) return false;
    }
    return false;
  }

  // A medial oe or ue keeps its selector unless it is all that opens the output so far.
  bool oe_ue_selector_left_out() const {
    std::size_t n = out_.size();
    if (n == 0) return true;
    if (!is_consonant_letter(out_[0])) return false;
    return n == 1 || (n == 2 && is_fvs(out_[1]));
  }

  void put(char32_t a) { out_.push_back(a); }
  void put(char32_t a, char32_t b) {
    out_.push_back(a);
    out_.push_back(b);
  }

  bool apply_context_rule(char32_t code, char32_t prev, char32_t next, Position pos) {
    auto dropped_i_or_y = [&] {
      return is_vowel_glyph(prev) &&
             (next == 0xE27E || next == 0xE27F || next == 0xE280 || next == 0xE321);
    };
    if (pos == kMedial) {
      switch (code) {
        case 0xE27E:
        case 0xE27F:
          if (dropped_i_or_y()) return true;
          put(0x1822);
          if (is_a_glyph(prev) && next >= 0xE2F1 && next <= 0xE2F6) put(F3);
          return true;
        case 0xE321:
          if (!dropped_i_or_y()) put(0x1836, F1);
          return true;
        case 0xE29C:
        case 0xE29D:
        case 0xE2A9:
        case 0xE2AA: {
          bool left_out = oe_ue_selector_left_out();
          put(code <= 0xE29D ? 0x1825 : 0x1826);
          if (!left_out) put(F1);
          return true;
        }
        case 0xE2B7:
        case 0xE2B9:
        case 0xE2BF:
          put(0x1828);
          if (is_consonant_glyph(next)) put(F1);
          return true;
        case 0xE2B8:
        case 0xE2BA:
        case 0xE2C0:
          put(0x1828);
          if (is_vowel_glyph(prev) && is_vowel_glyph(next)) put(F2);
          return true;
        case 0xE2D8:
        case 0xE2DC:
          put(is_consonant_glyph(next) ? 0x182D : 0x182C);
          return true;
        case 0xE2DA:
        case 0xE2DD:
        case 0xE2DF:
          if (is_consonant_glyph(next) && run_has_masculine_vowel()) {
            put(0x182D, F2);
          } else {
            put(0x182C);
          }
          return true;
        case 0xE2EB:
        case 0xE2ED:
        case 0xE2EF:
        case 0xE2F0:
          put(0x182D);
          if (!is_feminine_vowel_glyph(next) && run_has_masculine_vowel() &&
              (is_vowel_glyph(prev) || is_vowel_glyph(next))) {
            put(F2);
          }
          return true;
        case 0xE310:
        case 0xE313:
          put(0x1833);
          if (is_consonant_glyph(next)) put(F1);
          return true;
        case 0xE314:
          put(0x1833);
          if (is_vowel_glyph(next)) put(F1);
          return true;
        default:
          return false;
      }
    }
    if (pos == kFinal) {
      bool two_codes = run_.size() == 2;
      switch (code) {
        case 0xE2E7:
          if (output_is_masculine()) {
            put(0x182D);
          } else {
            put(0x182D, F1);
          }
          return true;
        case 0xE2E8:
          if (output_is_masculine()) {
            put(0x182D, F2);
          } else {
            put(0x182D);
          }
          return true;
        case 0xE285:
        case 0xE28D:
          put(code == 0xE285 ? 0x1823 : 0x1824);
          if (two_codes) put(F2);
          return true;
        case 0xE296:
        case 0xE2A3:
          put(code == 0xE296 ? 0x1825 : 0x1826);
          if (two_codes) put(F3);
          return true;
        default:
          return false;
      }
    }
    return false;
  }

  std::u32string_view run_;
  std::u32string& out_;
  bool masculine_known_ = false;
  bool has_masculine_ = false;
};

void convert_run(std::u32string_view run, std::u32string& out) {
  if (auto whole = menksoft_maps::unicode_of_run(run)) {
    out.append(*whole);
    return;
  }
  RunConverter(run, out).convert();
}

// The glyph code encoded at byte i of `bytes` (always three bytes EE 88..8D xx), or none.
char32_t glyph_code_at(std::string_view bytes, std::size_t i) {
  if (i >= bytes.size() || static_cast<unsigned char>(bytes[i]) != 0xEE) return kNone;
  std::string_view rest = bytes.substr(i);
  if (utf8_sequence_length(rest) != 3) return kNone;
  const char32_t c = next_code_point(rest);
  return is_glyph_code(c) ? c : kNone;
}

// Glyph codes are three bytes EE xx xx; other bytes are never decoded.
std::size_t first_glyph_code(std::string_view text) {
  std::size_t first = text.find('\xEE');
  while (first != std::string_view::npos && glyph_code_at(text, first) == kNone) first = text.find('\xEE', first + 1);
  return first;
}

}  // namespace

std::u32string menksoft_to_unicode(std::u32string_view run) {
  std::u32string out;
  convert_run(run, out);
  return out;
}

bool holds_menksoft_codes(std::string_view text) { return first_glyph_code(text) != std::string_view::npos; }

std::string menksoft_to_unicode_text(std::string_view text) {
  // Bytes other than glyph codes are copied as they stand.
  const std::size_t first = first_glyph_code(text);
  if (first == std::string_view::npos) return std::string(text);

  std::string out;
  out.reserve(text.size() + text.size() / 2);
  out.append(text.substr(0, first));
  std::u32string run;
  std::u32string converted;
  auto flush = [&] {
    if (run.empty()) return;
    converted.clear();
    convert_run(run, converted);
    append_code_points(out, converted);
    run.clear();
  };
  std::size_t i = first;
  while (i < text.size()) {
    char32_t code = glyph_code_at(text, i);
    if (code == kNone) {
      flush();
      // Copy up to the next possible glyph code in one piece.
      std::size_t next = text.find('\xEE', i + 1);
      if (next == std::string_view::npos) next = text.size();
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    if (code == kSpaceGlyph || code == kSeparatorGlyph) flush();
    run.push_back(code);
    i += 3;
  }
  flush();
  return out;
}

}  // namespace tavn
