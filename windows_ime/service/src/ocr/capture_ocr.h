// SPDX-License-Identifier: Apache-2.0
#pragma once
// The translation window's screen capture: the user selects a region, its text is recognised in
// the window's OCR language, and the window hears of both steps by posted messages.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/api_agent.h"
#include "ocr/session_capture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"
#include "shared_state/translation_window_messages.h"

namespace tavn {

inline constexpr std::string_view kTranslationOcrThread = "tavn-tr-ocr";

// What the worker is handed; it owns it.
struct CaptureOcrJob {
  std::string api_base;
  std::string language_code;          // the window's OCR language
  std::optional<std::string> token;   // the signed-in account's bearer token
  std::uint64_t owner = 0;
  std::uint64_t generation = 0;
  WindowHandle window;
  std::shared_ptr<ApiAgent> agent;    // the recognition is sent on it
};

// The worker's body: WM_APP+43 once the selection ends, then exactly one WM_APP+42 — unless the
// first post failed, when nothing else is done. A record whose post fails is freed.
void capture_ocr(ScreenOcr& ocr, CaptureOcrJob job);

// capture_ocr on a new thread "tavn-tr-ocr"; false when the thread was refused.
bool start_capture_ocr(std::shared_ptr<ScreenOcr> ocr, CaptureOcrJob job);

}  // namespace tavn
