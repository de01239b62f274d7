// SPDX-License-Identifier: Apache-2.0
#include "term_host/document.h"

#include <algorithm>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Holds editable UTF-16 text with a caret counted in units, and converts from and to UTF-8 where
// text enters or leaves. Commits delete and move by units and so may split a surrogate pair, while
// keys step over a whole pair. Both insert through insert(), and every edit keeps caret_ between 0
// and the length of units_, which the substr calls in shown() rely on.
bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string utf16_units(std::string_view utf8) { return utf16_units_next(utf8); }

std::string utf8_text(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (is_high_surrogate(units[i]) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((static_cast<char32_t>(units[i]) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (is_high_surrogate(units[i]) || is_low_surrogate(units[i])) {
      c = 0xFFFD;  // half a pair left by a deletion counted in units
    }
    append_utf8(out, c);
  }
  return out;
}

void Document::insert(std::u16string_view units) {
  units_.insert(caret_, units);
  caret_ += units.size();
}

std::u16string Document::apply_commit(std::uint32_t delete_before, std::string_view text, std::uint32_t caret_back) {
  // Limited to what stands before the caret, as the unsigned subtraction below would wrap: a
  // request for 5 at caret 3 removes 3.
  const std::size_t removed = std::min<std::size_t>(delete_before, caret_);
  units_.erase(caret_ - removed, removed);
  caret_ -= removed;
  std::u16string inserted = utf16_units(text);
  insert(inserted);
  // insert() left the caret behind the new text, so caret_back counts from its end: "()" with 1
  // puts the caret between the brackets. A larger count goes on into the older text.
  caret_ -= std::min<std::size_t>(caret_back, caret_);
  return inserted;
}

bool Document::apply_key(std::uint32_t vk, char32_t ch) {
  // One character is a surrogate pair when it is one, as an editor moves and deletes.
  const auto before = [&] { return caret_ >= 2 && is_low_surrogate(units_[caret_ - 1]) && is_high_surrogate(units_[caret_ - 2]) ? 2U : 1U; };
  const auto after = [&] {
    return caret_ + 1 < units_.size() && is_high_surrogate(units_[caret_]) && is_low_surrogate(units_[caret_ + 1]) ? 2U : 1U;
  };
  // These are Windows virtual-key codes: Backspace, Delete, Left, Right, Home, End, Enter and Tab.
  // The cases that step by before() or after() first rule out the document's edge, where both
  // would still return 1 and push the caret out of range. Home and End return true even if the
  // caret was already there.
  switch (vk) {
    case 0x08: {
      if (caret_ == 0) return false;
      const std::size_t n = before();
      units_.erase(caret_ - n, n);
      caret_ -= n;
      return true;
    }
    case 0x2E:
      if (caret_ == units_.size()) return false;
      units_.erase(caret_, after());
      return true;
    case 0x25:
      if (caret_ == 0) return false;
      caret_ -= before();
      return true;
    case 0x27:
      if (caret_ == units_.size()) return false;
      caret_ += after();
      return true;
    case 0x24: caret_ = 0; return true;
    case 0x23: caret_ = units_.size(); return true;
    case 0x0D: insert(u"\n"); return true;
    case 0x09: insert(u"\t"); return true;
    default: break;
  }
  if (ch == 0) return false;
  std::string utf8;
  append_utf8(utf8, ch);
  insert(utf16_units(utf8));
  return true;
}

std::string Document::text() const { return utf8_text(units_); }

std::string Document::shown(std::string_view caret_mark) const {
  std::string out = utf8_text(std::u16string_view(units_).substr(0, caret_));
  out += caret_mark;
  out += utf8_text(std::u16string_view(units_).substr(caret_));
  std::string visible;
  // Going byte by byte is enough, since in UTF-8 the values of line break and tab never occur
  // inside a longer sequence.
  for (char c : out) {
    if (c == '\n') {
      visible += "⏎";
    } else if (c == '\t') {
      visible += "⇥";
    } else {
      visible += c;
    }
  }
  return visible;
}

}  // namespace tavn
