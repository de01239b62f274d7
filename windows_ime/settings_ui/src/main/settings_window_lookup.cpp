// SPDX-License-Identifier: Apache-2.0
#include "main/settings_window_lookup.h"

#include <memory>

#include "dirs/runtime_dir.h"
#include "platform/instance_channel.h"

namespace tavn::settings_shell {

std::optional<InstanceSender> find_settings_window(std::uint64_t marker) {
  const Result<std::filesystem::path>& runtime = runtime_dir();
  // A missing runtime folder counts as no window, so a second start keeps polling until its own
  // deadline.
  if (!runtime) return std::nullopt;
  auto peer = settings_platform::InstancePeer::connect(settings_platform::instance_socket_path(*runtime, marker));
  if (!peer) return std::nullopt;
  // std::function needs a target it can copy, so the connection is shared: all copies of the
  // sender use one peer, which goes with the last of them.
  auto shared = std::make_shared<settings_platform::InstancePeer>(std::move(*peer));
  return InstanceSender([shared](const InstanceMessage& message) {
    (void)shared->send(encode_instance_message(message), kInstanceSendBound);
  });
}

}  // namespace tavn::settings_shell
