// SPDX-License-Identifier: Apache-2.0
#pragma once
// A session's own log lines, "#<connection id> " first, through the settings store's sink.
#include <string_view>

#include "log/log_sink.h"
#include "session/input_session.h"

namespace tavn {

// Where the service's lines go: the settings store's sink; nowhere without a store.
LogSink& service_log(const ServiceContext& context);

void session_warn(const InputSession& session, std::string_view text);
void session_info(const InputSession& session, std::string_view text);

}  // namespace tavn
