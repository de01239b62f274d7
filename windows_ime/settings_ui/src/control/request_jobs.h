// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs whose whole work is one control request answered with a ControlAck: files handed to
// the service's batch OCR window, that window and the writing tool opened, an input language
// activated and a cloud backup restored. Each gives the one event its job posts.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "control/control_route.h"
#include "control/job_event.h"
#include "ipc/messages.h"
#include "language/language.h"

namespace tavn::settings_control {

// Done: empty on success, else the failure text. The service may bring its window to the front.
JobEvent batch_ocr_import_job(const ControlRoute& route, std::vector<std::filesystem::path> paths,
                              std::uint64_t account_id);
JobEvent open_batch_ocr_job(const ControlRoute& route);
JobEvent open_writing_tool_job(const ControlRoute& route);

// Done with the ack's message whether it agreed or refused (an empty message shows nothing); an
// unexpected reply is logged and shows msg.ctl.bad_reply.
JobEvent activate_language_job(const ControlRoute& route, Language language);

// Done with msg.ctl.pack_unloaded when the service unloaded the language's dictionary pack, else
// the text of what went wrong.
JobEvent unload_language_pack_job(const ControlRoute& route, Language language);

// AccountChanged with the ack's message when the restore went through, so that the window reloads
// what the restored data feeds; Done with the refusal, msg.ctl.bad_reply (logged) or the failure.
JobEvent restore_job(const ControlRoute& route, control_action::CloudRestore restore);

}  // namespace tavn::settings_control
