// SPDX-License-Identifier: Apache-2.0
#include "window/recognize_events.h"

#include "ime_core/base/utf8.h"
#include "model/translate_page.h"
#include "text_catalog/ui_strings.h"
#include "window/page_navigation.h"
#include "window/row_action_jobs.h"
#include "window/text_fields.h"

namespace tavn::settings_window {
namespace {

namespace ev = settings_control::job_event;


}  // namespace

// The busy flag is cleared before the text is looked at, because a failed job arrives here too,
// with empty text and a null preview: that ends the wait and keeps the old picture and input.
EventUse on_recognized_text(SettingsWindowState& state, JobEvent& event) {
  auto& recognized = std::get<ev::RecognizedText>(event.payload);
  state.page_data.translating = false;
  if (recognized.preview) state.translation_image = std::move(recognized.preview);
  if (recognized.text.empty()) return EventUse::applied;
  // Copied, not moved: the same text is handed on to the translation below.
  state.text_values[std::string(settings_model::kTranslateInputId)] = recognized.text;
  // The native field is made again with the new text.
  retire_text_fields(state);
  // With no translate function installed the text still lands in the input and is just not
  // translated.
  if (const auto& translate = row_action_jobs().translate) translate(state, std::move(recognized.text));
  return EventUse::applied;
}

EventUse on_screenshot_recognized(SettingsWindowState& state, JobEvent& event) {
  auto& recognized = std::get<ev::ScreenshotRecognized>(event.payload);
  settings_model::PageData& data = state.page_data;
  data.capture_busy = false;
  switch (recognized.status) {
    case ev::ScreenshotStatus::cancelled: break;
    case ev::ScreenshotStatus::failed: state.toast_text = std::move(recognized.text); break;
    case ev::ScreenshotStatus::recognized:
      // Trimming serves the blank test alone; the stored result keeps its surrounding white space.
      if (trim_unicode_white_space(recognized.text).empty()) {
        state.toast_text = localized_text(state_ui_tables(state), "msg.ocr_empty");
      } else {
        data.capture_result = std::move(recognized.text);
        // Script 2 gives MnCyrl; another value, such as 0 or 1, falls to Mvf.
        data.capture_result_language = recognized.language == 2 ? Language::MnCyrl : Language::Mvf;
      }
      break;
  }
  return EventUse::applied;
}

}  // namespace tavn::settings_window
