// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_window.h"

#include <optional>
#include <string>

#include "session/panel_feeds.h"
#include "language/suffix_kind.h"
#include "shared_state/ui_post.h"

namespace tavn {

namespace {

// The number a row shows in place of its place in the list, if any: a picker's label, or a
// Mongolian case suffix's fixed number.
std::optional<std::uint32_t> own_number(const KeyOutcome& outcome, const SessionRow& row) {
  if (row.picker_label != 0) return row.picker_label;
  if (!outcome.selection_shown && row.cand.text.starts_with("\u202F") && row.cand.text.size() > 3) {
    if (const auto kind = mongolian_suffix_kind(row.cand.text)) return static_cast<std::uint32_t>(*kind);
    return 0;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Cand> labelled_candidates(const KeyOutcome& outcome) {
  std::vector<Cand> cands;
  cands.reserve(outcome.rows.size());
  for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
    const SessionRow& row = outcome.rows[i];
    Cand cand = row.cand;
    if (const auto number = own_number(outcome, row)) {
      cand.label = *number != 0 ? std::to_string(*number) : std::string();
    } else {
      cand.label = i < 9 ? std::to_string(i + 1) : std::string();
    }
    cands.push_back(std::move(cand));
  }
  return cands;
}

std::vector<CandidateEntry> candidate_entries(const KeyOutcome& outcome) {
  std::vector<CandidateEntry> entries;
  entries.reserve(outcome.rows.size());
  for (const SessionRow& row : outcome.rows) {
    CandidateEntry entry{row.cand.text, row.cand.display, static_cast<std::uint32_t>(row.kind)};
    if (const auto number = own_number(outcome, row)) entry.number = *number;
    entry.marker = row.corrected ? 1 : 0;
    entries.push_back(std::move(entry));
  }
  return entries;
}

void publish_candidate_window(InputSession& session, const KeyOutcome& outcome, std::uint64_t revision) {
  if (!session.context || !session.context->ui) return;
  UiHandle& ui = *session.context->ui;
  if (!outcome.commit_text && outcome.delete_before == 0 && session.candidates_pending) return;
  if (!outcome.candidates_visible || session.host_draws_candidates) {
    clear_candidate_window(ui, session.connection_id);
    return;
  }
  if (auto state = ui.state.lock()) {
    PublishedCandidateView& view = (*state)->candidate_view;
    view.owner = session.connection_id;
    view.items = labelled_candidates(outcome);
    view.entries = candidate_entries(outcome);
    view.shown = !view.items.empty();
    view.language = session.language;
    view.revision = revision;
    view.selected = outcome.selection_shown ? std::optional<std::uint64_t>(outcome.selected) : std::nullopt;
    view.page = outcome.page;
    view.page_count = outcome.page_count;
    view.has_more = outcome.has_more;
    view.expanded = outcome.expanded;
    view.layout = outcome.page_layout;
    view.candidate_layout = session.settings->candidate_layout;
    view.win_font_size = session.settings->win_font_size;
  }
  request_redraw(ui);
}

}  // namespace tavn
