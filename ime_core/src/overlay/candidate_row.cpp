// SPDX-License-Identifier: Apache-2.0
#include "ime_core/overlay/candidate_row.h"

#include <iterator>

#include <fmt/format.h>

#include "ime_core/user_model/model_writer.h"

namespace tavn {

// Appends a candidate row as JSON, leaving out `p` and `t` when they are unset. The object is left
// open so that a caller can add fields; candidate_row_json closes it and wraps it in an array.
void write_candidate_row_fields(std::string& out, const CandidateRow& row) {
  out += "{\"w\":";
  append_json_string_literal(out, row.w);
  out += ",\"s\":";
  // Fixed notation with twelve decimals: 0.5 becomes 0.500000000000.
  fmt::format_to(std::back_inserter(out), "{:.12f}", row.s);
  out += ",\"n\":";
  fmt::format_to(std::back_inserter(out), "{}", row.n);
  if (row.p) {
    out += ",\"p\":";
    append_json_string_literal(out, *row.p);
  }
  if (row.t) {
    out += ",\"t\":";
    append_json_string_literal(out, *row.t);
  }
}

std::string candidate_row_json(const CandidateRow& row) {
  std::string out = "[";
  write_candidate_row_fields(out, row);
  out += "}]";
  return out;
}

}  // namespace tavn
