#pragma once
// An open clipboard closed again however its user's work ends.
#include "platform/window_system/clipboard.h"

namespace tavn {

// Made after a successful open_clipboard; closes it when it goes.
class ClipboardSession {
 public:
  ClipboardSession() = default;
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession() { (void)close_clipboard(); }
};

}  // namespace tavn
