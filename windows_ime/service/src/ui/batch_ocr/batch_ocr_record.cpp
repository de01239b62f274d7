// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/batch_ocr_record.h"

#include "platform/window_system/window_objects.h"

namespace tavn {

// Keeps a plain pointer to the record in the window's user data and reads it back, for a child
// through its parent. The window does not own the record, so whoever frees it must clear the
// pointer first.
BatchOcrWindow* batch_ocr_record(WindowHandle window) {
  return reinterpret_cast<BatchOcrWindow*>(get_window_long(window, WindowLong::UserData));
}

BatchOcrWindow* batch_ocr_parent_record(WindowHandle child) {
  const std::optional<WindowHandle> parent = get_parent(child);
  return parent ? batch_ocr_record(*parent) : nullptr;
}

void store_batch_ocr_record(WindowHandle window, BatchOcrWindow* record) {
  (void)set_window_long(window, WindowLong::UserData, reinterpret_cast<std::intptr_t>(record));
}

}  // namespace tavn
