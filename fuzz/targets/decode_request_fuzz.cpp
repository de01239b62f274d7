// SPDX-License-Identifier: Apache-2.0
// The decoder's request lines: any bytes are a request or a fault of the protocol's words; a
// request read back from its own writing is the same request, and a reply always reads as JSON.
#include <string>
#include <variant>

#include "ime_core/json/json_write.h"
#include "decode/reply_text.h"
#include "decode/request_parse.h"
#include "ime_core/json/json.h"
#include "support/fuzz_input.h"

namespace {

std::string written(const tavn::decode::DecodeRequest& request) {
  std::string line = "{\"command\":";
  if (const auto* inspect = std::get_if<tavn::decode::InspectRequest>(&request)) {
    line += "\"inspect\",\"paths\":[";
    for (std::size_t i = 0; i < inspect->paths.size(); ++i) {
      if (i > 0) line += ',';
      tavn::append_json_string(line, inspect->paths[i]);
    }
    line += "],\"language\":";
    tavn::append_json_string(line, inspect->language);
  } else {
    const auto& render = std::get<tavn::decode::RenderRequest>(request);
    line += "\"render\",\"index\":" + std::to_string(render.index) + ",\"output\":";
    tavn::append_json_string(line, render.output);
  }
  return line + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = tavn::fuzz::as_text(data, size);
  const tavn::decode::DecodeResult<tavn::decode::DecodeRequest> parsed = tavn::decode::parse_decode_request(line);
  std::string answer;
  if (parsed) {
    const auto again = tavn::decode::parse_decode_request(written(*parsed));
    CHECK(again.has_value() && *again == *parsed);
    answer = tavn::decode::decode_reply_json(tavn::decode::DecodeReply{});
  } else {
    CHECK(parsed.error().starts_with("文件解码响应无效："));
    answer = tavn::decode::decode_reply_json(tavn::decode::error_reply(parsed.error()));
  }
  // The reply is one line of JSON: no line break, and its error reads back unchanged.
  CHECK(answer.find('\n') == std::string::npos);
  const auto reply = tavn::parse_json(answer);
  CHECK(reply.has_value() && reply->is_object());
  if (!parsed) CHECK(reply->find("error") != nullptr && reply->find("error")->text == parsed.error());
  return 0;
}
