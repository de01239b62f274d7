// SPDX-License-Identifier: Apache-2.0
// The one routine every request of the input channel runs through.
#include <optional>

#include "platform/foreground_grant.h"
#include "service_pipe_client.h"

namespace tavn::tip {

bool ServicePipeClient::Exchange(Reach reach, const json::ObjectWriter& request, std::uint32_t timeout_ms,
                                 json::ValuePtr& reply) {
  if (reach == Reach::NeedsConnection) {
    if (!is_connected()) return false;
  } else if (!EnsureConnected()) {
    return false;
  }
  if (reach == Reach::ConnectsAllowingForeground) AllowServiceForeground();
  return Call(request.text(), reply, timeout_ms);
}

bool ServicePipeClient::ExchangeIgnoringReply(Reach reach, const json::ObjectWriter& request,
                                              std::uint32_t timeout_ms) {
  json::ValuePtr ignored;
  return Exchange(reach, request, timeout_ms, ignored);
}

bool ServicePipeClient::ExchangeKeyReply(Reach reach, const json::ObjectWriter& request, KeyResponse& reply,
                                         std::uint32_t timeout_ms) {
  json::ValuePtr answer;
  return Exchange(reach, request, timeout_ms, answer) && parseKeyReply(*answer, reply);
}

// Windows lets only the foreground application hand the foreground on: the service's panels
// could not come to the front otherwise.
void ServicePipeClient::AllowServiceForeground() {
  if (!foreground_window_is_this_process()) return;
  const std::optional<PipePeer> peer = pipe_peer(socket_.get());
  if (peer && peer->pid != 0) allow_foreground_for(peer->pid);
}

}  // namespace tavn::tip
