// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/worker_scope.h"

#include <fmt/format.h>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"

namespace tavn {

void set_current_thread_name(std::string_view name) {
  constexpr std::size_t kMaxBytes = 15;
  std::size_t length = name.size();
  if (length > kMaxBytes) {
    length = kMaxBytes;
    // Step back to a character start so the cut does not split a character.
    while (length > 0 && !is_char_boundary(name, length)) --length;
  }
  // A name is a debugging aid only; failing to set it does not fail the worker.
  name_current_thread(std::string(name.substr(0, length)));
}

std::string DefaultWorkerCrashText::operator()(std::string_view name, std::string_view what) const {
  return fmt::format("worker {} failed: {}", name, what);
}

}  // namespace tavn
