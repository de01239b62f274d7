#pragma once
// A session's own log lines, "#<connection id> " first, through the settings store's sink.
#include <string_view>

#include "session/input_session.h"

namespace tavn {

void session_warn(const InputSession& session, std::string_view text);
void session_info(const InputSession& session, std::string_view text);

}  // namespace tavn
