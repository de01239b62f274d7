// SPDX-License-Identifier: Apache-2.0
#include "sim/candidate_line.h"

#include <algorithm>

#include "sim/document_line.h"

namespace tavn::sim {

std::string candidate_line(const std::optional<CandidateListView>& element) {
  // Whoever draws it (the service's window, or the application), the user sees this list.
  if (!element || element->candidates.empty()) return {};
  std::string line = "  candidates:";
  const std::size_t count = std::min(element->candidates.size(), kCandidatesShown);
  for (std::size_t index = 0; index < count; ++index) {
    const std::string item = std::to_string(index + 1) + "." + utf8_of(element->candidates[index]);
    line += index == element->selection ? " [" + item + "]" : " " + item;
  }
  return line;
}

}  // namespace tavn::sim
