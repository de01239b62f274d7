// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/preview_thread.h"

#include <system_error>
#include <thread>
#include <utility>

namespace tavn {

// Runs a body on a detached thread behind a replaceable function pointer, reporting a failed start
// as false instead of letting std::system_error out.
bool start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

DetachedThreadStart& preview_thread_start() {
  static DetachedThreadStart start = start_detached_thread;
  return start;
}

}  // namespace tavn
