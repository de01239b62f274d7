// SPDX-License-Identifier: Apache-2.0
#pragma once
// One control exchange's frames on an open connection to the service: a request written as one
// frame, one reply read and decoded. Failures are the pipe client's texts ("管道 IO 失败：…",
// "收到空帧（长度域为 0）", "JSON 解析失败：…", "帧长 … 超出上限 1048576").
#include <expected>
#include <string>

#include "ipc/messages.h"

namespace tavn {

// A body above the frame limit is refused before anything is written (write_frame_payload).
std::expected<void, std::string> write_request_frame(int fd, const Request& request);

std::expected<Response, std::string> read_response_frame(int fd);

}  // namespace tavn
