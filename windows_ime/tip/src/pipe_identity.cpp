// SPDX-License-Identifier: Apache-2.0
#include "pipe_identity.h"

#include "dirs/runtime_dir.h"
#include "ipc/pipe_name.h"
#include "platform/user_identity.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {
// The system's own account. A user id is never this, root included: root at a console (or in a
// container) is the user who types, and its service is its own.
constexpr std::u16string_view kSystemAccount = u"S-1-5-18";
}  // namespace

std::u16string currentUserSid() { return toWide(current_user_sid_string()); }

PrimaryIdentity primary_identity_of(std::u16string_view sid) {
  if (sid.empty()) return PrimaryIdentity::Unavailable;
  return sid == kSystemAccount ? PrimaryIdentity::LocalSystem : PrimaryIdentity::Normal;
}

PrimaryIdentity primaryIdentity() {
  static const PrimaryIdentity identity = primary_identity_of(currentUserSid());
  return identity;
}

std::string_view primary_identity_name(PrimaryIdentity identity) {
  switch (identity) {
    case PrimaryIdentity::LocalSystem:
      return "LocalSystem";
    case PrimaryIdentity::Unavailable:
      return "unavailable";
    case PrimaryIdentity::Normal:
      break;
  }
  return "normal";
}

std::u16string tip_pipe_name() {
  const auto& folder = runtime_dir();
  if (!folder) return {};
  return toWide(pipe_socket_path(*folder).string());
}

}  // namespace tavn::tip
