// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a Chinese composition answers the key text a query was made for: the same keys, with
// spans that tile them along character boundaries, raw and separator spans standing for their
// keys as typed.
#include <string_view>

#include "engine_mgr/engine_json.h"

namespace tavn {

bool match_query_pattern(const ChineseComposition& composition, std::string_view keys);

}  // namespace tavn
