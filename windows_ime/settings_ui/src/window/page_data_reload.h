// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page data read from the data folder: brought up to date whenever these files or the
// settings may have changed (the window's creation, a closed sheet, the actions that change them)
// and followed by refresh_page. Files only: nothing goes to the network or the service.
#include "window/window_state.h"

namespace tavn::settings_window {

// In this order, each part replacing its fields whole: the release offer, the account (see
// reload_account), the phrases, the clipboard history, the English-apps lists, the settings the
// pages mirror, the hot-words line without a word-pack list, whether the offline page is offered,
// the translation recents, and the microphone list queued. No part stops the others.
void reload_page_data(SettingsWindowState& state);

// The newer release version-check.json keeps for the window's API base and this machine, and
// the about page's offer of it; none when the cache cannot be read.
void reload_release_offer(SettingsWindowState& state);

// Whether client-config.json offers offline recognition for the window's API base; the offline
// page on screen stays offered while no package status has come.
void reload_offline_offer(SettingsWindowState& state);

// translate_recent.json of the data folder: a missing file is an empty list; a file that cannot
// be read or parsed keeps the recents shown and puts the reader's error in the toast.
void load_translate_recents(SettingsWindowState& state);

}  // namespace tavn::settings_window
