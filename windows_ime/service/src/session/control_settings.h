// SPDX-License-Identifier: Apache-2.0
#pragma once
// Settings the control plane changes for its clients (ActivateLang, InputLanguage).
#include <string_view>

#include "ime_core/base/result.h"
#include "language/language.h"
#include "session/input_session.h"

namespace tavn {

// The input language named by lang ("zh", "mvf" or "mn_cyrl" only), stored as input_language and
// applied; answers the language, or why it was refused or could not be stored.
Result<Language> apply_setting_from_control(ServiceContext& context, std::string_view lang);

}  // namespace tavn
