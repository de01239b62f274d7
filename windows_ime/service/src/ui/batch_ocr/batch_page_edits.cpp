// SPDX-License-Identifier: Apache-2.0
// Moving and removing pages: edits of the loaded job made on the window's thread, saved at once.
#include <string>
#include <utility>

#include "ocr/batch/job_file.h"
#include "store/settings_store.h"
#include "ui/batch_ocr/batch_account_check.h"
#include "ui/batch_ocr/batch_ocr_job_operations.h"

namespace tavn {
namespace {

inline constexpr std::string_view kChoose = "batch_ocr.choose";

// Runs edit on a copy of the account's job under the state's lock; the copy replaces the job only
// once its file is saved, so the list never shows an order the file does not hold. edit answers
// false for a page index out of range.
template <typename Edit>
Result<void> edit_loaded_job(BatchHandle& handle, Edit edit) {
  Result<AccountIdentity> account = require_batch_account(handle);
  if (!account) return std::unexpected(std::move(account.error()));
  const std::string api_base = current_batch_identity(*handle.context).api_base;
  auto guard = handle.state->lock();
  if (!guard) return std::unexpected(std::string(kBatchFailed));
  BatchState& state = **guard;
  if (state.busy) return std::unexpected(std::string(kBatchRecognizing));
  if (!job_belongs_to(state.job, api_base, *account)) return std::unexpected(std::string(kChoose));
  Job job = clone_job(*state.job);
  if (!edit(job.pages)) return std::unexpected(std::string(kBatchFailed));
  Result<void> saved = save_job_file(batch_data_root(*handle.context), job, handle.context->log);
  if (!saved) return saved;
  state.job = std::move(job);
  return {};
}

}  // namespace

Result<void> move_page(BatchHandle& handle, std::uint64_t index, int step) {
  return edit_loaded_job(handle, [index, step](std::vector<Page>& pages) {
    if (step != -1 && step != 1) return false;
    if (step < 0 && index == 0) return false;
    const std::uint64_t target = step < 0 ? index - 1 : index + 1;
    // index + 1 wraps to 0 at the top of the range: then index itself is out of range.
    if (index >= pages.size() || target >= pages.size()) return false;
    std::swap(pages[index], pages[target]);
    return true;
  });
}

Result<void> remove_page(BatchHandle& handle, std::uint64_t index) {
  return edit_loaded_job(handle, [index](std::vector<Page>& pages) {
    if (index >= pages.size()) return false;
    pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  });
}

}  // namespace tavn
