// SPDX-License-Identifier: Apache-2.0
#pragma once
// The dispatcher's works of the recognition actions: the translate page's screen region, image
// file and pasted picture, and the offline page's screenshot test; and the drain's handlers of
// their results. Once, before the window is made.
namespace tavn::settings_window {

void install_recognition_jobs();

}  // namespace tavn::settings_window
