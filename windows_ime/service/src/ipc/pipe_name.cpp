// SPDX-License-Identifier: Apache-2.0
#include "ipc/pipe_name.h"

#include "platform/user_identity.h"

namespace tavn {

std::string service_pipe_name(std::string_view user_identity) {
  std::string name = "TavnType_";
  name += user_identity;
  name += "_v1";
  return name;
}

std::filesystem::path pipe_socket_path(const std::filesystem::path& runtime_folder) {
  return runtime_folder / service_pipe_name(current_user_sid_string());
}

}  // namespace tavn
