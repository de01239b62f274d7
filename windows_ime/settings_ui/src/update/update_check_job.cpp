// SPDX-License-Identifier: Apache-2.0
#include "update/update_check_job.h"

#include <utility>

#include "settings_file/release_offer.h"
#include "update/update_messages.h"

namespace tavn::settings_update {

JobEvent update_status(std::string message, std::string api_base) {
  return JobEvent{std::move(message), settings_control::job_event::UpdateChecked{std::move(api_base)}};
}

std::string check_outcome_message(const UpdateCheck& check, const UiTables& texts) {
  const auto newer = settings_file::cached_release_if_newer(check);
  return newer ? available_message(texts, newer->version_name) : up_to_date_message(texts);
}

JobEvent update_check_job(const std::string& api_base, const UiTables& texts, const UpdateCheckRun& check,
                          LogSink& log) {
  const Result<UpdateCheck> checked = check(api_base);
  if (!checked) {
    log.write(LogLevel::Warn, checked.error());
    return update_status(localized_text(texts, "msg.update.failed"), api_base);
  }
  return update_status(check_outcome_message(*checked, texts), api_base);
}

}  // namespace tavn::settings_update
