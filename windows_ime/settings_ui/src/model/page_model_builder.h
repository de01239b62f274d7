// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole page list: the welcome page while onboarding is not done, the ordinary pages, and the
// offline recognition page where it is offered.
#include "log/log_sink.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// Pure: reads the catalog tables and the page data, returns a new list. log hears the pages' load
// warnings.
PageModel build_page_model(const UiTables& strings, const PageData& data, LogSink& log);

// "welcome": the first step, the legal links without their tip, and the start button.
SettingsPage welcome_page(const UiTables& strings);

// Before the first page whose id is "about", else at the end.
void insert_before_about(PageModel& pages, SettingsPage page);

}  // namespace tavn::settings_model
