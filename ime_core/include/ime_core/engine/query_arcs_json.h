// SPDX-License-Identifier: Apache-2.0
#pragma once
// The action array of a candidate's display part, as the engine's query calls write it:
// [{"w":text,"s":score with 12 decimals[,"p":readings][,"t":tokens]}].
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

void append_query_arcs_json(std::string& out, std::string_view text, const std::optional<std::string>& readings,
                            const std::optional<std::string>& tokens, double ui_score);

}  // namespace tavn
