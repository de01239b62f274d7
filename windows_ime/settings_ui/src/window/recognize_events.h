// SPDX-License-Identifier: Apache-2.0
#pragma once
// The drain's handling of the recognition results; stale ones (an older generation or screenshot
// test) are dropped before they get here.
#include "window/job_drain.h"

namespace tavn::settings_window {

// The page is no longer busy and shows the event's thumbnail when it has one; recognised text
// replaces the translation input and is translated. Nothing recognised leaves the page as it was.
EventUse on_recognized_text(SettingsWindowState& state, JobEvent& event);

// The screenshot test is over: a failure is the toast, blank text "msg.ocr_empty", else the text is
// the offline page's result, in the test's script.
EventUse on_screenshot_recognized(SettingsWindowState& state, JobEvent& event);

}  // namespace tavn::settings_window
