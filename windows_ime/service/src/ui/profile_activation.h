// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input method's keyboard profile as the UI thread sees it: the watch that tells the status
// bar whether this input method is the one the user types with, and the activation that makes it
// so when the input language was switched while another one was active.
#include <expected>
#include <optional>
#include <string>

#include "platform/window_system/input_profile.h"
#include "shared_state/ui_handle.h"
#include "ui/ui_state.h"

namespace tavn {

// The profile manager the UI thread keeps for its message loop, and whether opening it joined COM.
struct ProfileWatch {
  InputProfileManager manager;
  bool com_initialized = false;
};

// Joins the thread's COM apartment and creates the profile manager. None on failure, logged as a
// WARN with the system's text; the apartment is left again then.
std::optional<ProfileWatch> open_profile_watch();
// Releases the manager and leaves the apartment the watch joined (once).
void close_profile_watch(ProfileWatch& watch);

// Asks which keyboard profile is active: ours (any of the text service's profiles) or another
// sets profile_active, none clears it, a failed question changes nothing.
void run_profile_check(ProfileWatch& watch, UiHandle& ui);

// Switches the thread to the Chinese language and activates this input method's Chinese profile
// for the session, then checks that it is the active one. The first failure is the error text.
std::expected<void, std::string> activate_input_profile();

// WM_APP+6: a switch of input language waits for the profile. Nothing when the flag was clear
// already, or when the focused session types with our text service and owns the event queue (the
// language reaches it there); else the profile is activated, a failure logged and shown as a
// 3-second notice.
void handle_activation_request(UiState& state);

}  // namespace tavn
