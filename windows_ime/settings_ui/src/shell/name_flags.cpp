// SPDX-License-Identifier: Apache-2.0
#include "shell/name_flags.h"

namespace tavn::settings_shell {

void lookup_by_name(std::map<std::string, bool>& flags, std::string_view key, bool value) {
  // std::map<std::string, bool> has no heterogeneous find: one copy of the key to look it up.
  const auto found = flags.find(std::string(key));
  if (found != flags.end()) found->second = value;
}

}  // namespace tavn::settings_shell
