// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/page_include_toggle.h"

#include <optional>
#include <string_view>

#include "ocr/batch/job_file.h"
#include "ocr/batch/page_preview.h"
#include "store/settings_store.h"
#include "ui/batch_ocr/batch_account_check.h"
#include "ui/batch_ocr/batch_ocr_refresh.h"

namespace tavn {
namespace {

bool job_of_signed_in_account(const BatchState& state, const BatchIdentity& current) {
  return state.loaded && *state.loaded == current && current.account &&
         job_belongs_to(state.job, current.api_base, *current.account);
}

// Flips the page in the shared job and writes the job file, all under the state's lock so the
// recognition worker never sees the flag half-saved. Answers the key to show, if any.
std::optional<std::string_view> flip_in_shared_job(BatchHandle& batch, std::uint64_t index) {
  auto guard = batch.state->lock();
  if (!guard) return kBatchFailed;
  BatchState& state = **guard;
  if (state.busy) return kBatchRecognizing;
  if (!batch.context || !job_of_signed_in_account(state, current_batch_identity(*batch.context))) return kBatchChoose;
  Job& job = *state.job;
  if (index >= job.pages.size()) return kBatchFailed;
  Page& page = job.pages[index];
  page.included = !page.included;
  // The flag stays flipped in memory either way: the next save of the job writes it.
  if (!save_job_file(batch_data_root(*batch.context), job, batch.context->log)) return kBatchStorageError;
  return std::nullopt;
}

}  // namespace

void toggle_page_included(BatchOcrWindow& window, std::uint64_t index) {
  // A running job's pages are fixed; the view's rows bound what the user can have clicked.
  if (window.view.running || index >= window.view.rows.size()) return;
  const std::optional<std::string_view> key = window.batch ? flip_in_shared_job(*window.batch, index) : kBatchChoose;
  if (key) show_toast(window, *key);
  refresh_batch_ocr_window(window);
}

}  // namespace tavn
