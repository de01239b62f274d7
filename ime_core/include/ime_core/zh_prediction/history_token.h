// SPDX-License-Identifier: Apache-2.0
#pragma once
// One token of prediction history: a vocabulary word, one of the query's external words, the
// start of a sentence, or any other text; and the two-token history state of the n-gram model.
#include <compare>
#include <cstddef>
#include <cstdint>

namespace tavn {

enum class HistoryTokenKind : std::uint32_t {
  LexiconWord = 0,
  ExternalWord = 1,
  SentenceStart = 2,
  OtherToken = 3,
  None = 0xFFFFFFFFu,  // an empty history slot
};

// An empty slot first, then by kind in declaration order; only words carry an id that counts.
struct HistoryToken {
  HistoryTokenKind kind = HistoryTokenKind::None;
  std::uint32_t id = 0;

  bool is_word() const { return kind == HistoryTokenKind::LexiconWord || kind == HistoryTokenKind::ExternalWord; }

  friend std::strong_ordering operator<=>(const HistoryToken& a, const HistoryToken& b) {
    const bool a_empty = a.kind == HistoryTokenKind::None;
    const bool b_empty = b.kind == HistoryTokenKind::None;
    if (a_empty || b_empty) return b_empty <=> a_empty;
    if (a.kind != b.kind) return a.kind <=> b.kind;
    return a.is_word() ? a.id <=> b.id : std::strong_ordering::equal;
  }
  friend bool operator==(const HistoryToken& a, const HistoryToken& b) { return (a <=> b) == 0; }
};

// Agrees with the token equality: a non-word's id is not hashed.
inline std::uint64_t history_token_bits(HistoryToken token) {
  return (std::uint64_t{static_cast<std::uint32_t>(token.kind)} << 32) | (token.is_word() ? token.id : 0u);
}

// The history a word is predicted after: the previous token (empty when absent) and the last one.
// Ordered by the previous token, then the last.
struct LatticeState {
  HistoryToken previous;
  HistoryToken last;
  friend auto operator<=>(const LatticeState&, const LatticeState&) = default;
  friend bool operator==(const LatticeState&, const LatticeState&) = default;
};

}  // namespace tavn
