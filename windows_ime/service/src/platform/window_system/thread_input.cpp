// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/thread_input.h"

#include <algorithm>
#include <mutex>

#include "platform/window_system/desktop_queries.h"
#include "platform/window_system/window_focus.h"

namespace tavn {
namespace {

struct AttachedInputs {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;
};

AttachedInputs& attached() {
  static auto* const inputs = new AttachedInputs;
  return *inputs;
}

bool known_thread(std::uint64_t thread) {
  if (thread == 0) return false;
  return thread != kForeignGuiThread || foreign_foreground().has_value();
}

}  // namespace

bool attach_thread_input(std::uint64_t from, std::uint64_t to, bool attach) {
  if (from == to || !known_thread(from) || !known_thread(to)) return false;
  AttachedInputs& inputs = attached();
  std::lock_guard lock(inputs.mutex);
  const auto pair = std::ranges::find(inputs.pairs, std::pair{from, to});
  if (attach) {
    if (pair != inputs.pairs.end()) return false;
    inputs.pairs.emplace_back(from, to);
    return true;
  }
  if (pair == inputs.pairs.end()) return false;
  inputs.pairs.erase(pair);
  return true;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> attached_thread_inputs() {
  AttachedInputs& inputs = attached();
  std::lock_guard lock(inputs.mutex);
  return inputs.pairs;
}

}  // namespace tavn
