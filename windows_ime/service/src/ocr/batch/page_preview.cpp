// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/page_preview.h"

#include <optional>
#include <utility>

#include "store/settings_store.h"

namespace tavn {
namespace {

// What the preview needs of the job, copied out under the state's lock.
struct PreviewedPage {
  std::vector<std::filesystem::path> sources;
  std::string language;
  std::uint64_t global_index = 0;
  std::string binding_hash;
};

using PreviewResult = std::variant<std::vector<std::uint8_t>, std::string>;

std::variant<PreviewedPage, std::string> find_page(BatchHandle& handle, std::string_view request_id) {
  // Taken before the state is locked, so this call does not run while the lock is held.
  const BatchIdentity identity = current_batch_identity(*handle.context);
  auto state = handle.state->lock();
  if (!state) return std::string(kBatchFailed);
  const std::optional<Job>& job = (*state)->job;
  // A job made for another server or account counts as no job here, and so does any job while
  // nobody is signed in: the answer is then the same as for an empty state.
  if (!job || job->api_base != identity.api_base || !identity.account ||
      job->account_id != identity.account->user_id) {
    return std::string(kBatchChoose);
  }
  for (const Page& page : job->pages) {
    if (page.request_id != request_id) continue;
    // A page without source paths of its own falls back to the job's. Everything is copied because
    // the lock ends with this function, while the decoder works from these values afterwards.
    return PreviewedPage{page.source_paths.empty() ? job->paths : page.source_paths, job->language,
                         page.input.global_index, page.input.binding_hash};
  }
  return std::string(kBatchFailed);
}

PreviewResult rendered(BatchHandle& handle, const PreviewedPage& wanted) {
  LogSink& log = handle.context->log;
  Result<DecoderProcess> process = spawn_ocr_decoder(handle.decoder, wanted.sources, wanted.language);
  if (!process) return decoder_file_error(log, process.error());
  // The answer unless the check below passes: it stands both when the documents now have too few
  // pages and when the page at that index has another binding hash.
  PreviewResult result = std::string(kBatchFileChanged);
  const std::vector<InputPage>& pages = process->pages;
  // The index comes from the job and the list from the newly started decoder, so the bounds test
  // has to come before the element is read.
  if (wanted.global_index < pages.size() && pages[wanted.global_index].binding_hash == wanted.binding_hash) {
    Result<std::vector<std::uint8_t>> png = render_decoder_page(*process, wanted.global_index);
    result = png ? PreviewResult(std::move(*png)) : PreviewResult(decoder_file_error(log, png.error()));
  }
  // Reached after a good render, a failed one and a mismatch alike; a return added between the
  // spawn and this line would skip it.
  close_decoder_process(*process);
  return result;
}

}  // namespace

void render_page_preview(std::shared_ptr<BatchHandle> handle, std::string request_id, PreviewSender sender) {
  (void)load_job_list(*handle);
  // Searched only after the job list has been loaded, since find_page looks at nothing but what
  // the state holds.
  std::variant<PreviewedPage, std::string> found = find_page(*handle, request_id);
  PreviewResult result = std::holds_alternative<std::string>(found)
                             ? PreviewResult(std::get<std::string>(std::move(found)))
                             : rendered(*handle, std::get<PreviewedPage>(found));
  (void)sender.send(PagePreview{std::move(request_id), std::move(result)});
}

}  // namespace tavn
