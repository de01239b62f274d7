// SPDX-License-Identifier: Apache-2.0
#include "link/connect_failure_text.h"

#include "log/service_log.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_link {

// Splits a failed connection in two: the technical detail goes to the log, and the user gets a
// fixed catalog sentence that never contains it.
std::string control_message(std::string_view key) { return catalog_text(process_ui_language(), key); }

std::string connect_failure_text(std::string_view detail) {
  std::string line(kConnectFailedPrefix);
  line += detail;
  write_log_line(LogLevel::Warn, line);
  return control_message("msg.ctl.connect_failed");
}

}  // namespace tavn::settings_link
