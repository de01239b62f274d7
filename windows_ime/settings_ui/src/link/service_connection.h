// SPDX-License-Identifier: Apache-2.0
#pragma once
// One control conversation with this user's service: connect (starting the service when its
// socket is missing), Hello, one Control request, one reply, close. A failure is a text ready to
// show, in the current interface language; what went wrong is in the log.
#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

#include "ipc/messages.h"

namespace tavn::settings_link {

// How long a reply may take once the request is written: Status is answered at once, an action
// may run a download or a recognition first.
inline constexpr std::chrono::milliseconds kStatusReplyBound{5000};
inline constexpr std::chrono::milliseconds kActionReplyBound{600000};

enum class ControlFailureKind {
  failed,
  // The service did not answer within the bound: a caller on a window's thread may say so its own way.
  timed_out,
};

struct ControlFailure {
  ControlFailureKind kind = ControlFailureKind::failed;
  std::string message;  // a catalog text (msg.ctl.*) in the current interface language
};

using ControlOutcome = std::expected<Response, ControlFailure>;

// This user's service socket ("TavnType_<uid>_v1" in the runtime folder); empty when the runtime
// folder cannot be had, which connect_service reports as a failed connection.
std::filesystem::path control_pipe_path();

ControlOutcome connect_service(const std::filesystem::path& pipe, ControlAction action,
                               std::chrono::milliseconds reply_bound = kActionReplyBound);

}  // namespace tavn::settings_link
