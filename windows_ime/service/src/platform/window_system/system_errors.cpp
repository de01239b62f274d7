// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/system_errors.h"

#include <array>
#include <mutex>

#include "platform/window_system/scripted_failures.h"

namespace tavn {
namespace {

// Holds each thread's last error and one shared table of scripted failures, with a slot per kind
// of call. script_call_failure fills a slot, and take_scripted_failure uses up one of its times
// under the mutex.
thread_local std::uint32_t last_error = 0;

struct Scripted {
  std::uint32_t code = 0;
  int times = 0;
};

// The enumerators count up from 0 without gaps. A kind added after GetMessage without changing
// this would make at() throw.
constexpr std::size_t kCallKinds = static_cast<std::size_t>(FailingCall::GetMessage) + 1;  // the last kind

struct Script {
  std::mutex mutex;
  std::array<Scripted, kCallKinds> calls{};
};

Script& script() {
  static Script instance;
  return instance;
}

}  // namespace

std::uint32_t get_last_error() { return last_error; }
void set_last_error(std::uint32_t code) { last_error = code; }

HResult hresult_from_win32(std::uint32_t code) {
  if (code == 0 || (code & 0x80000000U) != 0) return static_cast<HResult>(code);
  // For example 1418 is 0x058A and becomes 0x8007058A.
  return static_cast<HResult>((code & 0xFFFFU) | 0x80070000U);
}

void script_call_failure(FailingCall call, std::uint32_t code, int times) {
  std::lock_guard lock(script().mutex);
  // Replaces what was left of an earlier script for this call; times do not add up.
  script().calls.at(static_cast<std::size_t>(call)) = Scripted{code, times};
}

void clear_scripted_failures() {
  std::lock_guard lock(script().mutex);
  script().calls.fill(Scripted{});
}

namespace window_system {

std::optional<std::uint32_t> take_scripted_failure(FailingCall call) {
  std::lock_guard lock(script().mutex);
  Scripted& scripted = script().calls.at(static_cast<std::size_t>(call));
  if (scripted.times <= 0) return std::nullopt;
  --scripted.times;
  return scripted.code;
}

}  // namespace window_system
}  // namespace tavn
