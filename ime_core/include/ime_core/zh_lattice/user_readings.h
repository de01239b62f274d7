// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the lattice reads of the learned state beside the engine: the reading words with their
// spellings, and the words that learning protects. They come from the attached user model when
// the handle has one, else from the handle's user layer.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ime_core/engine/engine_handle.h"

namespace tavn {

class UserReadings {
 public:
  explicit UserReadings(const EngineHandle& handle);

  // Reading word i is a row of the table; its word id is i with bit 31 set.
  bool has_words() const { return table_ != nullptr && !table_->rows.empty(); }
  std::size_t word_count() const { return table_ == nullptr ? 0 : table_->rows.size(); }
  // Empty for an index outside the words.
  std::string_view word_text(std::uint32_t index) const;
  // The sum of the word's entry weights from -0.0 in entry order (-0.0 without entries), +0.0
  // for an index outside the words.
  double word_weight(std::uint32_t index) const;

  // (spelling, row) sorted by spelling bytewise.
  std::span<const std::pair<std::string, std::size_t>> spellings() const;
  // First spelling not less than text.
  std::size_t spelling_lower_bound(std::string_view text) const;
  // True when some spelling starts with prefix.
  bool continues(std::string_view prefix) const;

  // A key of the registered readings, or a word that some actor of the choice record has learned.
  bool is_protected(std::string_view text) const;
  // False when no text is protected.
  bool protects_any() const;

 private:
  const UserWordTable* table_ = nullptr;
  const ChoiceModel* choice_ = nullptr;
};

// Word id of the reading word in row `row`.
constexpr std::uint32_t reading_word_id(std::size_t row) {
  return static_cast<std::uint32_t>(row) | 0x80000000u;
}

}  // namespace tavn
