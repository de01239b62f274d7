// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs of the sync page's cloud backups. Listing, history and deletion call the web API under
// the API base with the stored login's token; making a backup asks the service (CloudBackup),
// which builds and uploads it. Each job gives the one event it posts. Every API call first needs
// a usable token ("请先登录" otherwise) and offline mode off (its text otherwise).
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "control/control_route.h"
#include "control/job_event.h"
#include "language/language.h"
#include "model/page_records.h"

namespace tavn::settings_control {

// GET /api/v1/backup read in reply order, or the text to show.
std::expected<std::vector<settings_model::BackupItem>, std::string> load_backup_list(std::string_view api_base);

// BackupList with an empty message; Done with an empty message when the list cannot be had, so
// that a failed refresh shows nothing.
JobEvent backup_list_job(std::string_view api_base);

// DELETE /api/v1/backup/<code>: done_text, or the failure's text; then the list again: BackupList
// with that message, or Done with it when the list cannot be had (the kept list stays).
JobEvent delete_backup_job(std::string_view api_base, std::string done_text, Language language);

// BackupHistory of the language: its rows (backup_texts.h) in the interface language, or the one
// row of the failure's text.
JobEvent backup_history_job(std::string_view api_base, Language language);

// CloudBackup {lang} to the service; the message is the ack's message whatever it says, the
// connection's failure text, or msg.ctl.bad_reply (the reply logged) for any other reply. Then the
// list again, as after a deletion.
JobEvent backup_now_job(const ControlRoute& route, std::string_view api_base, Language language);

}  // namespace tavn::settings_control
