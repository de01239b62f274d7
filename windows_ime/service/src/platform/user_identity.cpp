// SPDX-License-Identifier: Apache-2.0
#include "platform/user_identity.h"

#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"
#include "platform/private_folder.h"

namespace tavn {

std::string user_identity_text(std::string_view identity) {
  std::string text;
  text.reserve(identity.size());
  for (char c : identity) {
    // One "_" for a whole UTF-8 sequence: its continuation bytes add nothing.
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
    text.push_back(kept ? c : '_');
  }
  return text;
}

std::string pipe_identity(const std::optional<std::string>& account_id, const std::optional<std::string>& user_name) {
  std::string source = "unknown";
  if (account_id) {
    source = *account_id;
  } else if (user_name && is_valid_utf8(*user_name)) {
    source = *user_name;
  }
  std::string text = user_identity_text(source);
  if (text.empty()) text = "unknown";
  return text;
}

std::string current_user_sid_string() {
  // The uid is always known on this system; the user name is the stand-in for a failed lookup.
  return pipe_identity(std::to_string(current_user_id()), std::nullopt);
}

}  // namespace tavn
