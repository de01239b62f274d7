// SPDX-License-Identifier: Apache-2.0
#include "control/screenshot_test_job.h"

#include "control/capture_ended_message.h"
#include "control/control_reply.h"
#include "control/exchange_file.h"
#include "link/connect_failure_text.h"

namespace tavn::settings_control {
namespace {

using job_event::ScreenshotStatus;

// The service's answer is the local kit's only when it says so.
constexpr std::string_view kLocalSource = "local";

// The event's message stays empty for every status; failure texts and recognised text both travel
// inside ScreenshotRecognized, next to the request id and language they belong to.
JobEvent screenshot_event(const ScreenshotTest& test, ScreenshotStatus status, std::string text) {
  return JobEvent{{}, job_event::ScreenshotRecognized{status, std::move(text), test.request_id, test.language}};
}

JobEvent failed(const ScreenshotTest& test, std::string text) {
  return screenshot_event(test, ScreenshotStatus::failed, std::move(text));
}

}  // namespace

// The selector is 0 in a default ScreenshotTest, which gives no code, so a test whose language was
// not set ends as failed.
std::optional<std::string> screenshot_language_code(std::uint8_t selector) {
  switch (selector) {
    case 1: return "mvf";
    case 2: return "mn_cyrl";
    default: return std::nullopt;
  }
}

JobEvent screenshot_ocr_test_job(ScreenOcr& screen, const ScreenshotTest& test) {
  const std::optional<CaptureRegion> region = screen.select_region(nullptr);
  std::optional<std::expected<std::vector<std::uint8_t>, std::string>> png;
  if (region) png = screen.copy_region(*region);
  // Two layers are tested: an empty optional means the selection was cancelled, an error inside it
  // means the copy failed. The message below goes out before either case returns, so the window
  // hears that the capture ended on every path.
  const bool captured = png && png->has_value();
  (void)post_message(test.window, kCaptureEndedMessage, static_cast<std::uintptr_t>(test.request_id), captured ? 1 : 0);
  // Checked before the captured flag, which is also false after a cancelled selection and would
  // report it as failed.
  if (!region) return screenshot_event(test, ScreenshotStatus::cancelled, {});
  if (!captured) return failed(test, settings_link::control_message("msg.tr.capture_failed"));
  const std::optional<std::string> lang = screenshot_language_code(test.language);
  if (!lang) return failed(test, settings_link::control_message("ocr.local.language_unavailable"));
  Result<std::filesystem::path> file = write_exchange_file("offline-screenshot", "png", **png);
  if (!file) return failed(test, std::move(file.error()));
  std::expected<ControlReply, std::string> reply = control_request_job(
      job_route(), control_action::OfflineScreenshot{file->filename().string(), *lang, test.api_base, test.account_id});
  // Comes before the reply is examined, so none of the returns below can skip it.
  remove_exchange_file(*file);
  if (!reply) return failed(test, std::move(reply.error()));
  if (!reply->ok) return failed(test, std::move(reply->message));
  // An agreeing reply from another source counts as a failure, and its text is dropped.
  if (reply->source != kLocalSource) return failed(test, settings_link::control_message("msg.ctl.bad_reply"));
  return screenshot_event(test, ScreenshotStatus::recognized, std::move(reply->text));
}

}  // namespace tavn::settings_control
