// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "ime_core/inline_mix/inline_mix.h"

namespace tavn {
namespace {

// Owns the tables shared by the whole process and answers word and emoji lookups from them. The
// first call of inline_tables builds everything, and later calls return the same object. Lookups
// give views into the embedded table texts, and the splitters cut such a value into pieces on
// demand without copying it.
constexpr ChineseInputLayout kLayouts[] = {ChineseInputLayout::letters, ChineseInputLayout::digits,
                                           ChineseInputLayout::paired_letters};

InlineTables build_inline_tables() {
  InlineTables tables;
  tables.inventory = build_syllable_inventory();
  for (const ChineseInputLayout layout : kLayouts) {
    // The same text is indexed once per layout, because a row's hash depends on the layout's byte
    // map.
    tables.english[layout_slot(layout)] = build_inline_table(inline_english_table_text(), layout_key_transform(layout));
  }
  tables.emoji = build_inline_table(inline_emoji_table_text(), layout_key_transform(ChineseInputLayout::letters));
  return tables;
}


bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

const InlineTables& inline_tables() {
  static const InlineTables tables = build_inline_tables();
  return tables;
}

std::optional<InlineEnglishWord> inline_english_word(std::string_view keys, ChineseInputLayout layout) {
  const auto slot = static_cast<std::uint32_t>(layout);
  // The range test comes before the value is used as an index, so an enum value outside the three
  // layouts finds nothing.
  if (slot > 2 || keys.size() < 2) return std::nullopt;
  for (char c : keys) {
    if (!is_layout_key(c, layout)) return std::nullopt;
  }
  const std::optional<std::string_view> value = inline_table_lookup(inline_tables().english[slot], keys);
  if (!value) return std::nullopt;
  // The display form is the first field of the value, and only rank 0 marks an override. A value
  // without a TAB is all display form and no override.
  return InlineEnglishWord{value->substr(0, value->find('\t')), inline_rank(*value) == 0};
}

std::optional<std::string_view> EmojiSplit::next() {
  if (done_) return std::nullopt;
  const std::size_t space = rest_.find(' ');
  if (space == std::string_view::npos) {
    // The rest after the last space is a piece too, so an empty value yields one empty piece
    // before the end.
    done_ = true;
    return rest_;
  }
  const std::string_view piece = rest_.substr(0, space);
  rest_.remove_prefix(space + 1);
  return piece;
}

std::optional<EmojiSplit> inline_emoji_for_word(std::string_view word) {
  std::optional<std::string_view> value;
  // Only words that are wholly ASCII are lowered; any other word is looked up byte for byte.
  if (is_ascii(word)) {
    std::string lower(word);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    value = inline_table_lookup(inline_tables().emoji, lower);
  } else {
    value = inline_table_lookup(inline_tables().emoji, word);
  }
  if (!value) return std::nullopt;
  return EmojiSplit(*value);
}

std::optional<std::string_view> EmojiPieces::next() {
  if (left_ == 0) return std::nullopt;
  // The count is for pieces handed out, not pieces examined. With two left and the first of "a b
  // c" excluded, the calls give b, then c, then nothing.
  --left_;
  while (const std::optional<std::string_view> piece = split_.next()) {
    bool excluded = false;
    for (const std::string& text : excluded_) excluded = excluded || text == *piece;
    if (!excluded) return piece;
  }
  left_ = 0;
  return std::nullopt;
}

}  // namespace tavn
