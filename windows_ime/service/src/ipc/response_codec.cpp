// Responses and server events: written by the service, read by the settings program and the
// updater.
#include "ipc/message_codecs.h"
#include "ipc/message_io.h"

namespace tavn {

void encode_response(const Response& response, std::string& out) {
  message_io::Writer writer(out);
  writer.tagged(response);
}

Result<Response> decode_response(std::string_view payload) {
  Result<JsonValue> value = message_io::parse_payload(payload);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!value->is_object()) return std::unexpected(std::string("the response is not a JSON object"));
  Response response;
  if (message_io::ReadError error = message_io::read_union(*value, response)) {
    return std::unexpected(std::move(*error));
  }
  return response;
}

std::string_view response_name(const Response& response) {
  return message_fields::UnionInfo<Response>::names[response.index()];
}

std::string_view server_event_name(const ServerEvent& event) {
  return message_fields::UnionInfo<ServerEvent>::names[event.index()];
}

}  // namespace tavn
