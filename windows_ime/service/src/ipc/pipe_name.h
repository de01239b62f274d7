// SPDX-License-Identifier: Apache-2.0
#pragma once
// The name of the service's socket, which the service and every client build the same way.
#include <filesystem>
#include <string>
#include <string_view>

namespace tavn {

// "TavnType_" + identity + "_v1".
std::string service_pipe_name(std::string_view user_identity);

// The socket of this user in the runtime folder: folder / service_pipe_name(current_user_sid_string()).
std::filesystem::path pipe_socket_path(const std::filesystem::path& runtime_folder);

}  // namespace tavn
