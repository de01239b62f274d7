#include "platform/user_identity.h"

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

std::string current_user_sid_string() { return user_identity_text(std::to_string(current_user_id())); }

}  // namespace tavn
