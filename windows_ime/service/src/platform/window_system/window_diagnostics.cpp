// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/window_diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace tavn {
namespace {

std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

WindowSystemDiagnostics& sink() {
  static WindowSystemDiagnostics installed;
  return installed;
}

void write_to_stderr(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
  (void)std::fflush(stderr);
}

}  // namespace

void set_window_system_diagnostics(WindowSystemDiagnostics replacement) {
  const std::lock_guard lock(sink_mutex());
  sink() = std::move(replacement);
}

void report_window_system_diagnostic(std::string_view line) {
  // Called outside the lock, so a sink may itself replace the sink.
  WindowSystemDiagnostics current;
  {
    const std::lock_guard lock(sink_mutex());
    current = sink();
  }
  if (current) {
    current(line);
  } else {
    write_to_stderr(line);
  }
}

}  // namespace tavn
