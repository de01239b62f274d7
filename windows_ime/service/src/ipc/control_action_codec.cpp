// SPDX-License-Identifier: Apache-2.0
// Control actions: read by the service inside a Control request, written by the settings
// program and the updater.
#include "ipc/message_codecs.h"
#include "ipc/message_io.h"

namespace tavn {

Result<ControlAction> decode_control_action(const JsonValue& value) {
  ControlAction action;
  if (message_io::ReadError error = message_io::read_union(value, action)) return std::unexpected(std::move(*error));
  return action;
}

Result<void> serialize_control_action(const ControlAction& action, std::string& out) {
  const std::size_t start = out.size();
  message_io::Writer writer(out);
  writer.tagged(action);
  if (writer.failed()) {
    out.resize(start);
    return std::unexpected(std::string(kInvalidPathText));
  }
  return {};
}

std::string_view control_action_name(const ControlAction& action) {
  return message_fields::UnionInfo<ControlAction>::names[action.index()];
}

}  // namespace tavn
