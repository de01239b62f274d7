// SPDX-License-Identifier: Apache-2.0
// The speech-recognition server's answers are outside input: any text frame reaches asr_result.
// The same bytes are also sent as one audio chunk and, when they are UTF-8, named as a language,
// since the messages the stream writes must stay JSON whatever they carry.
#include <cstdint>
#include <string>
#include <variant>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_write.h"
#include "net/base64.h"
#include "support/fuzz_input.h"
#include "voice/asr_messages.h"

namespace {

using namespace tavn;

const JsonValue* segment_text(const JsonValue& answer) {
  const JsonValue* data = answer.find("data");
  return data != nullptr && data->is_object() ? data->find("text") : nullptr;
}

// The answer the server would send for this event, written the plain way: it must read back as the
// same event, so an event never depends on how its answer happened to be written.
std::string plain_answer(const AsrEvent& event) {
  std::string out;
  const auto data = [&out](const std::string& text, std::string_view rest) {
    out = R"({"data":{"text":)";
    append_json_string(out, text);
    out += rest;
  };
  if (const auto* partial = std::get_if<AsrPartial>(&event)) data(partial->text, "}}");
  if (const auto* final_segment = std::get_if<AsrFinal>(&event)) data(final_segment->text, R"(,"is_complete":true}})");
  if (const auto* ended = std::get_if<AsrEnded>(&event)) data(ended->text, R"(,"status":2}})");
  if (std::holds_alternative<AsrEndedEmpty>(event)) out = R"({"data":{"status":2}})";
  if (const auto* error = std::get_if<AsrError>(&event)) {
    out = R"({"code":)" + std::to_string(error->code) + R"(,"message":)";
    append_json_string(out, error->message);
    out += "}";
  }
  return out;
}

void check_answer(std::string_view answer) {
  const AsrEvent event = asr_result(answer);
  const auto parsed = parse_json(answer);
  if (!parsed || !parsed->is_object()) {
    CHECK(std::holds_alternative<AsrIgnore>(event));
    return;
  }
  if (const auto* error = std::get_if<AsrError>(&event)) {
    CHECK(error->code != 0);
    const JsonValue* code = parsed->find("code");
    CHECK(code != nullptr && code->as_i64() == error->code);
    CHECK(!trim_unicode_white_space(error->message).empty());
  } else {
    const JsonValue* code = parsed->find("code");
    CHECK(code == nullptr || code->as_i64().value_or(0) == 0);
  }
  const JsonValue* text = segment_text(*parsed);
  const auto check_segment = [&](const std::string& segment) {
    CHECK(!segment.empty());
    CHECK(text != nullptr && text->is_string() && text->text == segment);
  };
  if (const auto* partial = std::get_if<AsrPartial>(&event)) check_segment(partial->text);
  if (const auto* final_segment = std::get_if<AsrFinal>(&event)) check_segment(final_segment->text);
  if (const auto* ended = std::get_if<AsrEnded>(&event)) check_segment(ended->text);
  if (!std::holds_alternative<AsrIgnore>(event)) CHECK(asr_result(plain_answer(event)) == event);
}

void check_frames(std::string_view bytes) {
  const std::span<const std::uint8_t> chunk(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto audio = parse_json(asr_audio_frame(chunk));
  CHECK(audio && audio->find("data") != nullptr);
  const JsonValue* encoded = audio->find("data")->find("audio");
  CHECK(encoded != nullptr && encoded->text == base64_encode(chunk));
  CHECK(encoded->text.size() == base64_encoded_size(bytes.size()));
  if (!is_valid_utf8(bytes)) return;
  const auto start = parse_json(asr_start_frame(bytes));
  CHECK(start && start->find("business") != nullptr);
  const JsonValue* language = start->find("business")->find("language");
  CHECK(language != nullptr && language->is_string() && language->text == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  check_answer(text);
  check_frames(text);
  return 0;
}
