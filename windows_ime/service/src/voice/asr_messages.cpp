// SPDX-License-Identifier: Apache-2.0
#include "voice/asr_messages.h"

#include <optional>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_write.h"
#include "net/base64.h"

namespace tavn {

namespace {

// The server reads compact JSON with its members in ascending key order; the messages are fixed
// apart from the language and the audio, so they are written as text around those.
constexpr std::string_view kAudioHead = R"({"data":{"audio":")";
constexpr std::string_view kAudioTail = R"(","status":1},"service":"asr"})";

// What the user reads when the server refuses without a message of its own.
constexpr std::string_view kAsrFailedText = "语音识别失败，请稍后重试";

// An integer member within i64; a float, or an integer beyond the range, reads as absent.
std::optional<std::int64_t> integer_member(const JsonValue& object, std::string_view key) {
  const JsonValue* value = object.find(key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  return value->as_i64();
}

}  // namespace

std::string asr_start_frame(std::string_view language) {
  std::string out = R"({"business":{"language":)";
  append_json_string(out, language);
  out += R"(},"data":{"audio":"","status":0},"service":"asr"})";
  return out;
}

std::string asr_audio_frame(std::span<const std::uint8_t> chunk) {
  std::string out;
  out.reserve(kAudioHead.size() + base64_encoded_size(chunk.size()) + kAudioTail.size());
  out += kAudioHead;
  append_base64(out, chunk);
  out += kAudioTail;
  return out;
}

std::string asr_end_frame() { return R"({"data":{"audio":"","status":2},"service":"asr"})"; }

AsrEvent asr_result(std::string_view answer) {
  const auto parsed = parse_json(answer);
  if (!parsed || !parsed->is_object()) return AsrIgnore{};

  const std::int64_t code = integer_member(*parsed, "code").value_or(0);
  if (code != 0) {
    const JsonValue* message = parsed->find("message");
    // A message of blanks tells the user nothing; one with text is shown as the server wrote it.
    if (message != nullptr && message->is_string() && !trim_unicode_white_space(message->text).empty()) {
      return AsrError{code, message->text};
    }
    return AsrError{code, std::string(kAsrFailedText)};
  }

  const JsonValue* data = parsed->find("data");
  if (data == nullptr || !data->is_object()) return AsrIgnore{};
  const JsonValue* text_value = data->find("text");
  std::string text = text_value != nullptr && text_value->is_string() ? text_value->text : std::string();
  const JsonValue* complete_value = data->find("is_complete");
  const bool complete = complete_value != nullptr && complete_value->is_bool() && complete_value->boolean;

  if (integer_member(*data, "status") == 2) {
    if (text.empty()) return AsrEndedEmpty{};
    return AsrEnded{std::move(text)};
  }
  if (text.empty()) return AsrIgnore{};
  if (complete) return AsrFinal{std::move(text)};
  return AsrPartial{std::move(text)};
}

}  // namespace tavn
