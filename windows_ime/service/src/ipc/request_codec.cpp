// SPDX-License-Identifier: Apache-2.0
// Requests: read by the service, written by the settings program and the updater.
#include "ipc/message_codecs.h"
#include "ipc/message_io.h"

namespace tavn {

Result<Request> decode_request(std::string_view payload) {
  Result<JsonValue> value = message_io::parse_payload(payload);
  if (!value) return std::unexpected(std::move(value.error()));
  if (!value->is_object()) return std::unexpected(std::string("the request is not a JSON object"));
  Request request;
  if (message_io::ReadError error = message_io::read_union(*value, request)) return std::unexpected(std::move(*error));
  return request;
}

Result<void> serialize_request(const Request& request, std::string& out) {
  const std::size_t start = out.size();
  message_io::Writer writer(out);
  writer.tagged(request);
  if (writer.failed()) {
    out.resize(start);
    return std::unexpected(std::string(kInvalidPathText));
  }
  return {};
}

std::string_view request_name(const Request& request) {
  return message_fields::UnionInfo<Request>::names[request.index()];
}

}  // namespace tavn
