// SPDX-License-Identifier: Apache-2.0
#pragma once
// The modal sheets the settings window opens over a page: adding and editing a phrase, renaming
// this device, the pairing code, a language's backup history, the programs that start in English,
// the fuzzy pinyin pairs and signing in. Each is one page whose last row closes it. Pure: the time
// is an argument, so the sign-in sheet's resend countdown is whatever the caller's clock says.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "model/page_data.h"
#include "model/page_model.h"
#include "model/sheet_kind.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

using SteadyInstant = std::chrono::steady_clock::time_point;

// The sheet's page; none for a value that names no sheet (11, 15 and above), so nothing opens.
std::optional<SettingsPage> build_sheet_model(const UiTables& strings, const PageData& data, SheetKind sheet,
                                              SteadyInstant now);

// Whole seconds until a new sign-in code may be asked for, rounded up; 0 without a deadline or
// once it is reached. Every pair of instants gives a finite count.
std::uint64_t resend_countdown(const std::optional<SteadyInstant>& deadline, SteadyInstant now);

}  // namespace tavn::settings_model
