// SPDX-License-Identifier: Apache-2.0
#pragma once
// One reply frame read by a deadline: a service that accepted the connection and then says
// nothing, or stops half way through a frame, ends the wait instead of holding the caller.
#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "ipc/messages.h"
#include "link/connection_system.h"

namespace tavn::settings_link {

// The detail of the pipe error a reply that did not come in time reads as.
inline constexpr std::string_view kReplyTimedOut = "等待应答超时";

struct ReplyReadFailure {
  std::string text;  // a frame error text ("管道 IO 失败：…", "帧长 …", "收到空帧…", "JSON 解析失败：…")
  bool timed_out = false;
};

std::expected<Response, ReplyReadFailure> read_reply_by(const ConnectionSystem& system, int fd,
                                                        std::chrono::steady_clock::time_point deadline);

}  // namespace tavn::settings_link
