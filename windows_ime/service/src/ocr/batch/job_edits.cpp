// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/job_edits.h"

#include <optional>
#include <utility>

#include "ocr/batch/decoder_slot.h"
#include "ocr/batch/job_file.h"
#include "ocr/batch/new_pages.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

bool edit_stopped(const BatchHandle& handle, const AccountIdentity& login, const Job& job) {
  return handle.stop.load() || !operation_still_current(handle, BatchIdentity{job.api_base, login});
}

BatchOutcome saved_or_error(BatchHandle& handle, Job job) {
  Result<void> saved = save_job_file(batch_data_root(*handle.context), job, handle.context->log);
  if (!saved) return std::move(saved.error());
  return job;
}

void finish_edit(BatchHandle& handle, const BatchIdentity& identity, BatchOutcome outcome) {
  (void)load_job_list(handle);
  auto guard = handle.state->lock();
  // A broken state lock: start_batch_operation reports it for the next operation.
  if (!guard) return;
  finish_batch_operation(**guard, identity, std::move(outcome));
}

// New pages of the files, each remembering them; the error is the catalog key for the window.
Result<std::vector<Page>> pages_of_files(BatchHandle& handle, const std::vector<std::filesystem::path>& paths,
                                         std::string_view language, std::uint64_t user_id,
                                         std::optional<DecoderProcess>& process) {
  Result<DecoderProcess> started = spawn_ocr_decoder(handle.decoder, paths, language);
  if (!started) return std::unexpected(decoder_file_error(handle.context->log, started.error()));
  process = std::move(*started);
  std::vector<Page> pages = new_pages_from_input(process->pages, user_id, batch_wall_nanos(handle));
  for (Page& page : pages) page.source_paths = paths;
  return pages;
}

BatchOutcome new_job_outcome(NewJobRequest& request) {
  BatchHandle& handle = *request.handle;
  std::optional<DecoderProcess> process;
  Result<std::vector<Page>> pages =
      pages_of_files(handle, request.paths, request.language, request.login.user_id, process);
  if (!pages) return std::move(pages.error());
  Job job;
  job.account_id = request.login.user_id;
  job.api_base = std::move(request.api_base);
  job.language = std::move(request.language);
  job.paths = std::move(request.paths);
  job.pages = std::move(*pages);
  BatchOutcome outcome =
      edit_stopped(handle, request.login, job) ? BatchOutcome(std::string(kBatchCancelled)) : saved_or_error(handle, job);
  close_decoder_process(*process);
  return outcome;
}

BatchOutcome appended_outcome(AppendFilesRequest& request) {
  BatchHandle& handle = *request.handle;
  Job& job = request.job;
  std::optional<DecoderProcess> process;
  Result<std::vector<Page>> pages = pages_of_files(handle, request.paths, job.language, request.login.user_id, process);
  if (!pages) return std::move(pages.error());
  BatchOutcome outcome = std::string(kBatchCancelled);
  if (!edit_stopped(handle, request.login, job)) {
    // Pages listed before pages kept their own files: they keep the list they were counted in.
    for (Page& page : job.pages) {
      if (page.source_paths.empty()) page.source_paths = job.paths;
    }
    job.paths.insert(job.paths.end(), request.paths.begin(), request.paths.end());
    job.pages.insert(job.pages.end(), std::make_move_iterator(pages->begin()), std::make_move_iterator(pages->end()));
    outcome = saved_or_error(handle, std::move(job));
  }
  close_decoder_process(*process);
  return outcome;
}

BatchOutcome language_change_outcome(LanguageChangeRequest& request) {
  BatchHandle& handle = *request.handle;
  Job& job = request.job;
  const unsigned __int128 time = batch_wall_nanos(handle);
  unsigned __int128 counter = 0;
  DecoderSlot decoders(handle.decoder);
  for (Page& page : job.pages) {
    if (edit_stopped(handle, request.login, job)) return std::string(kBatchCancelled);
    const std::vector<std::filesystem::path> sources = page.source_paths.empty() ? job.paths : page.source_paths;
    Result<DecoderProcess*> decoder = decoders.for_paths(sources, request.language);
    if (!decoder) return decoder_file_error(handle.context->log, decoder.error());
    const InputPage* found = nullptr;
    for (const InputPage& listed : (*decoder)->pages) {
      if (listed.source_index == page.input.source_index && listed.page_index == page.input.page_index) {
        found = &listed;
        break;
      }
    }
    if (found == nullptr) return std::string(kBatchFileChanged);
    page.source_paths = sources;
    page.request_id = page_request_id(request.login.user_id, time + counter, found->binding_hash);
    page.input = *found;
    page.state = PageState::Queued;
    page.text.clear();
    page.error.clear();
    page.completed_at.reset();
    ++counter;
  }
  job.language = std::move(request.language);
  return saved_or_error(handle, std::move(job));
}

}  // namespace

void new_job_from_files(NewJobRequest request) {
  BatchOutcome outcome = new_job_outcome(request);
  finish_edit(*request.handle, request.identity, std::move(outcome));
}

void append_files_to_job(AppendFilesRequest request) {
  BatchOutcome outcome = appended_outcome(request);
  finish_edit(*request.handle, request.identity, std::move(outcome));
}

void change_job_language(LanguageChangeRequest request) {
  BatchOutcome outcome = language_change_outcome(request);
  finish_edit(*request.handle, request.identity, std::move(outcome));
}

}  // namespace tavn
