// SPDX-License-Identifier: Apache-2.0
#include "window/recognize_job_starters.h"

#include "control/capture_ended_message.h"
#include "platform/window_system/message_loop.h"

#include <utility>

#include "control/recognize_jobs.h"
#include "control/screen_capture.h"
#include "window/job_starter.h"
#include "window/translation_request.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;

// Builds the failure callback shared by the three starters that end in RecognizedText. The message
// goes into the event's first field and the payload's text stays empty, so the handler ends the
// busy state without touching the input. The generation lets a late failure be told from the
// current request's.
JobFailure recognition_failure(std::uint64_t generation) {
  return [generation](std::string text) { return JobEvent{std::move(text), ev::RecognizedText{{}, {}, generation, nullptr}}; };
}

}  // namespace

void start_ocr_job(SettingsWindowState& state, std::string api_base, std::string language_code,
                   std::filesystem::path path) {
  // Taken before the job exists, so that its result and its failure event carry the same number.
  const std::uint64_t generation = begin_translation_request(state);
  start_single_event_job(
      [api_base = std::move(api_base), language_code = std::move(language_code), path = std::move(path), generation] {
        return settings_control::image_file_ocr_job(api_base, language_code, path, generation);
      },
      recognition_failure(generation));
}

void start_capture_ocr_job(std::string api_base, std::string language_code, std::uint64_t generation) {
  // This initialiser runs as the lambda is built, so capture_screen() is called on the caller's
  // thread; the job's body later works with what it returned.
  start_single_event_job(
      [screen = settings_control::capture_screen(), api_base = std::move(api_base),
       language_code = std::move(language_code), generation] {
        return settings_control::capture_ocr_job(*screen, api_base, language_code, generation);
      },
      recognition_failure(generation));
}

void start_pasted_image_job(std::string api_base, std::string language_code, std::vector<std::uint8_t> png,
                            std::uint64_t generation) {
  start_single_event_job(
      [api_base = std::move(api_base), language_code = std::move(language_code), png = std::move(png), generation] {
        return settings_control::pasted_image_ocr_job(api_base, language_code, png, generation);
      },
      recognition_failure(generation));
}

void start_screenshot_test_job(settings_control::ScreenshotTest test) {
  // These three are copied out first because test is moved into the job's lambda below, and the
  // order in which the two lambda arguments are built is not fixed: reading test in the second
  // could find it already emptied.
  const std::uint64_t request = test.request_id;
  const std::uint8_t language = test.language;
  const WindowHandle window = test.window;
  start_single_event_job(
      [screen = settings_control::capture_screen(), test = std::move(test)] {
        return settings_control::screenshot_ocr_test_job(*screen, test);
      },
      [request, language, window](std::string text) {
        // The window hid for the selection: a job that never ran, or failed before it said the
        // selection closed, must still bring it back.
        (void)post_message(window, settings_control::kCaptureEndedMessage, static_cast<std::uintptr_t>(request), 0);
        // Unlike the other recognition failures, the message travels inside the payload and the
        // first field stays empty: on_screenshot_recognized makes its toast from the payload's
        // text when the status is failed. Request and language are those of the test, as in a real
        // result.
        return JobEvent{{}, ev::ScreenshotRecognized{ev::ScreenshotStatus::failed, std::move(text), request, language}};
      });
}

}  // namespace tavn::settings_window
