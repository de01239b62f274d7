// SPDX-License-Identifier: Apache-2.0
#pragma once
// A screen capture an input session asked for: the user picks a region over the client's focus
// window, its text is recognised online or offline, and the text goes back to the session as the
// result of that capture while the capture is still what the session waits for. The screen's
// part is a ScreenOcr; without a screen the headless form fails every capture.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/api_agent.h"
#include "net/api_client.h"
#include "platform/capture_overlay.h"
#include "settings/settings_values.h"
#include "shared_state/event_hub.h"
#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::string_view kInputOcrThread = "tavn-input-ocr";

struct OcrRequestContext {
  std::string api_base;
  std::optional<std::string> token;  // of the signed-in account
  std::shared_ptr<ApiAgent> agent;   // the requests are sent on it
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

// The screen's steps of a capture: the user's selection, the copy of its pixels and their
// recognition.
class ScreenOcr {
 public:
  virtual ~ScreenOcr() = default;
  // The region the user selected, or none. With still_valid the selection never takes the focus
  // and ends, with none, once the check turns false.
  virtual std::optional<CaptureRegion> select_region(std::function<bool()> still_valid) = 0;
  // The region's pixels as a PNG, or the text of what failed (for the log, never the user).
  virtual std::expected<std::vector<std::uint8_t>, std::string> copy_region(const CaptureRegion& region) = 0;
  // recognize_capture_image unless a form has its own.
  virtual std::expected<std::string, ApiError> recognize(std::string_view language_code,
                                                         std::span<const std::uint8_t> png, const ApiClient& client,
                                                         const std::function<bool()>& still_wanted);
};

// Without a screen to capture: no overlay, and every copy fails, so that each capture ends as a
// failed one ("msg.tr.capture_failed").
std::shared_ptr<ScreenOcr> headless_screen_ocr();

// The capture is still the connection's event target and the foreground's focus is still the
// window the capture was asked for.
bool session_capture_still_valid(EventHub& hub, std::uint64_t connection, std::uint64_t capture,
                                 std::uint64_t host_window);

// Runs one capture to its end, on the calling thread: exactly one of TranslationPanelCommit with
// the text; TranslationPanelCancel with a 3 s notice; TranslationPanelCancel alone (cancelled, or
// the focus was not or no longer on the window); or nothing once the session stopped waiting for
// the capture after the selection.
void ocr_session_capture(ScreenOcr& ocr, const OcrRequestContext& context, std::string_view language_code,
                         std::uint64_t capture, const OcrSessionTarget& target);

}  // namespace tavn
