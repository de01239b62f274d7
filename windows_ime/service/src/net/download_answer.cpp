// SPDX-License-Identifier: Apache-2.0
#include "net/download_answer.h"

#include <string_view>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {

std::optional<std::string> announced_checksum(const HttpResponse& response) {
  std::optional<std::string> value = response.header("x-sha256");
  if (!value) return std::nullopt;
  for (char& c : *value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte != '\t' && (byte < 0x20 || byte > 0x7e)) return std::nullopt;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return value;
}

ApiError refused_answer(const HttpResponse& response) {
  const bool readable = !response.body_too_long && response.body.size() <= kResponseBodyLimit &&
                        is_valid_utf8(response.body);
  auto classified = classify_status(response.status, readable ? std::string_view(response.body) : std::string_view());
  if (classified) return ApiError{ApiError::Kind::Service, std::string(kServiceFailedText), response.status};
  return std::move(classified.error());
}

}  // namespace tavn
