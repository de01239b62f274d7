// SPDX-License-Identifier: Apache-2.0
#pragma once
// The answer of one key step before its commit token is stamped.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/messages.h"
#include "render/candidate_layout.h"
#include "session/session_row.h"

namespace tavn {

struct KeyOutcome {
  bool eaten = false;
  std::optional<std::string> commit_text;
  std::uint32_t delete_before = 0;
  std::uint32_t caret_back = 0;  // UTF-16 units the caret moves back after the commit
  std::optional<std::string> composing;
  std::optional<std::vector<Cand>> candidates;
  std::optional<HostKey> host_key;
  // The commit ends with the one-space separator of a candidate commit.
  bool candidate_space = false;

  // The candidate part: the visible page's rows and geometry, as the session had them.
  std::vector<SessionRow> rows;
  CandidateTextLayout page_layout;
  std::uint64_t candidate_generation = 0;
  std::uint64_t selected = 0;  // relative to the page's first row
  std::uint64_t page = 0;
  std::uint64_t page_count = 0;
  bool candidates_visible = false;
  bool has_more = false;
  bool candidates_pending = false;
  bool selection_shown = false;
  bool expanded = false;
};

// What a key step answers before its candidate part is filled: nothing changed, the key taken.
inline KeyOutcome eaten_outcome() {
  KeyOutcome outcome;
  outcome.eaten = true;
  return outcome;
}

}  // namespace tavn
