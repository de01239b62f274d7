// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/query_arcs_json.h"

#include <iterator>

#include <fmt/format.h>

#include "ime_core/user_model/model_writer.h"

namespace tavn {

// Appends a one-element JSON array to out, keeping what is already there. The text and the score,
// with twelve decimals, are written on each call; the keys p and t are left out when readings or
// tokens are absent.
void append_query_arcs_json(std::string& out, std::string_view text, const std::optional<std::string>& readings,
                            const std::optional<std::string>& tokens, double ui_score) {
  out += "[{\"w\":";
  append_json_string_literal(out, text);
  out += ",\"s\":";
  fmt::format_to(std::back_inserter(out), "{:.12f}", ui_score);
  if (readings) {
    out += ",\"p\":";
    append_json_string_literal(out, *readings);
  }
  if (tokens) {
    out += ",\"t\":";
    append_json_string_literal(out, *tokens);
  }
  out += "}]";
}

}  // namespace tavn
