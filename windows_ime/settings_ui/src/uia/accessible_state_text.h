// SPDX-License-Identifier: Apache-2.0
#pragma once
// The state text a row's accessibility node carries as its value: a switch's on or off, the
// chosen option and its place, a slider's value and range, a field's text, in the interface
// language.
#include <string>

#include "model/row_kind.h"
#include "model/row_value.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_uia {

// Empty when the row kind, or the kind with this value, has no state to read out.
std::string accessible_state_text(const settings_model::RowKind& kind, const settings_model::RowValue& value,
                                  const UiTables& texts);

}  // namespace tavn::settings_uia
