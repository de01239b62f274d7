// SPDX-License-Identifier: Apache-2.0
#include "control/screen_capture.h"

#include <mutex>
#include <utility>

#include "ocr/screen_ocr.h"

namespace tavn::settings_control {
namespace {

// Holds an optional replacement for the system's screen capture in one process-wide slot. Reads
// and writes take the slot's mutex, and a reader leaves with its own shared pointer, so a later
// replacement does not destroy a screen still in use.
struct ScreenSlot {
  std::mutex mutex;
  std::shared_ptr<ScreenOcr> replaced;
};

ScreenSlot& slot() {
  static ScreenSlot made;
  return made;
}

}  // namespace

std::shared_ptr<ScreenOcr> capture_screen() {
  std::lock_guard lock(slot().mutex);
  return slot().replaced ? slot().replaced : system_screen_ocr();
}

void replace_capture_screen(std::shared_ptr<ScreenOcr> screen) {
  std::lock_guard lock(slot().mutex);
  slot().replaced = std::move(screen);
}

}  // namespace tavn::settings_control
