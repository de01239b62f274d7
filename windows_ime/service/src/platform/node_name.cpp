// SPDX-License-Identifier: Apache-2.0
#include "platform/node_name.h"

#include <sys/utsname.h>

namespace tavn {

// Copies the name out of the local buffer that uname fills, so the result outlives the call.
std::optional<std::string> os_node_name() {
  struct utsname names{};
  if (::uname(&names) != 0 || names.nodename[0] == '\0') return std::nullopt;
  return std::string(names.nodename);
}

}  // namespace tavn
