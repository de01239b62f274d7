// SPDX-License-Identifier: Apache-2.0
// The server event inside an Event reply.
#include "ipc/reply_decoders.h"

namespace tavn {

reply::Fault reply::read(JsonValue& value, ServerEvent& out) { return read_tagged(value, out); }

Result<ServerEvent> decode_server_event(JsonValue& value) { return reply::decode_as<ServerEvent>(value); }

}  // namespace tavn
