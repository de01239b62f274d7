// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the user saw when a candidate was chosen: the rows a session showed for one composition,
// each tied to its page row or kept as the session's own row, handed to the call surface as the
// composition's choice trace, with one prepared choice per shown row for the session to pick from.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/engine_texts.h"
#include "engine_mgr/model_writer.h"
#include "ime_core/base/result.h"
#include "ime_core/choice_event/choice_rows.h"
#include "ime_core/engine_owner_ffi/choice_calls.h"

namespace tavn {

// One shown row's publication handle.
class PreparedChoice {
 public:
  explicit PreparedChoice(RowAction* action) : action_(action) {}
  PreparedChoice(const PreparedChoice&) = delete;
  PreparedChoice& operator=(const PreparedChoice&) = delete;
  ~PreparedChoice() { free_row_action(&action_); }

  const RowAction* action() const { return action_; }

 private:
  RowAction* action_;
};

using PreparedChoiceRef = std::shared_ptr<const PreparedChoice>;

// A shown row as the choice trace takes it.
struct ShownUiRow {
  std::uint32_t source = 0;    // 0 an engine page row; 1, 2, 3 the session's own rows
  std::uint32_t page_row = 0;  // for source 0
  std::string text;
  std::string label;
  std::uint64_t n = 0;
};

// The rows in display order: texts, then labels, then sources and page rows are checked in turn.
Result<std::vector<ShownUiRow>> shown_ui_rows(const std::vector<EngineCandidate>& shown);

// One prepared choice per shown row, in display order; "缺少原生候选页面权限" without a page.
Result<std::vector<PreparedChoiceRef>> record_choice_trace(WriterShared& writer, CompositionTrace& trace,
                                                           const PageHandleHolder* page,
                                                           const std::vector<EngineCandidate>& shown);

}  // namespace tavn
