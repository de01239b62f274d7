// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a recognised text, or the reason there is none, is put into an action's control result:
// shared by the recognition actions so they all answer alike.
#include <expected>
#include <string>
#include <string_view>

#include "ipc/messages.h"
#include "net/api_error.h"

namespace tavn {

// The two sources a result names.
inline constexpr std::string_view kCloudSource = "cloud";
inline constexpr std::string_view kLocalSource = "local";

struct SourcedText {
  std::string text;
  bool online = false;  // recognised by the cloud service, not on this machine
};

// A text: ok, the text, source "cloud" when it came online else "local". An error: not ok, with the
// error's user text as the message.
void result_source_label(response::ControlResult& result, const std::expected<SourcedText, ApiError>& outcome);

}  // namespace tavn
