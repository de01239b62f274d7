// SPDX-License-Identifier: Apache-2.0
#pragma once
// The thread a page preview is rendered on: unnamed, of the default stack size, never joined.
#include <functional>

namespace tavn {

// False when the system could not start the thread; body has then not run.
using DetachedThreadStart = bool (*)(std::function<void()> body);

bool start_detached_thread(std::function<void()> body);

// What request_preview starts its thread with: start_detached_thread, or what a test put there.
DetachedThreadStart& preview_thread_start();

}  // namespace tavn
