// SPDX-License-Identifier: Apache-2.0
#pragma once
// A page model as plain text, one line per page and one per row, for comparing builds in tests and
// for the page-rendering tool's listing. Deterministic: equal models give equal text.
#include <string>

#include "model/page_model.h"

namespace tavn::settings_model {

// Pages as `page <index> id=<id> icon=<n> title="..."`, each followed by its rows as
// `  row <index> id=<id> kind=<n> label=".." sub=".." tip=".." hint=".." <payload> <flags>`.
// Texts are quoted with \" \\ \n \t escaped; an action reads `<kind number>` or
// `<kind number>:<payload>`.
std::string dump_page_model(const PageModel& pages);

}  // namespace tavn::settings_model
