#pragma once
// How a pinyin preview is shown in the composition: its span texts joined, with an apostrophe
// between two neighbouring spans unless one of them is raw or a separator.
#include <string>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// Reads the preview JSON ({"keys":..,"spans":[{"start","end","kind","text"}..]}) into its shown text.
Result<std::string> preview_display_text(std::string_view preview_json);

}  // namespace tavn
