// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text the terminal host types into, kept by the host itself as a text input processor's
// application would: UTF-16 units with a caret, changed by what the service answers (delete before
// the caret, insert, move the caret back) and by the keys it hands back or lets through.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavn {

class Document {
 public:
  // delete_before units before the caret removed (as many as there are), text inserted at the
  // caret, then the caret moved back caret_back units (not before the document's start). Returns
  // the units inserted.
  std::u16string apply_commit(std::uint32_t delete_before, std::string_view text, std::uint32_t caret_back);

  // A key the application gets: Backspace, Delete, Left, Right, Home and End edit or move; Enter
  // inserts a line break, Tab a tab; a character key inserts ch when it types one (0: none).
  // Returns whether the key did anything.
  bool apply_key(std::uint32_t vk, char32_t ch);

  const std::u16string& units() const { return units_; }
  std::size_t caret() const { return caret_; }
  // UTF-8, without the caret.
  std::string text() const;
  // UTF-8 with caret_mark at the caret; line breaks and tabs shown as "⏎" and "⇥".
  std::string shown(std::string_view caret_mark) const;

 private:
  void insert(std::u16string_view units);
  std::u16string units_;
  std::size_t caret_ = 0;
};

std::u16string utf16_units(std::string_view utf8);
std::string utf8_text(std::u16string_view units);

}  // namespace tavn
