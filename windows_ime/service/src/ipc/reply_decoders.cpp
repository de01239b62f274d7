// SPDX-License-Identifier: Apache-2.0
// The replies: the eleven variants of a response, read from a frame or from a batch's list.
#include "ipc/reply_decoders.h"

#include <array>

#include "ime_core/json/json_fault_words.h"
#include "ipc/message_codecs.h"

namespace tavn {
namespace {

template <std::size_t I>
Result<Response> variant_reply(reply::ReplyContent content) {
  Response out;
  if (reply::Fault fault = reply::read_alternative<Response, I>(content, out))
    return std::unexpected(std::move(*fault));
  return out;
}

using VariantDecoder = Result<Response> (*)(reply::ReplyContent);

// By variant index.
constexpr std::array<VariantDecoder, std::variant_size_v<Response::Base>> kVariantDecoders = {
    decode_input_language_reply,
    decode_voice_session_reply,
    decode_host_key_pending_reply,
    decode_key_batch_reply,
    decode_hello_ack_reply,
    decode_key_response_reply,
    decode_event_reply,
    decode_control_ack_reply,
    decode_control_result_reply,
    decode_ack_reply,
    decode_error_reply};

// Arrays and objects nest at most this deep, the reply itself included.
constexpr std::size_t kNestingLevels = 127;

std::unexpected<std::string> positioned(std::string message, std::string_view payload, std::size_t last_read) {
  return std::unexpected(std::move(message) + json_at_byte(payload, last_read));
}

}  // namespace

Result<Response> decode_input_language_reply(reply::ReplyContent content) { return variant_reply<0>(content); }
Result<Response> decode_voice_session_reply(reply::ReplyContent content) { return variant_reply<1>(content); }
Result<Response> decode_host_key_pending_reply(reply::ReplyContent content) { return variant_reply<2>(content); }
Result<Response> decode_key_batch_reply(reply::ReplyContent content) { return variant_reply<3>(content); }
Result<Response> decode_hello_ack_reply(reply::ReplyContent content) { return variant_reply<4>(content); }
Result<Response> decode_key_response_reply(reply::ReplyContent content) { return variant_reply<5>(content); }
Result<Response> decode_event_reply(reply::ReplyContent content) { return variant_reply<6>(content); }
Result<Response> decode_control_ack_reply(reply::ReplyContent content) { return variant_reply<7>(content); }
Result<Response> decode_control_result_reply(reply::ReplyContent content) { return variant_reply<8>(content); }
Result<Response> decode_ack_reply(reply::ReplyContent content) { return variant_reply<9>(content); }
Result<Response> decode_error_reply(reply::ReplyContent content) { return variant_reply<10>(content); }

reply::Fault reply::read(JsonValue& value, Response& out) {
  const std::expected<std::size_t, TagFault> index = find_variant(value, tagged_words<Response>(), true);
  if (!index) return index.error().message;
  Result<Response> decoded = kVariantDecoders[*index](ReplyContent{value, tagged_words<Response>().tag});
  if (!decoded) return std::move(decoded.error());
  out = std::move(*decoded);
  return std::nullopt;
}

Result<std::vector<Response>> decode_response_list(JsonValue& value) {
  return reply::decode_as<std::vector<Response>>(value);
}

Result<Response> decode_response(std::string_view payload) {
  // The reader's own limit counts values, so a scalar inside the deepest level passes it; the scan
  // finds where a 128th level opens, which only a fault earlier in the text comes before.
  JsonParseOptions options;
  options.max_depth = kNestingLevels;
  const std::optional<std::size_t> too_deep = message_io::nesting_too_deep_at(payload);
  std::expected<JsonValue, JsonError> parsed = parse_json(payload, options);
  if (too_deep && (parsed || parsed.error().offset >= *too_deep)) {
    return positioned("recursion limit exceeded", payload, *too_deep);
  }
  if (!parsed) {
    const JsonError& error = parsed.error();
    if (json_fault_is_trailing(error, payload, options))
      return positioned("trailing characters", payload, error.offset);
    return std::unexpected(json_parse_fault_words(error, payload));
  }
  JsonValue& message = *parsed;
  const reply::TaggedWords words = reply::tagged_words<Response>();
  const std::expected<std::size_t, reply::TagFault> index = reply::find_variant(message, words, false);
  if (!index) {
    const reply::TagFault& fault = index.error();
    std::size_t last_read = fault.last_read;
    if (fault.repeated_member) {
      last_read = json_key_ends(payload, json_skip_space(payload, 0), message)[*fault.repeated_member];
    }
    return positioned(fault.message, payload, last_read);
  }
  return kVariantDecoders[*index](reply::ReplyContent{message, words.tag});
}

}  // namespace tavn
