// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings program's connect to the service's socket. The connect never waits: a full
// backlog is "busy" (the service is up but has its hands full), a missing file or one nobody
// listens on is "not found" (no service), anything else is a failure of its own.
#include <expected>
#include <filesystem>

#include "ime_core/platform/unique_fd.h"

namespace tavn::settings_platform {

enum class SocketOpenError {
  not_found,  // ENOENT, ECONNREFUSED
  busy,       // EAGAIN
  other,
};

struct SocketOpenFailure {
  SocketOpenError kind = SocketOpenError::other;
  int error = 0;  // the errno
};

// What the errno of a connect says about the service.
SocketOpenError classify_connect_error(int error);

// A connected, blocking, close-on-exec stream socket.
std::expected<UniqueFd, SocketOpenFailure> open_service_socket(const std::filesystem::path& path);

}  // namespace tavn::settings_platform
