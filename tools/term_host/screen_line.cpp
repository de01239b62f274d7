// SPDX-License-Identifier: Apache-2.0
#include "term_host/screen_line.h"

#include <fmt/format.h>

namespace tavn {

// Folds each answer into a ScreenView and renders that view beside the document as one line, with
// take leaving the view alone when this test finds nothing about the composition.
bool tells_composition(const response::KeyResponse& answer) {
  return answer.composing || answer.candidates || answer.commit_text || answer.delete_before != 0 ||
         answer.candidate_revision || answer.candidates_visible || answer.candidates_pending;
}

void ScreenView::take(const response::KeyResponse& answer) {
  if (!tells_composition(answer)) return;
  composing = answer.composing.value_or("");
  if (answer.candidates) {
    candidates = *answer.candidates;
  } else if (!answer.candidates_visible) {
    // With candidates_visible set and no list, the old rows stay while selection and page below
    // still change.
    candidates.clear();
  }
  selected = answer.selected;
  page = answer.page;
  page_count = answer.page_count;
  has_more = answer.has_more;
}

std::string screen_line(const Document& document, const ScreenView& view, const std::vector<std::string>& notices) {
  std::string line = document.shown("|");
  if (!view.composing.empty()) line += fmt::format("  ‹{}›", view.composing);
  if (!view.candidates.empty()) {
    line += " ";
    for (std::size_t i = 0; i < view.candidates.size(); ++i) {
      const Cand& cand = view.candidates[i];
      const std::string row = fmt::format("{}.{}", cand.label, cand.display.value_or(cand.text));
      // A selected index past the last row brackets none.
      line += i == view.selected ? fmt::format(" [{}]", row) : " " + row;
    }
    // page counts from 0, so page 0 of 2 shows as 1/2.
    if (view.page_count > 0) line += fmt::format("  {}/{}", view.page + 1, view.page_count);
    if (view.has_more) line += "+";
  }
  for (const std::string& notice : notices) line += "  ! " + notice;
  return line;
}

}  // namespace tavn
