// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the drain applies a word-pack result: the running mark ended, the cloud list kept across a
// list without one for the same language, the status line and the hot-word line set, and the
// snapshot kept when the reply had a readable one.
#include "window/job_drain.h"

namespace tavn::settings_window {

EventUse apply_wordpacks_loaded(SettingsWindowState& state, JobEvent& event);

}  // namespace tavn::settings_window
