// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether the installed offline package can recognise a batch in a language.
#include <string_view>

#include "offline/layout.h"

namespace tavn {

// The language's model folder under the package ("mn_cyrl": mon_o, "mvf": mon_i) holds at least
// one regular *.tvn file; false for another language.
bool batch_ocr_model_ready_in(const OfflineLayout& layout, std::string_view language);

// The same for the published offline runtime's package; false before one is published.
bool batch_ocr_model_ready(std::string_view language);

}  // namespace tavn
