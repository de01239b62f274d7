// SPDX-License-Identifier: Apache-2.0
#pragma once
// The shared control requests of the settings program's jobs: one action sent to the service and
// its reply turned into a result. The failure texts are ready to show: the connection's own, the
// service's refusal, or msg.ctl.bad_reply for a reply of an unexpected kind.
#include <expected>
#include <optional>
#include <string>

#include "control/control_route.h"
#include "ipc/messages.h"

namespace tavn::settings_control {

struct ControlReply {
  bool ok = false;
  std::string message;
  std::string text;
  std::string source;
  std::optional<std::string> url;  // none when the service named none
  std::optional<OfflineSnapshot> offline;
  friend bool operator==(const ControlReply&, const ControlReply&) = default;
};

// A ControlAck (its status dropped) or a ControlResult as a reply; any other reply is logged as
// "控制面应答异常：…" and fails with msg.ctl.bad_reply. A request made on the window's thread waits
// ReplyWait::window_thread.
std::expected<ControlReply, std::string> control_request_job(const ControlRoute& route, ControlAction action,
                                                             settings_link::ReplyWait wait = settings_link::ReplyWait::job);

// The ControlAck a job's action was answered with, whatever its ok says; any other reply is logged
// as "控制面应答异常：…" and fails with msg.ctl.bad_reply, a failed conversation with its text.
std::expected<response::ControlAck, std::string> control_ack_reply(const ControlRoute& route, ControlAction action);

// Success on a ControlAck with ok; its message otherwise; msg.ctl.bad_reply, not logged, for any
// other reply (a ControlResult too).
std::expected<void, std::string> control_ack_request(const ControlRoute& route, ControlAction action);

// OpenWritingTool as control_ack_request sends it.
std::expected<void, std::string> open_writing_tool(const ControlRoute& route);

}  // namespace tavn::settings_control
