// SPDX-License-Identifier: Apache-2.0
#include "account/account_token.h"

#include <openssl/evp.h>

#include <vector>

#include "ime_core/base/utf8.h"

namespace tavn {

namespace {

bool is_base64_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Standard base64 with its padding; nothing for any other character, padding inside the text or
// a length that is no multiple of four.
std::optional<std::string> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < text.size() && padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!is_base64_char(text[i])) return std::nullopt;
  }
  if (text.empty()) return std::string();
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) < padding) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n) - padding);
}

}  // namespace

std::optional<JsonValue> token_payload(std::string_view token) {
  std::string_view parts[3];
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t dot = token.find('.', start);
    if (count == 3) return std::nullopt;
    parts[count++] = token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != 3 || parts[0].empty() || parts[1].empty() || parts[2].empty()) return std::nullopt;
  std::string standard(parts[1]);
  for (char& c : standard) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (standard.size() % 4 != 0) standard += '=';
  std::optional<std::string> bytes = decode_base64(standard);
  if (!bytes) return std::nullopt;
  // A claim given twice names no one user or expiry: the payload is refused, as a JWT reader must
  // do or take the last of them.
  auto payload = parse_json(*bytes, JsonParseOptions{.refuse_duplicate_keys = true});
  if (!payload || !payload->is_object()) return std::nullopt;
  return std::move(*payload);
}

std::optional<AccountIdentity> token_user_id(std::string_view token, std::uint64_t revision) {
  std::optional<JsonValue> payload = token_payload(token);
  if (!payload) return std::nullopt;
  const JsonValue* user_id = payload->find("user_id");
  if (user_id == nullptr || !user_id->is_number()) return std::nullopt;
  std::optional<std::uint64_t> id = user_id->as_u64();
  if (!id || *id == 0) return std::nullopt;
  return AccountIdentity{std::string(token), *id, revision};
}

std::optional<std::string> usable_access_token(const AccountRecord& record, std::chrono::system_clock::time_point now) {
  // A token of white space alone is no token: no server would accept "Bearer " and blanks.
  if (record.signed_out || trim_unicode_white_space(record.access_token).empty()) return std::nullopt;
  if (std::optional<JsonValue> payload = token_payload(record.access_token)) {
    const JsonValue* exp = payload->find("exp");
    std::optional<double> expires = exp != nullptr && exp->is_number() ? exp->as_f64() : std::nullopt;
    const double now_seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    if (expires && *expires <= now_seconds) return std::nullopt;
  }
  return record.access_token;
}

}  // namespace tavn
