// SPDX-License-Identifier: Apache-2.0
// Responses and server events as the service writes them; reply_decoders.cpp reads them.
#include "ipc/message_codecs.h"
#include "ipc/message_io.h"

namespace tavn {

void encode_response(const Response& response, std::string& out) {
  message_io::Writer writer(out);
  writer.tagged(response);
}

std::string_view response_name(const Response& response) {
  return message_fields::UnionInfo<Response>::names[response.index()];
}

std::string_view server_event_name(const ServerEvent& event) {
  return message_fields::UnionInfo<ServerEvent>::names[event.index()];
}

}  // namespace tavn
