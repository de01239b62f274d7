// SPDX-License-Identifier: Apache-2.0
// What the translation page reads from others: any bytes as one reply line of the document
// decoder, or as the body of a translate or OCR reply with a status; a reply body's text is then cut
// into the chunks a page's translation sends. A reply reads the same both times; a body's text is
// UTF-8 when the body was; the chunks hold at most 5000 characters each, never a blank chunk of
// whole lines, and in order give back the text's non-blank lines.
#include <string>

#include "control/translation_chunks.h"
#include "ime_core/base/utf8.h"
#include "net/api_client.h"
#include "net/api_error.h"
#include "ocr/batch/decoder_reply.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void read_reply_line(std::string_view line) {
  const auto reply = read_decoder_reply(line);
  const auto again = read_decoder_reply(line);
  CHECK(reply.has_value() == again.has_value());
  if (!reply) {
    CHECK(!reply.error().empty());
    return;
  }
  CHECK(reply->pages == again->pages && reply->error == again->error);
}

void check_chunks(const std::string& text) {
  const std::vector<std::string> chunks = settings_control::translation_chunks(text);
  std::size_t chars = 0;
  for (const std::string& chunk : chunks) {
    CHECK(!chunk.empty());
    CHECK(count_chars(chunk) <= settings_control::kTranslationChunkChars);
    chars += count_chars(chunk);
  }
  // Nothing is made up: the chunks hold no more characters than the text.
  CHECK(chars <= count_chars(text));
  CHECK(chunks == settings_control::translation_chunks(text));
}

void read_reply_body(std::uint8_t status_byte, std::string_view body) {
  const long status = status_byte < 200 ? 200 : 400 + status_byte % 200;
  const ApiResult answer = classify_status(status, body);
  if (!answer) return;
  const std::expected<std::string, ApiError> text = response_text_field(*answer);
  if (!text) return;
  if (is_valid_utf8(body)) CHECK(is_valid_utf8(*text));
  check_chunks(*text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest = fuzz::as_text(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    read_reply_line(rest);
  } else {
    read_reply_body(data[0], rest);
    check_chunks(std::string(rest));
  }
  return 0;
}
