// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/batch_run.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ocr/batch/batch_model_ready.h"
#include "ocr/batch/decoder_slot.h"
#include "ocr/batch/job_file.h"
#include "ocr/ocr_error_text.h"
#include "ocr/ocr_languages.h"
#include "ocr/ocr_routing.h"
#include "ocr/ocr_source.h"
#include "offline/runtime.h"
#include "store/account_state.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

constexpr unsigned __int128 kNanosPerSecond = 1'000'000'000;

Result<void> failed(std::string key) { return std::unexpected(std::move(key)); }

// The run's own view of its surroundings, asked at every check point.
struct RunContext {
  BatchHandle& handle;
  Job& job;
  BatchIdentity identity;
  LogSink& log;

  bool stopped() const { return handle.stop.load() || !operation_still_current(handle, identity); }
  Result<void> save() const { return save_and_publish_job(handle, job); }
};

// The key that ends the run before any page, or none.
std::optional<std::string> precheck_failure(const RunContext& run) {
  if (!current_account_user_id(*run.handle.context)) {
    return ocr_error_notice_key(run.log, ApiError{ApiError::Kind::SignedOut, {}, 0});
  }
  const auto kit_tag = local_ocr_language(run.job.language);
  if (!kit_tag) return ocr_error_notice_key(run.log, kit_tag.error());
  return std::nullopt;
}

bool needs_model_check(const Job& job) {
  return std::ranges::any_of(job.pages, [](const Page& page) { return page.included && page.state != PageState::Done; });
}

std::uint64_t whole_seconds(unsigned __int128 nanos) { return static_cast<std::uint64_t>(nanos / kNanosPerSecond); }

enum class PageEnd { next_page, end_run };

// The page's change saved and shown, then where the run goes; a failed save ends it with its error.
Result<PageEnd> saved_then(const RunContext& run, PageEnd then) {
  Result<void> saved = run.save();
  if (!saved) return std::unexpected(std::move(saved.error()));
  return then;
}

// Steps 5 to 10 for one page whose decoder and page check passed: the page ends Failed,
// Cancelled or Done, each saved.
Result<PageEnd> recognize_page(RunContext& run, Page& page, DecoderProcess& decoder, OfflineRuntime& runtime) {
  page.state = PageState::Recognizing;
  page.error.clear();
  if (Result<PageEnd> saved = saved_then(run, PageEnd::next_page); !saved) return saved;

  Result<std::vector<std::uint8_t>> png = render_decoder_page(decoder, page.input.global_index);
  if (!png) {
    page.state = PageState::Failed;
    page.error = decoder_file_error(run.log, png.error());
    return saved_then(run, PageEnd::next_page);
  }
  if (run.stopped()) {
    page.state = PageState::Cancelled;
    return saved_then(run, PageEnd::end_run);
  }

  // The tag is known good: the precheck refused a job language without one.
  const std::string_view kit_tag = *local_ocr_language(run.job.language);
  std::expected<std::string, ApiError> text = kit_recognition(runtime, kit_tag, *png);
  if (!text) {
    page.text.clear();
    page.error = ocr_error_notice_key(run.log, text.error());
    page.state = PageState::Failed;
  } else {
    ocr_source(runtime, OcrSource::local);
    if (run.stopped()) {
      // Recognised for an account or a run that is gone: the text is not theirs to keep.
      page.text.clear();
      page.state = PageState::Cancelled;
    } else {
      page.text = std::move(*text);
      page.completed_at = whole_seconds(batch_wall_nanos(run.handle));
      page.error.clear();
      page.state = PageState::Done;
    }
  }
  return saved_then(run, PageEnd::next_page);
}

}  // namespace

Result<void> run_batch_ocr_job(BatchHandle& handle, Job& job, const AccountIdentity& login) {
  RunContext run{handle, job, BatchIdentity{job.api_base, login}, handle.context->log};
  const bool unfinished = std::ranges::any_of(job.pages, [](const Page& page) { return page.state != PageState::Done; });
  if (unfinished) {
    if (run.stopped()) return {};
    if (std::optional<std::string> refused = precheck_failure(run)) return failed(std::move(*refused));
  }
  if (Result<void> saved = run.save(); !saved) return saved;

  std::shared_ptr<OfflineRuntime> runtime;
  if (needs_model_check(job)) {
    runtime = batch_offline_runtime(handle);
    if (!runtime || !batch_ocr_model_ready_in(runtime->layout, job.language)) return failed(std::string(kBatchNeedsModel));
  }

  DecoderSlot decoders(handle.decoder);
  for (Page& page : job.pages) {
    if (!page.included || page.state == PageState::Done) continue;
    if (run.stopped()) return {};
    const std::vector<std::filesystem::path>& sources = page.source_paths.empty() ? job.paths : page.source_paths;
    Result<DecoderProcess*> decoder = decoders.for_paths(sources, job.language);
    if (!decoder) return failed(decoder_file_error(run.log, decoder.error()));
    const std::vector<InputPage>& listed = (*decoder)->pages;
    const std::uint64_t index = page.input.global_index;
    if (index >= listed.size() || listed[index].binding_hash != page.input.binding_hash) {
      return failed(std::string(kBatchFileChanged));
    }
    Result<PageEnd> ended = recognize_page(run, page, **decoder, *runtime);
    if (!ended) return failed(std::move(ended.error()));
    if (*ended == PageEnd::end_run) return {};
  }
  return {};
}

Result<void> save_and_publish_job(BatchHandle& handle, const Job& job) {
  if (Result<void> saved = save_job_file(batch_data_root(*handle.context), job, handle.context->log); !saved) {
    return saved;
  }
  (void)load_job_list(handle);
  auto guard = handle.state->lock();
  if (!guard) return {};
  BatchState& state = **guard;
  const bool shown_for_this_job = state.loaded && state.pending && *state.loaded == *state.pending &&
                                  job.api_base == state.loaded->api_base && state.loaded->account &&
                                  job.account_id == state.loaded->account->user_id;
  if (shown_for_this_job) state.job = clone_job(job);
  return {};
}

void run_batch_ocr_thread(RunRequest request) {
  BatchHandle& handle = *request.handle;
  Result<void> ran = run_batch_ocr_job(handle, request.job, request.login);
  (void)load_job_list(handle);
  auto guard = handle.state->lock();
  // A broken state lock: start_batch_operation reports it for the next operation.
  if (!guard) return;
  finish_batch_operation(**guard, request.identity, ran ? BatchOutcome{} : BatchOutcome{std::move(ran.error())});
}

}  // namespace tavn
