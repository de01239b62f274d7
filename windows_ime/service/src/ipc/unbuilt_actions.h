#pragma once
// The answer of an action whose subsystem is not in this build yet.
#include <string_view>

#include "ipc/messages.h"

namespace tavn {

inline constexpr std::string_view kNotYetAvailable = "not yet available";

inline response::ControlResult not_yet_available_result() {
  response::ControlResult result;
  result.ok = false;
  result.message = std::string(kNotYetAvailable);
  return result;
}

inline response::ControlAck not_yet_available_ack() { return response::ControlAck{false, std::string(kNotYetAvailable), {}}; }

}  // namespace tavn
