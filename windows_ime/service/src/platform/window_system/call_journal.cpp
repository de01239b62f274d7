// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/call_journal.h"

#include <atomic>
#include <mutex>

namespace tavn {
namespace {

struct Journal {
  std::atomic<bool> on{false};
  std::mutex mutex;
  std::vector<std::string> lines;
};

Journal& journal() {
  static Journal instance;
  return instance;
}

}  // namespace

void set_call_journal(bool on) {
  Journal& j = journal();
  std::lock_guard lock(j.mutex);
  j.lines.clear();
  j.on.store(on);
}

std::vector<std::string> call_journal() {
  Journal& j = journal();
  std::lock_guard lock(j.mutex);
  return j.lines;
}

void journal_call(std::string_view line) {
  Journal& j = journal();
  // Every window call passes here: while off it costs one load.
  if (!j.on.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(j.mutex);
  j.lines.emplace_back(line);
}

}  // namespace tavn
