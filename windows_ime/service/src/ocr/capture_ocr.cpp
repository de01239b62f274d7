// SPDX-License-Identifier: Apache-2.0
#include "ocr/capture_ocr.h"

#include <utility>

#include "net/api_client.h"
#include "ocr/ocr_error_text.h"
#include "shared_state/posted_record.h"
#include "text_catalog/ui_strings.h"
#include "threads/named_thread.h"

namespace tavn {
namespace {

CaptureOcrResultMsg outcome(const CaptureOcrJob& job, CaptureOcrKind kind, std::optional<std::string> text) {
  return CaptureOcrResultMsg{static_cast<std::uint8_t>(kind), std::move(text), job.owner, job.generation};
}

CaptureOcrResultMsg recognised_region(ScreenOcr& ocr, const CaptureOcrJob& job, const CaptureRegion& region) {
  // The copy's own failure text names a system call; the user is shown the generic one.
  const std::expected<std::vector<std::uint8_t>, std::string> png = ocr.copy_region(region);
  if (!png) {
    return outcome(job, CaptureOcrKind::Error, localized_text(current_ui_string_tables(), "msg.tr.capture_failed"));
  }
  const ApiClient client = join_api_url(job.api_base, job.token, job.agent);
  std::expected<std::string, ApiError> text = ocr.recognize(job.language_code, *png, client, {});
  if (!text) return outcome(job, CaptureOcrKind::Error, capture_error_text(text.error(), current_ui_string_tables()));
  return outcome(job, CaptureOcrKind::Text, std::move(*text));
}

}  // namespace

void capture_ocr(ScreenOcr& ocr, CaptureOcrJob job) {
  // The window is hidden while the user selects: it owns the focus, so no liveness check.
  const std::optional<CaptureRegion> region = ocr.select_region(nullptr);
  if (post_record(job.window, kCaptureFinishedMessage,
                  std::make_unique<CaptureFinishedMsg>(CaptureFinishedMsg{job.owner, job.generation}))) {
    return;  // the window is gone
  }
  auto result = std::make_unique<CaptureOcrResultMsg>(region ? recognised_region(ocr, job, *region)
                                                             : outcome(job, CaptureOcrKind::Cancelled, std::nullopt));
  (void)post_record(job.window, kCaptureOcrResultMessage, std::move(result));
}

bool start_capture_ocr(std::shared_ptr<ScreenOcr> ocr, CaptureOcrJob job) {
  return start_named_thread(std::string(kTranslationOcrThread),
                            [ocr = std::move(ocr), job = std::move(job)]() mutable { capture_ocr(*ocr, std::move(job)); });
}

}  // namespace tavn
