// SPDX-License-Identifier: Apache-2.0
#pragma once
// The input language switched: stored as the settings' input language, announced to the current
// session and handed to the UI thread, which activates the input profile.
#include <string_view>

#include "ime_core/base/result.h"
#include "language/language.h"
#include "shared_state/ui_handle.h"
#include "store/settings_store.h"

namespace tavn {

inline constexpr std::string_view kUnknownInputLanguage = "未知输入语种：";
inline constexpr std::string_view kActivationFailedKey = "msg.input_method_activation_failed";

// Makes language the input language (mvf, mn_cyrl or zh only) and asks the UI thread to activate
// the input profile.
Result<void> switch_input_language(UiHandle& ui, SettingsStore& store, Language language);

}  // namespace tavn
