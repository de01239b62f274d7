// SPDX-License-Identifier: Apache-2.0
// The service's own windows the user opens from the application: preserved keys, the emoji and
// translation panels, the screen capture, and voice input.
#include "request_writer.h"
#include "service_pipe_client.h"

namespace tavn::tip {

namespace {

bool is_type(const json::Value& reply, std::string_view expected) {
  std::string type;
  return reply.GetString("t", type) && type == expected;
}

}  // namespace

bool ServicePipeClient::SendOpenEmojiPanel(std::uint64_t capture, std::uint64_t host_window) {
  if (capture == 0 || host_window == 0) return false;
  json::ObjectWriter request = begin_request("OpenEmojiPanel");
  request.AddUInt("capture", capture);
  request.AddUInt("host_window", host_window);
  request.End();
  json::ValuePtr reply;
  return Exchange(Reach::ConnectsAllowingForeground, request, kPanelTimeoutMs, reply) && is_type(*reply, "Ack");
}

bool ServicePipeClient::SendCancelEmojiPanel(std::uint64_t capture) {
  if (capture == 0) return false;
  json::ObjectWriter request = begin_request("CancelEmojiPanel");
  request.AddUInt("capture", capture);
  request.End();
  return ExchangeIgnoringReply(Reach::NeedsConnection, request, kPanelTimeoutMs);
}

bool ServicePipeClient::SendOpenCapturePanel(std::uint64_t capture, std::uint64_t host_window,
                                             std::u16string_view selected_text, bool replace_selection, bool ocr) {
  if (capture == 0 || host_window == 0) return false;
  json::ObjectWriter request = begin_request(ocr ? "OpenOcrCapture" : "OpenTranslationPanel");
  request.AddUInt("capture", capture);
  request.AddUInt("host_window", host_window);
  if (!ocr) {
    request.AddWideString("selected_text", selected_text);
    request.AddBool("replace_selection", replace_selection);
  }
  request.End();
  json::ValuePtr reply;
  return Exchange(Reach::ConnectsAllowingForeground, request, kPanelTimeoutMs, reply) && is_type(*reply, "Ack");
}

bool ServicePipeClient::SendCancelTranslationPanel(std::uint64_t capture) {
  if (capture == 0) return false;
  json::ObjectWriter request = begin_request("CancelTranslationPanel");
  request.AddUInt("capture", capture);
  request.End();
  return ExchangeIgnoringReply(Reach::NeedsConnection, request, kPanelTimeoutMs);
}

bool ServicePipeClient::SendVoiceSession(std::uint64_t& capture_out) {
  capture_out = 0;
  json::ObjectWriter request = begin_request("VoiceSession");
  request.End();
  json::ValuePtr reply;
  if (!Exchange(Reach::Connects, request, kPanelTimeoutMs, reply) || !is_type(*reply, "VoiceSession")) return false;
  const json::ValuePtr capture = reply->Member("capture");
  if (!capture) return false;
  if (capture->kind == json::ValueKind::Null) return true;
  return reply->GetU64("capture", capture_out);
}

bool ServicePipeClient::SendVoiceCommitApplied(std::uint64_t capture, bool accepted) {
  if (capture == 0) return false;
  json::ObjectWriter request = begin_request("VoiceCommitApplied");
  request.AddUInt("capture", capture);
  request.AddBool("accepted", accepted);
  request.End();
  return ExchangeIgnoringReply(Reach::NeedsConnection, request, kPanelTimeoutMs);
}

}  // namespace tavn::tip
