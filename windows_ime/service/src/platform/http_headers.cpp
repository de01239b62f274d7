// SPDX-License-Identifier: Apache-2.0
#include "platform/http_headers.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace tavn {

// Checks header names and values and appends them to a request. The first failure is stored in
// header_fault, and set_request_header then returns at once for that request, so the first fault's
// text is the one kept.
bool valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
  });
}

bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and
    // count as control characters.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7f;
  });
}

void set_request_header(HttpRequest& request, std::string_view name, std::string_view value) {
  if (request.header_fault) return;
  // The texts name the header, never its value: values carry tokens.
  if (!valid_header_name(name)) {
    // A bad name is quoted only if it has no control characters: "a b" appears as it is, a name
    // with a line break as "?".
    request.header_fault = fmt::format("请求头名不合法：{}", valid_header_value(name) ? name : "?");
    return;
  }
  if (!valid_header_value(value)) {
    request.header_fault = fmt::format("请求头 {} 的值不合法", name);
    return;
  }
  // Checked before appending: the 100th header still fits, the 101st sets the fault.
  if (request.headers.size() >= kRequestHeaderLimit) {
    request.header_fault = std::string("请求头过多");
    return;
  }
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  request.headers.emplace_back(std::move(lower), std::string(value));
}

}  // namespace tavn
