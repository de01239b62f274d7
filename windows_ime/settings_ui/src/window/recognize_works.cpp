// SPDX-License-Identifier: Apache-2.0
#include "window/recognize_works.h"

#include "platform/window_system/window_geometry.h"
#include "shell/clipboard_picture.h"
#include "window/action_dispatch.h"
#include "window/recognize_events.h"
#include "window/recognize_job_starters.h"
#include "window/stored_login.h"
#include "window/translation_request.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// The leading false marks a plain notice; the missing picture in paste_image_work returns true for
// an error.
ToastResult recognizing(const UiTables& texts) { return {false, localized_text(texts, "msg.tr.recognizing")}; }

std::optional<ToastResult> capture_image_work(const PendingAction& action, const ActionStep&) {
  const auto& capture = std::get<pending::CaptureImageText>(action);
  // This overload takes no state, and none is borrowed here. The new generation goes into the job,
  // so results of an earlier request count as stale.
  start_capture_ocr_job(capture.api_base, capture.language_code, begin_translation_request());
  return recognizing(capture.texts);
}

std::optional<ToastResult> choose_image_work(const PendingAction& action, const ActionStep& step) {
  // No path means that no file was chosen: no request is begun and no toast is shown, so a
  // translation already running goes on.
  if (!step.path) return std::nullopt;
  const auto& choose = std::get<pending::ChooseImageText>(action);
  // The borrow belongs to the if statement and is given back at its end, before the toast is
  // returned.
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    start_ocr_job(*state->get(), choose.api_base, choose.language_code, *step.path);
  }
  return recognizing(choose.texts);
}

std::optional<ToastResult> paste_image_work(const PendingAction& action, const ActionStep& step) {
  const auto& paste = std::get<pending::PasteImageText>(action);
  std::optional<std::vector<std::uint8_t>> png = settings_shell::read_clipboard_bitmap(step.window);
  // The clipboard is read before a new request begins, so that a paste without a picture does not
  // make the current request's result stale.
  if (!png) return ToastResult{true, localized_text(paste.texts, "msg.tr.no_image")};
  start_pasted_image_job(paste.api_base, paste.language_code, std::move(*png), begin_translation_request());
  return recognizing(paste.texts);
}

// The window hides while the user selects; the job brings it back when the selection closes. Its
// result is the test's only while the window waits for this request.
std::optional<ToastResult> offline_capture_test_work(const PendingAction& action, const ActionStep& step) {
  const auto& test = std::get<pending::OfflineCaptureTest>(action);
  // The last two fields are placeholders; the service address and the account number are filled in
  // below.
  settings_control::ScreenshotTest job{step.window, test.request, static_cast<std::uint8_t>(test.script), {}, 0};
  std::filesystem::path data_dir;
  if (std::optional<StateBorrow> state = window_state_cell().try_borrow(); state && *state) {
    // Noted before the job is started, so that even a result that comes at once finds the window
    // waiting for it.
    state->get()->jobs.screenshot_request = test.request;
    job.api_base = state->get()->settings.api_base_url;
    // Copied out so that the login can be looked up after the borrow has ended.
    data_dir = state->get()->data_dir;
  }
  // From here on the state is no longer borrowed. That matters for hiding the window, which can
  // call its window procedure before it returns. Without a stored login the account number is 0.
  job.account_id = stored_login_user_id(data_dir).value_or(0);
  (void)show_window(step.window, kSwHide);
  start_screenshot_test_job(std::move(job));
  return ToastResult{};
}

}  // namespace

// Each work reads its action with std::get, which throws for another alternative, so the type
// registered here must be the one the work asks for.
void install_recognition_jobs() {
  (void)register_job_event_handler(JobEventKind::RecognizedText, on_recognized_text);
  (void)register_job_event_handler(JobEventKind::ScreenshotRecognized, on_screenshot_recognized);
  register_action_work<pending::CaptureImageText>(capture_image_work);
  register_action_work<pending::ChooseImageText>(choose_image_work);
  register_action_work<pending::PasteImageText>(paste_image_work);
  register_action_work<pending::OfflineCaptureTest>(offline_capture_test_work);
}

}  // namespace tavn::settings_window
