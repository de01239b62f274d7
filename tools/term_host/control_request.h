// SPDX-License-Identifier: Apache-2.0
#pragma once
// One control request of tavn-term --control: the action read from its JSON text, sent on a
// control connection of its own, the service's reply written back as one line of JSON.
#include <filesystem>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ipc/messages.h"

namespace tavn {

// The action of the text of a Control request's "action" member ({"a":"Status"} and the like);
// the error says what is wrong with it.
Result<ControlAction> parse_control_action(std::string_view json);

// Says Hello as a control client on socket, then sends action and waits for its answer. The error
// is "no Tavn Type service at <socket>" when nobody listens there.
Result<Response> call_control(const std::filesystem::path& socket, const ControlAction& action);

// The reply in the message set's notation, one line without its end.
std::string reply_line(const Response& reply);

}  // namespace tavn
