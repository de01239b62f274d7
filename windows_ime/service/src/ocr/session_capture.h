#pragma once
// A screen capture an input session asked for: the user picks a region, its text is recognised
// online or offline, and the text goes back to the session as the result of that capture while
// the capture is still what the session waits for. The capture and recognition are a ScreenOcr;
// without one the headless form fails every capture.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_values.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::string_view kInputOcrThread = "tavn-input-ocr";

struct OcrRequestContext {
  std::string api_base;
  std::optional<std::string> token;  // of the signed-in account
  bool ai_enabled = true;
};

// Where the result goes: the session's connection, the window it captured for, and the shared
// records it reaches the session through.
struct OcrSessionTarget {
  std::uint64_t connection_id = 0;
  std::uint64_t host_window = 0;
  std::shared_ptr<EventHub> hub;
  std::shared_ptr<UiHandle> ui;
  UiLanguage ui_language = UiLanguage::System;
};

struct ScreenOcrResult {
  enum class Kind : std::uint8_t {
    Text,       // recognised (perhaps blank)
    Failed,     // the notice names why, by its catalog key
    Cancelled,  // no region, or the focus left the window
    Abandoned,  // the session stopped waiting for this capture meanwhile
  };
  Kind kind = Kind::Failed;
  std::string text;  // Text: as recognised; Failed: the notice's catalog key
};

class ScreenOcr {
 public:
  virtual ~ScreenOcr() = default;
  // Lets the user capture a region of the screen over host_window and recognises it in the
  // language of code. still_wanted tells whether the session still waits for this capture.
  virtual ScreenOcrResult capture_and_recognize(const OcrRequestContext& context, std::string_view language_code,
                                                std::uint64_t host_window,
                                                const std::function<bool()>& still_wanted) = 0;
};

// Without a screen to capture: every capture fails as "msg.tr.capture_failed".
std::shared_ptr<ScreenOcr> headless_screen_ocr();

// Runs one capture to its end, on the calling thread: exactly one of TranslationPanelCommit with
// the text; TranslationPanelCancel with a 3 s notice; TranslationPanelCancel alone; or nothing
// once the session no longer waits for the capture.
void ocr_session_capture(ScreenOcr& ocr, const OcrRequestContext& context, std::string_view language_code,
                         std::uint64_t capture, const OcrSessionTarget& target);

}  // namespace tavn
