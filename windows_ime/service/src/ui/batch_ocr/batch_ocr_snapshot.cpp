// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_snapshot.h"

#include <memory>
#include <string>
#include <string_view>

#include "ocr/batch/batch_model_ready.h"
#include "offline/runtime.h"
#include "store/settings_store.h"
#include "text_catalog/ui_strings.h"
#include "ui/batch_ocr/batch_account_check.h"

namespace tavn {
namespace {

std::string_view page_state_key(PageState state) {
  switch (state) {
    case PageState::Queued: return "batch_ocr.queued";
    case PageState::Recognizing: return "batch_ocr.recognizing";
    case PageState::Done: return "batch_ocr.done";
    case PageState::Failed: return "batch_ocr.failed";
    case PageState::Cancelled: return "batch_ocr.cancelled";
  }
  return "batch_ocr.queued";
}

BatchOcrViewRow view_row(const Page& page, const UiTables& tables) {
  BatchOcrViewRow row;
  row.page_key = page.request_id;
  row.label = page.input.label;
  row.state_key = std::string(page_state_key(page.state));
  row.status_text = localized_text(tables, page.error.empty() ? std::string_view(row.state_key) : page.error);
  if (page.state == PageState::Done) row.result_text = page.text;
  row.included = page.included;
  return row;
}

// The job is shown only to the account and server it was made for.
bool job_is_current(const Job& job, const BatchIdentity& current) {
  return current.account && job_belongs_to(job, current.api_base, *current.account);
}

bool model_installed(const BatchHandle& handle, std::string_view language) {
  const std::shared_ptr<OfflineRuntime> runtime = batch_offline_runtime(handle);
  return runtime && batch_ocr_model_ready_in(runtime->layout, language);
}

}  // namespace

BatchOcrView build_batch_ocr_view(BatchHandle& handle) {
  (void)load_job_list(handle);
  // Read before the lock, as the job list does: the settings and the account have locks of their own.
  const BatchIdentity current = current_batch_identity(*handle.context);
  const UiTables tables = ui_string_tables(current_settings(*handle.context)->ui_language);

  BatchOcrView view;
  bool owner_matches = false;
  {
    auto guard = handle.state->lock();
    if (!guard) {
      // A thread died holding the state: show nothing of it, and say so, so the window stays usable.
      view.notice_text = localized_text(tables, kBatchFailed);
      return view;
    }
    const BatchState& state = **guard;
    owner_matches = state.loaded == current;
    const Job* job = state.job && owner_matches && job_is_current(*state.job, current) ? &*state.job : nullptr;
    if (job != nullptr) {
      view.rows.reserve(job->pages.size());
      for (const Page& page : job->pages) view.rows.push_back(view_row(page, tables));
    }
    view.language_code = job != nullptr ? job->language : state.language;
    view.running = state.busy;
    view.stopping = state.busy && handle.stop.load();
    if (owner_matches) view.notice_text = localized_text(tables, state.message);
  }
  for (const BatchOcrViewRow& row : view.rows) {
    const bool done = row.state_key == "batch_ocr.done";
    if (done && row.included) ++view.done_count;
    if (!done && row.included && !view.running) view.has_work = true;
  }
  // A look at the package's folder: kept outside the lock the workers wait on.
  view.model_ready = owner_matches && model_installed(handle, view.language_code);
  return view;
}

}  // namespace tavn
