// SPDX-License-Identifier: Apache-2.0
#pragma once
// Up to three signed terms that end a candidate's score: the language term, penalties, bonuses.
#include <array>
#include <cstdint>

namespace tavn {

struct TerminalTerm {
  bool subtract = false;
  double value = 0.0;
};

struct TerminalTerms {
  std::array<TerminalTerm, 3> slots{};
  std::uint8_t count = 0;  // slots in use, at most 3
};

}  // namespace tavn
