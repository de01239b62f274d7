// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs about the offline recognition packages: an action on the packages, the status asked
// for (once, or first as known and then looked up again), and offline recognition switched on for
// a screen capture that waits for it. Every status event carries the offline request number it
// was started with, so that the window applies no older answer over a newer one.
#include <cstdint>
#include <string>

#include "control/control_route.h"
#include "control/job_event.h"
#include "ipc/messages.h"
#include "language/language.h"

namespace tavn::settings_control {

// OfflineStatusLoaded, final: the reply's message when it refused or said something, else
// done_text; the reply's status record when it had one; the failure text and no record when the
// request failed.
JobEvent offline_action_job(const ControlRoute& route, ControlAction action, std::string done_text,
                            std::uint64_t request);

// OfflineStatus (its refresh member written only when set) and the event of its reply: an empty
// message when the service agreed, its message when it refused, the failure text otherwise.
JobEvent offline_status_request(const ControlRoute& route, std::uint64_t request, bool refresh, bool final,
                                settings_link::ReplyWait wait = settings_link::ReplyWait::job);

// With refresh, first the known status (not final, the job not finished), then the status looked
// up again; without, the known status alone.
void offline_status_job(const ControlRoute& route, const JobPost& post, std::uint64_t request, bool refresh);

// OfflineSetEnabled {enabled: true}; the event's result is the reply's status record, or the text
// of what went wrong (msg.ctl.bad_reply for an agreement without a record). Its message is empty.
JobEvent offline_enable_job(const ControlRoute& route, std::string api_base, std::uint64_t request,
                            std::uint64_t account_id, Language language);

}  // namespace tavn::settings_control
