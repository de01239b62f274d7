// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one-line JSON form of a scored candidate row, shared by the decoding, query identity and
// prediction outputs.
#include <cstdint>
#include <optional>
#include <string>

namespace tavn {

struct CandidateRow {
  std::string w;
  std::optional<std::string> p;
  std::optional<std::string> t;
  double s = 0.0;  // finite: producers guarantee it
  std::uint64_t n = 0;
};

// Appends {"w":..,"s":..,"n":.. and p and t when present, without the closing brace, so that callers
// can append fields of their own.
void write_candidate_row_fields(std::string& out, const CandidateRow& row);

// The row as a one-element JSON array.
std::string candidate_row_json(const CandidateRow& row);

}  // namespace tavn
