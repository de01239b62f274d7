// SPDX-License-Identifier: Apache-2.0
#pragma once
// The RefreshWindowTitle work: the window's title in its interface language of now, after the
// language changed.
namespace tavn::settings_window {

// set_window_title of the dispatcher's window; no toast.
void register_window_title_work();

}  // namespace tavn::settings_window
