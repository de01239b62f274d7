// SPDX-License-Identifier: Apache-2.0
#include "ocr/session_capture.h"

#include <utility>

#include "ime_core/base/utf8.h"
#include "ocr/ocr_error_text.h"
#include "ocr/ocr_routing.h"
#include "platform/foreground.h"
#include "shared_state/popup.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// Carries one screen capture of a client session from selection to the text posted back. The
// session must still wait for the capture and its host window must have the focus before and
// during the selection; afterwards only the wait counts. A recognised text ends in a commit event,
// while the failures before and after the selection post a cancel. Once a region is chosen, a
// failure also prepares a notice, shown only if the hub queued the cancel. Everything runs within
// the call, so the callbacks can hold the target by reference.
constexpr std::string_view kCaptureFailedKey = "msg.tr.capture_failed";
constexpr std::string_view kNothingRecognisedKey = "msg.ocr_empty";
constexpr std::uint64_t kCaptureNoticeSeconds = 3;

// Selection succeeds at once with a default region and the copy then fails, so a capture run with
// it ends in the capture-failed notice, without reaching recognition.
class HeadlessScreenOcr final : public ScreenOcr {
 public:
  std::optional<CaptureRegion> select_region(std::function<bool()>) override { return CaptureRegion{}; }
  std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion&) override {
    return std::unexpected(std::string("no screen to copy from"));
  }
};

// Whether the hub queued it: only then does the session still wait for the capture.
bool post_cancel(const OcrSessionTarget& target, std::uint64_t capture) {
  // A target without a hub counts as not queued.
  return target.hub && target.hub->post_session_event(target.connection_id, server_event::TranslationPanelCancel{capture});
}

}  // namespace

std::expected<std::string, ApiError> ScreenOcr::recognize(std::string_view language_code,
                                                          std::span<const std::uint8_t> png, const ApiClient& client,
                                                          const std::function<bool()>& still_wanted) {
  // The default for both implementations, so a replacement can override recognition without
  // touching selection or copying.
  return recognize_capture_image(language_code, png, client, still_wanted);
}

std::shared_ptr<ScreenOcr> headless_screen_ocr() {
  static const std::shared_ptr<ScreenOcr> ocr = std::make_shared<HeadlessScreenOcr>();
  return ocr;
}

bool session_capture_still_valid(EventHub& hub, std::uint64_t connection, std::uint64_t capture,
                                 std::uint64_t host_window) {
  // The hub is asked first; the focus window is read only for a capture the session still waits
  // for.
  return hub.register_event_target(connection, capture) && foreground_focus_window() == host_window;
}

void ocr_session_capture(ScreenOcr& ocr, const OcrRequestContext& context, std::string_view language_code,
                         std::uint64_t capture, const OcrSessionTarget& target) {
  auto still_target = [&target, capture] {
    return target.hub && target.hub->register_event_target(target.connection_id, capture);
  };
  if (!still_target()) {
    (void)post_cancel(target, capture);  // dropped by the hub; nobody waits for it
    return;
  }
  // The client asked from its focus window: a capture over anything else is not what it meant.
  if (foreground_focus_window() != target.host_window) {
    (void)post_cancel(target, capture);
    return;
  }
  const std::optional<CaptureRegion> region = ocr.select_region([&target, capture] {
    // The hub can be dereferenced here because still_target has already returned true, which needs
    // one.
    return session_capture_still_valid(*target.hub, target.connection_id, capture, target.host_window);
  });
  if (!region) {
    (void)post_cancel(target, capture);
    return;
  }
  // The selection can last as long as the user likes, so the wait is asked again before the screen
  // is copied.
  if (!still_target()) return;

  const UiTables tables = ui_string_tables(target.ui_language);
  std::string notice;
  std::expected<std::vector<std::uint8_t>, std::string> png = ocr.copy_region(*region);
  if (!png) {
    notice = localized_text(tables, kCaptureFailedKey);
  } else {
    const ApiClient client = join_api_url(context.api_base, context.token, context.agent);
    // still_target is passed rather than the stricter test used for the selection, so moving the
    // focus during recognition does not cancel it.
    std::expected<std::string, ApiError> text = ocr.recognize(language_code, *png, client, still_target);
    // Trimming only decides whether there is any text; the commit carries it untrimmed. A result
    // of spaces and line breaks counts as nothing recognised.
    if (text && !trim_unicode_white_space(*text).empty()) {
      (void)target.hub->post_session_event(target.connection_id,
                                           server_event::TranslationPanelCommit{capture, std::move(*text)});
      // Returning here keeps a commit from being followed by the cancel below.
      return;
    }
    // A text that reaches this line is blank and gets msg.ocr_empty; otherwise the error chooses
    // the words.
    notice = text ? localized_text(tables, kNothingRecognisedKey) : capture_error_text(text.error(), tables);
  }
  // A recognition the session stopped waiting for ends here too: the hub drops the cancel.
  if (post_cancel(target, capture) && target.ui) show_timed_notice(target.ui, std::move(notice), kCaptureNoticeSeconds, 0);
}

}  // namespace tavn
