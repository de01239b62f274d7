// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the UI thread's windows write their WARN and INFO lines: the service log, or what a test
// puts in its place for as long as it holds the override.
#include "log/log_sink.h"

namespace tavn {

LogSink& ui_log();

class ScopedUiLog {
 public:
  explicit ScopedUiLog(LogSink& sink);
  ~ScopedUiLog();
  ScopedUiLog(const ScopedUiLog&) = delete;
  ScopedUiLog& operator=(const ScopedUiLog&) = delete;

 private:
  LogSink* previous_;
};

}  // namespace tavn
