#pragma once
// One token of prediction history: a vocabulary word, one of the query's external words, the
// start of a sentence, or any other text. Tokens order by kind in that order, then by id.
#include <compare>
#include <cstdint>

namespace tavn {

enum class HistoryTokenKind : std::uint32_t {
  LexiconWord = 0,
  ExternalWord = 1,
  SentenceStart = 2,
  OtherToken = 3,
  None = 0xFFFFFFFFu,  // an empty history slot
};

struct HistoryToken {
  HistoryTokenKind kind = HistoryTokenKind::None;
  std::uint32_t id = 0;
  friend bool operator==(const HistoryToken&, const HistoryToken&) = default;
  friend auto operator<=>(const HistoryToken&, const HistoryToken&) = default;
};

}  // namespace tavn
