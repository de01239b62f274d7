// SPDX-License-Identifier: Apache-2.0
#pragma once
// Threads whose stack size the caller chooses; the standard thread takes the process default,
// which follows the stack limit of whoever started the service.
#include <cstddef>
#include <expected>
#include <functional>

namespace tavn {

// Starts body on a detached thread with a stack of stack_bytes. The error is the errno.
std::expected<void, int> start_detached_thread(std::size_t stack_bytes, std::function<void()> body);

}  // namespace tavn
