// SPDX-License-Identifier: Apache-2.0
#pragma once
// The word-pack job's body: one word-pack action sent to the service and its reply, the Snapshot
// of the language, read into the one WordPacksLoaded the job posts. The event's message stays
// empty: what went wrong shows on the page's status line, never as a toast.
#include <string>

#include "control/control_route.h"
#include "control/job_event.h"
#include "ipc/messages.h"

namespace tavn::settings_control {

// A failed request gives its failure text as status and no snapshot. A reply gives the snapshot
// of its text when that reads (an unreadable one gives none, its fault dropped) and as status the
// reply's message when it refused, else nothing.
JobEvent run_wordpack_job(const ControlRoute& route, ControlAction action);

// The event of a word-pack job that could not run to its end: the text as status, no snapshot.
JobEvent wordpack_job_failure(std::string text);

}  // namespace tavn::settings_control
