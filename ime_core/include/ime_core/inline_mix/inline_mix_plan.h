#pragma once
// Where an English word and emoji go among the Chinese candidates: decided from the typed keys
// and the candidate texts alone, so the connection thread and the candidate worker decide alike.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavn {

struct InlineMixInsert {
  std::string text;
  std::uint64_t position = 0;  // index in the list after every insert
  bool is_emoji = false;

  bool operator==(const InlineMixInsert&) const = default;
};

struct InlineMixPlan {
  std::vector<InlineMixInsert> inserts;  // ascending position
  std::vector<std::uint64_t> removals;   // indices into the candidate texts given

  bool operator==(const InlineMixPlan&) const = default;
};

// The English word of the keys goes first when they are no pinyin (an override word also when
// they begin a syllable), fifth when they spell pinyin; a candidate already at or above that place
// stays, one below it moves up. The emoji of the first text with any follow it directly.
InlineMixPlan inline_mix(std::string_view keys, std::span<const std::string_view> candidates, bool english, bool emoji);

}  // namespace tavn
