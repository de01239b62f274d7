// SPDX-License-Identifier: Apache-2.0
#include "ui/ui_log.h"

#include <atomic>

#include "log/service_log.h"

namespace tavn {
namespace {

// Sends log lines to the override sink while one is set, otherwise to the service log.
std::atomic<LogSink*> override_sink{nullptr};

}  // namespace

LogSink& ui_log() {
  static ServiceLogSink service;
  LogSink* sink = override_sink.load(std::memory_order_acquire);
  return sink != nullptr ? *sink : service;
}

// Remembers the sink it replaces, so nested overrides must end in reverse order.
ScopedUiLog::ScopedUiLog(LogSink& sink) : previous_(override_sink.exchange(&sink, std::memory_order_acq_rel)) {}

ScopedUiLog::~ScopedUiLog() { override_sink.store(previous_, std::memory_order_release); }

}  // namespace tavn
