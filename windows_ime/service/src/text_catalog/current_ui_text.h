// SPDX-License-Identifier: Apache-2.0
#pragma once
// A catalog text in the interface language the current settings name, looked up afresh at every
// call so a change of language shows at the next paint.
#include <string>
#include <string_view>

namespace tavn {

class SettingsStore;

// The key's text in that language, else in zh, else the key (or plain text) itself.
std::string current_ui_text(const SettingsStore& context, std::string_view key);

}  // namespace tavn
