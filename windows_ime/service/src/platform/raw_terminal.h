// SPDX-License-Identifier: Apache-2.0
#pragma once
// The terminal in raw mode for the terminal host: no echo, no line buffering, bytes as typed.
// The settings found are put back when the guard ends and on SIGINT, SIGTERM and SIGHUP, which
// then end the process with the signal's usual status.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "ime_core/base/result.h"

namespace tavn {

class RawTerminal {
 public:
  // Standard input switched to raw mode; the error names what refused (not a terminal, ...).
  static Result<RawTerminal> enter();
  RawTerminal(RawTerminal&& other) noexcept : active_(other.active_) { other.active_ = false; }
  RawTerminal& operator=(RawTerminal&&) = delete;
  ~RawTerminal();

 private:
  RawTerminal() = default;
  bool active_ = false;
};

// What became readable first within wait: the terminal, the socket, or neither.
enum class Readable { none, terminal, socket };
Result<Readable> wait_terminal_or_socket(int socket, std::chrono::milliseconds wait);

// The bytes standard input has now (at least one, once wait_terminal_or_socket said so); empty at
// its end.
Result<std::string> read_terminal_bytes();

}  // namespace tavn
