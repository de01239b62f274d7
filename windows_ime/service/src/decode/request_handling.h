// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decoder's work on one request line: inspect lists the pages of a batch of files and keeps
// them, render writes one of those pages as a PNG file.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "decode/decode_types.h"
#include "decode/page_list_state.h"

namespace tavn::decode {

// A line as read: its text, or the description of the read failure.
using RequestLine = std::expected<std::string, std::string>;

// A failure of reading the line is "文件处理失败：" + its description; a line that is not a
// request is parse_decode_request's text; both leave the state as it was. An inspect discards
// the state first and stores a new one only when it succeeds; a render needs one.
DecodeResult<DecodeReply> handle_decode_request(const RequestLine& line, std::optional<InspectState>& state,
                                                const std::filesystem::path& fonts_dir);

}  // namespace tavn::decode
