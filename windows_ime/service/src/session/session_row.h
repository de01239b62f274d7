// SPDX-License-Identifier: Apache-2.0
#pragma once
// One row of a session's candidate list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/messages.h"

namespace tavn {

enum class SessionRowKind : std::uint8_t {
  Engine = 0,
  InlineCalc = 1,
  Phrase = 2,
  Emoji = 3,
  QuickDateTime = 4,
  EnglishWord = 5,
  CaseSuffix = 6,
};

// Rows numbered by the answer that shows them carry this label kind until then.
inline constexpr std::uint8_t kUnnumberedLabel = 0xFF;

struct SessionRow {
  SessionRowKind kind = SessionRowKind::Engine;
  Cand cand;  // the text, score and display of the row
  std::optional<std::uint64_t> engine_index{};  // the row's place in the engine's answer (engine rows)
  std::vector<std::string> words{};             // its word segmentation, which unlearning forgets
  std::optional<std::string> reading{};         // the keys it stands for
  std::optional<std::string> expression{};      // the calculator row: what was evaluated
  std::optional<std::string> phrase_key{};      // phrase rows: the entry marked recently used
  std::uint64_t consumed = 0;                   // bytes of the composition text it takes
  bool corrected = false;                       // shows the correction mark
  std::uint8_t label_kind = kUnnumberedLabel;
  // A case-suffix picker row: the digit that opened the picker and the row's number from 1.
  std::uint32_t picker_digit = 0;
  std::uint32_t picker_label = 0;
};

}  // namespace tavn
