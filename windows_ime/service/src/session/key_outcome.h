#pragma once
// The answer of one key step before its commit token is stamped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/messages.h"

namespace tavn {

struct KeyOutcome {
  bool eaten = false;
  std::optional<std::string> commit_text;
  std::uint32_t delete_before = 0;
  std::uint32_t caret_back = 0;  // UTF-16 units the caret moves back after the commit
  std::optional<std::string> composing;
  std::optional<std::vector<Cand>> candidates;
};

}  // namespace tavn
