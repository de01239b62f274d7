// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's requests for the panels it opens at a document position of its own, each named by a
// capture number: the emoji panel, the translation panel and a screen OCR capture. The capture
// becomes the session's event target, so that only its result reaches the host.
#include <string_view>

#include "ipc/messages.h"
#include "session/input_session.h"

namespace tavn {

inline constexpr std::uint32_t kBadTargetCode = 3;
inline constexpr std::string_view kBadEmojiTarget = "表情插入目标无效";
inline constexpr std::string_view kBadTranslationTarget = "翻译输入目标无效";

Response handle_open_emoji_panel(InputSession& session, const request::OpenEmojiPanel& request);
Response handle_cancel_emoji_panel(InputSession& session, const request::CancelEmojiPanel& request);
Response handle_open_translation_panel(InputSession& session, const request::OpenTranslationPanel& request);
Response handle_cancel_translation_panel(InputSession& session, const request::CancelTranslationPanel& request);
// The capture runs on a thread of its own and answers through the event hub.
Response handle_open_ocr_capture(InputSession& session, const request::OpenOcrCapture& request);

// "msg.tr.no_target" for 3 s: a tool was asked for with no window to type into.
void show_no_target_notice(const ServiceContext& context);

}  // namespace tavn
