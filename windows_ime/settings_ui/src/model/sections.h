// SPDX-License-Identifier: Apache-2.0
#pragma once
// The eleven ordinary pages of the settings window, in navigation order: input, lang, voice,
// translate, phrase, wordpacks, appearance, shortcut, sync, account, about. Pure over the catalog
// and the page data; pages whose rows are not built yet carry their title, id and icon.
#include "log/log_sink.h"
#include "model/page_data.h"
#include "model/page_model.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model {

// log hears the key layouts' load warnings of the keyboard preview.
PageModel build_settings_sections(const UiTables& strings, const PageData& data, LogSink& log);

}  // namespace tavn::settings_model
