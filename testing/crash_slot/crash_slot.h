// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process's crash record slot filled once with a queue that no writer drains, so a test can
// read what was handed over.
#include <memory>
#include <vector>

#include "crash_report/crash_queue.h"

namespace tavn::testdata {

inline CrashQueue& crash_slot_queue() {
  static const std::shared_ptr<CrashQueue> queue = [] {
    auto made = std::make_shared<CrashQueue>();
    (void)fill_crash_queue_slot(made);
    return made;
  }();
  return *queue;
}

// Everything queued so far, taken out of the queue.
inline std::vector<CrashMessage> take_crash_messages() {
  CrashQueue& queue = crash_slot_queue();
  std::vector<CrashMessage> taken;
  while (queue.waiting() > 0) {
    if (auto message = queue.receive()) taken.push_back(std::move(*message));
  }
  return taken;
}

}  // namespace tavn::testdata
