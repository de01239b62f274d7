// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs row actions start whose work comes with a later feature: sign-in, devices, backups,
// updates, translation, speech and word packs. Each feature fills its slot as it lands, as the
// page jobs' slots are filled; an empty slot starts nothing, and the action that would start it
// then changes nothing either (no busy mark is set for a result that cannot come). Each slot
// copies what it needs on the window's thread and starts its job. Window thread only.
#include <functional>
#include <string>

#include "ipc/messages.h"
#include "language/language.h"
#include "window/window_state.h"

namespace tavn::settings_window {

struct RowActionJobs {
  // send_sms_code with the API base and the phone number.
  std::function<void(SettingsWindowState&, std::string api_base, std::string phone)> send_sms_code;
  // verify_sms_code with the API base, the phone number and the code.
  std::function<void(SettingsWindowState&, std::string api_base, std::string phone, std::string code)> verify_sms_code;
  // sign_out with the API base and the text shown when it is done.
  std::function<void(SettingsWindowState&, std::string api_base, std::string done_text)> sign_out;
  std::function<void(SettingsWindowState&, std::string api_base, std::string device_id, std::string name)>
      rename_device;
  std::function<void(SettingsWindowState&)> pairing_code;
  std::function<void(SettingsWindowState&, Language language)> backup_now;
  std::function<void(SettingsWindowState&, std::string api_base, Language language)> backup_history;
  std::function<void(SettingsWindowState&, std::string api_base)> update_check;
  // run_update_control with the API base and a copy of the known newer release.
  std::function<void(SettingsWindowState&, std::string api_base)> install_update;
  // start_translate_job with the input's text.
  std::function<void(SettingsWindowState&, std::string text)> translate;
  // voice_recognition_job over the recording just stopped.
  std::function<void(SettingsWindowState&)> voice_recognition;
  // start_document_translate_job for the open document's current page.
  std::function<void(SettingsWindowState&)> document_translate;
  // start_wordpack_job with a word-pack action.
  std::function<void(SettingsWindowState&, ControlAction action)> wordpack;
};

// The window thread's slots.
RowActionJobs& row_action_jobs();

}  // namespace tavn::settings_window
