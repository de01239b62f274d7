// SPDX-License-Identifier: Apache-2.0
#include "session/session_log.h"

#include <fmt/format.h>

#include "store/settings_store.h"

namespace tavn {

LogSink& service_log(const ServiceContext& context) {
  static NullLogSink nowhere;
  return context.settings ? context.settings->log : nowhere;
}

void session_warn(const InputSession& session, std::string_view text) {
  if (session.context && session.context->settings) {
    session.context->settings->log.write(LogLevel::Warn, fmt::format("#{} {}", session.connection_id, text));
  }
}

void session_info(const InputSession& session, std::string_view text) {
  if (session.context && session.context->settings) {
    session.context->settings->log.write(LogLevel::Info, fmt::format("#{} {}", session.connection_id, text));
  }
}

}  // namespace tavn
