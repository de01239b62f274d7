// SPDX-License-Identifier: Apache-2.0
#pragma once
// The voice page: push-to-talk key, microphone, recognition language, punctuation and the AI
// clean-up switch.
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

SettingsPage build_voice_page(const UiTables& strings, const PageData& data);

}  // namespace tavn::settings_model
