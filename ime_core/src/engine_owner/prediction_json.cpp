// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine_owner/prediction_json.h"

#include <charconv>
#include <new>
#include <stdexcept>
#include <vector>

#include "ime_core/base/f64_text.h"
#include "ime_core/zh_prediction/host_text.h"

namespace tavn {
namespace {

// Room for a row's fixed members and numbers beyond its texts.
constexpr std::size_t kRowOverhead = 64;
constexpr std::size_t kMetadataOverhead = 384;

std::size_t tokens_size(const PredictionResultRow& row) {
  std::size_t size = 0;
  for (const std::string& token : row.tokens) size += token.size() + 1;
  return size;
}

void append_tokens(std::string& out, const std::vector<std::string>& tokens) {
  std::string joined;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) joined.push_back('\x1F');
    joined.append(tokens[i]);
  }
  out.append(json_quote_string_ctl(joined));
}

void append_i64(std::string& out, std::int64_t value) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 bytes hold every i64
  out.append(digits, end);
}

void append_scaled(std::string& out, const ScaledNumber& number) {
  out.append("{\"mantissa\":");
  append_f64_text(out, number.significand, false);
  out.append(",\"exponent2\":");
  append_i64(out, number.exponent);
  out.push_back('}');
}

void append_interval(std::string& out, const ScaledInterval& interval) {
  out.append("{\"lo\":");
  append_scaled(out, interval.lo);
  out.append(",\"hi\":");
  append_scaled(out, interval.hi);
  out.push_back('}');
}

// "[" then each row's object, joined by ",", then "]", in one buffer reserved up front: a
// reservation that fails is the prediction's own status. The cancel byte is read before each row.
template <class SizeOf, class WriteRow>
PredictionResult<std::string> rows_array(std::span<const PredictionResultRow> rows, const CancelFlag* cancel,
                                         SizeOf size_of, WriteRow write_row) {
  std::string out;
  std::size_t size = 2;
  for (const PredictionResultRow& row : rows) size += size_of(row);
  try {
    out.reserve(size);
  } catch (const std::bad_alloc&) {
    return std::unexpected(resource_allocation_failed());
  } catch (const std::length_error&) {
    return std::unexpected(resource_allocation_failed());
  }
  out.push_back('[');
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (is_cancelled(cancel)) return prediction_fail("cancelled");
    if (i > 0) out.push_back(',');
    out.append("{\"w\":");
    out.append(json_quote_string_ctl(rows[i].text));
    write_row(out, rows[i]);
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

}  // namespace

PredictionResult<std::string> prediction_rows_json(std::span<const PredictionResultRow> rows,
                                                   const CancelFlag* cancel) {
  const auto size_of = [](const PredictionResultRow& row) { return row.text.size() + tokens_size(row) + kRowOverhead; };
  return rows_array(rows, cancel, size_of, [](std::string& out, const PredictionResultRow& row) {
    out.append(",\"s\":");
    append_f64_text(out, row.score, false);
    out.append(",\"t\":");
    append_tokens(out, row.tokens);
  });
}

PredictionResult<std::string> prediction_metadata_json(std::span<const PredictionResultRow> rows,
                                                       const CancelFlag* cancel) {
  const auto size_of = [](const PredictionResultRow& row) { return row.text.size() + kMetadataOverhead; };
  return rows_array(rows, cancel, size_of, [](std::string& out, const PredictionResultRow& row) {
    out.append(",\"probability\":");
    append_interval(out, row.probability);
    out.append(",\"utility\":");
    append_interval(out, row.utility);
    out.append(",\"marginal_gain\":");
    append_interval(out, row.marginal_gain);
  });
}

}  // namespace tavn
